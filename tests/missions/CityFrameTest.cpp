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
        {0, 0x1f68c59f03725109ull},  {1, 0x2abca67381d028c3ull},  {2, 0x94cdfdca0d9e0bbbull},
        {3, 0x662eccbf7e843364ull},  {4, 0x0634053469cbd488ull},  {5, 0x74349de16a2e6037ull},
        {6, 0x924e18c4f33c69daull},  {7, 0x0571dc2e299ce305ull},  {8, 0xa5a148c8e37aff26ull},
        {9, 0xe8556bcbe1d79060ull},  {10, 0x576d661348ff83e9ull}, {11, 0x93afe312ffd6aac1ull},
        {12, 0x1adf18734e823b06ull}, {13, 0xc5b41e48977eb198ull}, {14, 0xbd228e8f23cee222ull},
        {15, 0x45e8413e362b3a48ull}, {16, 0x3cacce4ea6461bf2ull}, {17, 0xa5821ec45e4ca72full},
        {18, 0x6fb01c474982f1c3ull}, {19, 0x1f8ec9f7f9efdf2full}, {20, 0x3adbf02bde0fa871ull},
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
