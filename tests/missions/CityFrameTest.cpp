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
        {0, 0xaee03dfc4e58e7aeull},  {1, 0x4c62c2eb797f4708ull},  {2, 0x333983bf339d0d59ull},
        {3, 0x96a2253e8f31a6c6ull},  {4, 0x9b606b176ccc8b7dull},  {5, 0x08de2f0427e9f78full},
        {6, 0x63655508ca54f42dull},  {7, 0xc06f51fa176d83c3ull},  {8, 0xbc3b76bef250883eull},
        {9, 0xc10bc27da253f20dull},  {10, 0x424742aaa59889b9ull}, {11, 0x52b992c7078f17cfull},
        {12, 0xbcf97f8cafecbbceull}, {13, 0xe8dc433605551799ull}, {14, 0x8dabf2fd2eb5c7e3ull},
        {15, 0x183ab3a9fecd607full}, {16, 0xc975630014a05a66ull}, {17, 0xf221a240bab5e51aull},
        {18, 0xb9274672be86a696ull}, {19, 0x5b841aab1eab4fe6ull}, {20, 0x551facfedde16f8cull},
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
