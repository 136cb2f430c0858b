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
        {0, 0xae4bc9f82e27bdd9ull},  {1, 0x950c33f9ad97c3efull},  {2, 0xdad2185658f2c5e5ull},
        {3, 0xa11594dec1cbf419ull},  {4, 0xa105a8db19c01171ull},  {5, 0x40a0691e038c4cadull},
        {6, 0x567dbb34308a345eull},  {7, 0xaa0842f8e9f63c35ull},  {8, 0xd98e80daac07b114ull},
        {9, 0x89837a25d5da8011ull},  {10, 0x64937f4f6cc04f43ull}, {11, 0xf317dee7fb479f8bull},
        {12, 0x848efbdedbd7555full}, {13, 0x64acf6a37d5b52ecull}, {14, 0xb330dbbbe062269eull},
        {15, 0xb44015156ce3df1eull}, {16, 0xe10438b6d66899d5ull}, {17, 0x692de107db63f777ull},
        {18, 0xee294b6d948e429eull}, {19, 0xb617d6ae6d9480dbull}, {20, 0xa4a4418aac4b7e31ull},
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
