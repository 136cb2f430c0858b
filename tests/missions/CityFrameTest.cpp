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
        {0, 0xb0e3e29fb64095b5ull},  {1, 0xc685bd509bcacaa5ull},  {2, 0x81233e0f873e492full},
        {3, 0x8597a02176c8a8acull},  {4, 0x93dae56948292853ull},  {5, 0x0de25d329d2f3d77ull},
        {6, 0xdf0ba7516459e184ull},  {7, 0x75b10ea56c811b91ull},  {8, 0x254f63c2f5e08314ull},
        {9, 0x591a407129c33a36ull},  {10, 0x2e42dec7dcd5da33ull}, {11, 0x3abfc1b841f341e5ull},
        {12, 0xc5f2b25b6f834584ull}, {13, 0xafa451c45c225c87ull}, {14, 0x3b112d7c4eed5565ull},
        {15, 0xd693cc7714ded24full}, {16, 0x6a872c6177ec65deull}, {17, 0x1ddf3be9d97cbf27ull},
        {18, 0xfe286220fa6e8e57ull}, {19, 0x0fa6475dcddf7b4full}, {20, 0x72895162e2bbc256ull},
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
