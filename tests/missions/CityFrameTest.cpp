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
        {0, 0x76d013d8b33906fbull},  {1, 0xd3fa498d62a48182ull},  {2, 0x3a806d8d7de40fdbull},
        {3, 0xd638d8cd77602b0eull},  {4, 0x0396cced3d99419bull},  {5, 0xe919651965f63cc1ull},
        {6, 0x24607a6b4f34939full},  {7, 0x5f6aa351927fcc8eull},  {8, 0x688007b302fdf7d8ull},
        {9, 0x01f94166b408ae88ull},  {10, 0x8b1e5599c83b4c62ull}, {11, 0x7b61b9f00f169703ull},
        {12, 0x1c5aa7bb42339d24ull}, {13, 0x2e18efa93137effdull}, {14, 0x7290923483d519adull},
        {15, 0x3f4c85b705bd866full}, {16, 0xc756578728a6c6e9ull}, {17, 0x5e540fc5dc74c9e1ull},
        {18, 0x64cffc5cf4f7d968ull}, {19, 0x547f5c32d1edca7dull}, {20, 0x20bba095da437492ull},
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
