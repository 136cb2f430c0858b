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
        {0, 0xf977e6d5c2820498ull},  {1, 0x401e2aeb16248651ull},  {2, 0x5de599e68115a543ull},
        {3, 0x0f0c2e86fda51e19ull},  {4, 0x82fe9322855a62b5ull},  {5, 0x5ad229b37a326f0bull},
        {6, 0xff777e3520551fb8ull},  {7, 0x55bcae308d6927e4ull},  {8, 0xf50e26efec21e050ull},
        {9, 0xf10e972fd826c2a6ull},  {10, 0x8f45b4e1fe51893cull}, {11, 0xbcdf95c4265ee27eull},
        {12, 0xf8c9d05f925a5369ull}, {13, 0xc26d9abb0954441cull}, {14, 0x523f70aa9c32d750ull},
        {15, 0x7f2101b021023525ull}, {16, 0xb93db171e2c6baaaull}, {17, 0xf50c109b4cf04270ull},
        {18, 0x2684b91c9e151dc0ull}, {19, 0x6333cb4449e331e0ull}, {20, 0x1a06856b6baf5b95ull},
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
