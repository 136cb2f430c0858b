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
        {0, 0x57ad875654dfbc5dull},  {1, 0x528518f7e9bc1d9bull},  {2, 0x09e260af40ddddf3ull},
        {3, 0x8287b3a8546d40b8ull},  {4, 0x744a7c4e5dce4c5cull},  {5, 0xa1b5bb8c98cf31cfull},
        {6, 0x3e16a3ec574245a2ull},  {7, 0x726c1e51d34a75c9ull},  {8, 0xa2b03613954ba9d2ull},
        {9, 0x1371aa6b55a8ea04ull},  {10, 0xdbd903479b3a5111ull}, {11, 0x623740f20ed0e9cdull},
        {12, 0xc2e8e41f67c32092ull}, {13, 0xd0e9b825e9dc49d3ull}, {14, 0xf10b3d29e9115c1aull},
        {15, 0xb8a032259c410652ull}, {16, 0xca03f5291fb5b2b2ull}, {17, 0x46e43f58d0e5651bull},
        {18, 0xfc5a89f369a2b487ull}, {19, 0xd5adbc3b29215fb3ull}, {20, 0xb2c629f155aa7ab2ull},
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
