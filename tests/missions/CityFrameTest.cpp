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
// behaviour: if it is meant, say why in the commit and take the new values from the message.
TEST_F(CityFrameTest, EveryMissionsFirstTenSecondsKeepTheirStateHash) {
    struct Case {
        int mission;
        uint64_t hash;
    };
    const Case cases[] = {
        {0, 0x69855b1a4752c1ceull},  {1, 0x52ecb3e09cdfbebaull},  {2, 0xbc032fb49cc10cd8ull},
        {3, 0x113386a4f5e818b8ull},  {4, 0x646c9f28c9064188ull},  {5, 0x431af6c0d98393deull},
        {6, 0x1ebc4df592ba7672ull},  {7, 0xf64d59c7e2876e02ull},  {8, 0x3c29cb9043794bbeull},
        {9, 0x0066ac733f4d9eccull},  {10, 0x09ea41593fb20358ull}, {11, 0x74f603d3b9603c62ull},
        {12, 0x7194ae39de788fbcull}, {13, 0x44c3617b2089de78ull}, {14, 0x76350760a6e68d2cull},
        {15, 0x9c31e8272c672a62ull}, {16, 0x35ea933559f81ef0ull}, {17, 0xc3074f7b66c9d2b0ull},
        {18, 0xdb5ae6fb0fef40b0ull}, {19, 0x819a6fa8d464726aull}, {20, 0xfb7c13a7982eaa2aull},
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
