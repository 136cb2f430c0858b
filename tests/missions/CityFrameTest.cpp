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
        {0, 0xbdfdfe63aa7e8334ull},  {1, 0x51c401d2b8ac8040ull},  {2, 0xbb19b2db41a17afaull},
        {3, 0x919141a6432f3c9eull},  {4, 0x2fdccd4d55ff9878ull},  {5, 0x53f397b4ecd1b5d2ull},
        {6, 0xb4fe636999677865ull},  {7, 0x953310c3101a28f4ull},  {8, 0x18abd334a56d088cull},
        {9, 0xdb66a967a746ff00ull},  {10, 0x0842d05871c80452ull}, {11, 0x4ac0b9c1ebe1b500ull},
        {12, 0xe07bae8f0bc59fe8ull}, {13, 0x3b89f0ef464f9e7full}, {14, 0x75bac39ad04c97b5ull},
        {15, 0x67ccf256becabc05ull}, {16, 0xc150b1959c1ddbd8ull}, {17, 0xff2ed0f3fd61d6edull},
        {18, 0xc683aaa852263fcbull}, {19, 0x32c6034980ecd7daull}, {20, 0x0017fc2c4fb04ed1ull},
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
