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
        {0, 0xf83ab3898c011699ull},  {1, 0x6e43ea8ef431b266ull},  {2, 0x2e190cf3fc398314ull},
        {3, 0x77aeba41a1133046ull},  {4, 0x98ae928439caa582ull},  {5, 0xd1c2a03929885c88ull},
        {6, 0xee65ffa00fae49dfull},  {7, 0x8b2a5976f6d92ba7ull},  {8, 0x7dd27bba11a81a87ull},
        {9, 0x6cc4c6840a2a67c9ull},  {10, 0xa9a5d5a528c973a7ull}, {11, 0x8665b8228537568dull},
        {12, 0xac47153fc86b6af6ull}, {13, 0x8d744a872a18301full}, {14, 0xef0e9795b50acbf3ull},
        {15, 0xe5014df483c277deull}, {16, 0xa003d7581dcde9a1ull}, {17, 0xa5caf9e4dbd22f63ull},
        {18, 0xf77e888f44250eebull}, {19, 0x12b5e49dfab344efull}, {20, 0xf73f52bd8e2f93daull},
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
