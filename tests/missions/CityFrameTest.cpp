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
        {0, 0x0240417a2cf18771ull},  {1, 0xf55db94d2fbbbfe5ull},  {2, 0xcccb7aba708563afull},
        {3, 0xc7365f1947bc854dull},  {4, 0x427eba30b0dcbdb9ull},  {5, 0xced2bc504f3d4cebull},
        {6, 0x6020f76e72a59686ull},  {7, 0x303f973a417c3098ull},  {8, 0x546d85d0b2fcc8d2ull},
        {9, 0xb57abf9a9549ee25ull},  {10, 0x10eb54b772a8f9fdull}, {11, 0x49570e50a5c0496cull},
        {12, 0x3a9f3161b35a42b4ull}, {13, 0xb2acf41129c341c9ull}, {14, 0xd8c9d256e2694035ull},
        {15, 0xaf472fc5c39064b9ull}, {16, 0xf833a71668e2c7c9ull}, {17, 0x02ca56c171a7e07dull},
        {18, 0xd6741bdedb3368c4ull}, {19, 0x1aaab9ee71858862ull}, {20, 0x55b32a685ad1a41aull},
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
