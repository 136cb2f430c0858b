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
        {6, 0x22e32b0c9a53f50eull},  {7, 0xa27bd3e4b587a42bull},  {8, 0x9aaf09a138861f12ull},
        {9, 0x75562bf899144396ull},  {10, 0x5b8a1a29ba1b9aa4ull}, {11, 0xc2bf81a60ff74247ull},
        {12, 0xfe4192d864165554ull}, {13, 0x67cde3e7af658e49ull}, {14, 0xd1a08bfa9f82e3f5ull},
        {15, 0x29f43f3db357c09full}, {16, 0x49d161c4b1e230a3ull}, {17, 0xbff9a3b28cefa561ull},
        {18, 0x2947fa5131220e3bull}, {19, 0x638f26e24c5f2d1aull}, {20, 0x26480313f71fb900ull},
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
