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
        {0, 0x1c509bbba14ec7bbull},  {1, 0xeee175ece9e8ac18ull},  {2, 0xdb88dcab78ef66c7ull},
        {3, 0x22cfa8dd6430e85cull},  {4, 0x01e0c34d313f10bbull},  {5, 0x95e80682051f0905ull},
        {6, 0x77241f27120d76abull},  {7, 0xaf7a461b628430dcull},  {8, 0x9aaf09a138861f12ull},
        {9, 0x75562bf899144396ull},  {10, 0x4e6a7fe3cfbdc878ull}, {11, 0xc2bf81a60ff74247ull},
        {12, 0xf482fcc4f4967426ull}, {13, 0x67cde3e7af658e49ull}, {14, 0x62ab89a1f32ac199ull},
        {15, 0x29f43f3db357c09full}, {16, 0xd66fa09b5f2f28f1ull}, {17, 0xbff9a3b28cefa561ull},
        {18, 0xc0c7716f8edb5b46ull}, {19, 0xd30de85b1b4d2205ull}, {20, 0x222ea4151197d420ull},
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
