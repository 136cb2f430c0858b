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
        {0, 0x5e84b4ea58d62f7eull},  {1, 0xc57f9ea0e94440e2ull},  {2, 0x0d1e610feac9a6f0ull},
        {3, 0x3b4401286efb36d0ull},  {4, 0x201f50c10fc86a60ull},  {5, 0x8c297f72ad3909ceull},
        {6, 0x238f3877adb1a51aull},  {7, 0xaa1899a16e6e9c4aull},  {8, 0xbfcf94aae9ec02ceull},
        {9, 0x812037eacac2866cull},  {10, 0xbbe26a29b2eaa270ull}, {11, 0x2248bcb46c48ddeaull},
        {12, 0x6c332c2ab831011cull}, {13, 0x2424c74b3d2f4c70ull}, {14, 0x96e9275445d19b0cull},
        {15, 0xbc42f39edbb116eaull}, {16, 0x9876c46b3fb65448ull}, {17, 0xe7563177c71546c8ull},
        {18, 0x1372e6d41944e508ull}, {19, 0xbed4f2b63c593bd2ull}, {20, 0x782f7eeacb438e72ull},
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
