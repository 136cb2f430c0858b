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
        {0, 0x2068f58e5893c784ull},  {1, 0x4860de6083f0db32ull},  {2, 0x9f00f9a6cad68c1bull},
        {3, 0x3d7d7cf689bed6ccull},  {4, 0x5522e610a0ff677full},  {5, 0xb0b7593cd5b55b3dull},
        {6, 0xee97c09c6ec0b21bull},  {7, 0xbfc5e705bb28909full},  {8, 0x6e952daa11972c6eull},
        {9, 0x37e6a2af296825dbull},  {10, 0x72f3f68cba5ff0c7ull}, {11, 0x982ec475f9603395ull},
        {12, 0x88d9df24a38ed0c2ull}, {13, 0x192cd62b66ad905bull}, {14, 0x0cb927326dfae80bull},
        {15, 0x0bf47134a8a98eb9ull}, {16, 0x723c03ffc6cff0a0ull}, {17, 0xe55cd1bff169152dull},
        {18, 0x8cafecfaa303fe24ull}, {19, 0xcb75af924f94ff12ull}, {20, 0x5e78713f60a0f223ull},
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
