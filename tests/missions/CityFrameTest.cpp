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
        {0, 0x6ece98f2e4f56bb0ull},  {1, 0x22ab8cc91e2e903aull},  {2, 0x6211904b1e95d3e2ull},
        {3, 0x761800a264b2b949ull},  {4, 0xe72f6b672f44ae2cull},  {5, 0x401bd843a601540aull},
        {6, 0xaf03e25980fafab1ull},  {7, 0x92749470178cf890ull},  {8, 0x1f4943ae1f66d787ull},
        {9, 0x6186add96603d897ull},  {10, 0x4ac98ed1b2758d40ull}, {11, 0x6f1e77da21f44ca7ull},
        {12, 0x7806f89d095d6953ull}, {13, 0x8efc32f3991b66aeull}, {14, 0xf2906cca8209a163ull},
        {15, 0xee1605ef52c62bffull}, {16, 0x84ef8764f6de4db5ull}, {17, 0x32f14ead945c5c94ull},
        {18, 0x7d1f8378548aa3bcull}, {19, 0x2baf310c1724af3aull}, {20, 0x7a7d4d48cb3b57c2ull},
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
