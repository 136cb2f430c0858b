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
        {0, 0x43c42cee91463574ull},  {1, 0x3d823961d1e55c92ull},  {2, 0x72efbda4b57f066aull},
        {3, 0x2af9fad4746f5dc1ull},  {4, 0x44275fdc167ddf6cull},  {5, 0x2f46e53985aad316ull},
        {6, 0x91ae8ba89b2f4da9ull},  {7, 0x299aca1f82178fe0ull},  {8, 0xba71f576b91a1063ull},
        {9, 0xe48a305aa8eccccfull},  {10, 0x1946574e5eabfde4ull}, {11, 0x5e191e46b1d3a337ull},
        {12, 0x6976ce4540fa399full}, {13, 0x59e18fe61ca3c62aull}, {14, 0x4586e574a5084363ull},
        {15, 0x38b500e31b74d2e7ull}, {16, 0xdd1e58a2e126dd15ull}, {17, 0xc663ad0102962a94ull},
        {18, 0xcef2592a2a1475d8ull}, {19, 0x1ccd5e20c1f8a4daull}, {20, 0x5bba4999d3353f7eull},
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
