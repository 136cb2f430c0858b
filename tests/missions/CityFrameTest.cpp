// The running game's frame on the whole city: what it allocates once warm, and that every
// mission's first ten seconds stay exactly what they were.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "flow/HeadlessMission.h"
#include "flow/LaunchMission.h"
#include "missions/MissionManager.h"
#include "tests/AllocationCounter.h"
#include "tests/missions/CityRunFixture.h"

namespace kx {
namespace {

class CityFrameTest : public test::CityRunFixture {};

// The state hash after each mission's first 600 frames with seed 7, as the game gave it before its
// frame paths were reworked (the same in release and debug builds). A change here is a change of
// behaviour: when one is meant (new content, new rules), say so in the commit and take the new
// values from the failure messages.
TEST_F(CityFrameTest, EveryMissionsFirstTenSecondsKeepTheirStateHash) {
    struct Case {
        int mission;
        uint64_t hash;
    };
    const Case cases[] = {
        {0, 0xf031b3d5b645af9bull},  {1, 0xf229cf6cf92a2936ull},  {2, 0xd55dde6a3ff05c4aull},
        {3, 0x3cec71e62712031aull},  {4, 0x25394be84a85c404ull},  {5, 0xc5cf2c958c7aa7b6ull},
        {6, 0x11c87496415a7d6dull},  {7, 0xb58e70571ed22b79ull},  {8, 0xa408ac8f7e2bdb35ull},
        {9, 0x52403cc3bb3225c7ull},  {10, 0x540caf0e6f9dae87ull}, {11, 0x5df241bd4ab46a2dull},
        {12, 0x7b9cfa7987e4b4e4ull}, {13, 0xadd6ac877fa8e631ull}, {14, 0x83dc46d50c99267dull},
        {15, 0xbd8575ec54e3bf72ull}, {16, 0x0c8b1854f87ecec7ull}, {17, 0x2035ab64ee99000full},
        {18, 0x5426cb4c7d2d238bull}, {19, 0x3fc539b13dd33699ull}, {20, 0xc348270d41d252f0ull},
    };
    for (const Case& c : cases) {
        StartGame(7);
        const HeadlessMission::Outcome outcome = HeadlessMission::Run(c.mission, {}, 600);
        EXPECT_EQ(outcome.frames, 600) << "mission " << c.mission << " ended early";
        char got[32];
        std::snprintf(got, sizeof got, "0x%016llx", static_cast<unsigned long long>(World::StateHash()));
        EXPECT_EQ(World::StateHash(), c.hash) << "mission " << c.mission << ": now " << got;
    }
}

// Once mission 1 is under way, a frame of the still city allocates nothing.
TEST_F(CityFrameTest, SteadyFramesDoNotAllocate) {
    StartGame(1);
    LaunchMission(1);
    World::RunFrames(120);
    ASSERT_TRUE(Scripts::missions() && Scripts::missions()->missionInProgress);
    uint64_t count = 0;
    std::string where;
    {
        test::AllocationScope scope;
        World::RunFrames(100);
        count = scope.count();
        if (count) where = scope.firstStack();
    }
    EXPECT_EQ(count, 0u) << "heap allocations in 100 frames; the first from:\n" << where;
}

}  // namespace
}  // namespace kx
