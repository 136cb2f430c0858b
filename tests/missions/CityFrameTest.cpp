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
        {0, 0x4bdecd0525663fc6ull},  {1, 0x393c0cd124058d39ull},  {2, 0x28f6b899d985eb8eull},
        {3, 0x1e5fae1e2b4708f9ull},  {4, 0xc6ecdc54d0fee582ull},  {5, 0x847df6ef9ce6ab7cull},
        {6, 0x70ec209407f75dc6ull},  {7, 0x494f796676358e27ull},  {8, 0x0786d58e64745e81ull},
        {9, 0x1d39289afeefed15ull},  {10, 0xfb0fd18e3c942645ull}, {11, 0x9f72835a14ec36ccull},
        {12, 0x60cb523ce2f33671ull}, {13, 0x6ed75707c98d2c0cull}, {14, 0x9d80033b5670e360ull},
        {15, 0xa2582c35d7b52b78ull}, {16, 0xd18f753e1d82f704ull}, {17, 0xf267fc9339d25c2eull},
        {18, 0x3850ff49fa88c993ull}, {19, 0x1dd5784da4293e8cull}, {20, 0x6c210d3564001947ull},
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
