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
        {0, 0x79d1cd6ec3dc7d13ull},  {1, 0x5981aa994933ea35ull},  {2, 0x7176d7afdd5b3fd7ull},
        {3, 0x0e186f54a0840a43ull},  {4, 0xf9f2cd0d6b2f5d7dull},  {5, 0x7df2783bd4671e4bull},
        {6, 0xb36d30798344c9e6ull},  {7, 0xd38b9039e5ea6a11ull},  {8, 0x8fd05e0e19492b4bull},
        {9, 0x75c46bb2aefa6361ull},  {10, 0xca00806b4d3e56c1ull}, {11, 0x2a5c3131657f896bull},
        {12, 0x36927208a3fee543ull}, {13, 0x19560885bbba0b3eull}, {14, 0x15e08d8b5334f38aull},
        {15, 0xa1bbbafa7f75c8b2ull}, {16, 0x205d80e422b0bfa7ull}, {17, 0xd41835e1491558d2ull},
        {18, 0x56d07f435ff122f0ull}, {19, 0x02352557ad2a9ff7ull}, {20, 0xf76b1b797b1688a6ull},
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
