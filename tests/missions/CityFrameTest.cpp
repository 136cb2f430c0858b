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
        {0, 0xa3f7f901ce30b397ull},  {1, 0x508a46ac25aaa3b7ull},  {2, 0x62516113ab9b9671ull},
        {3, 0x8d836aed7d65249eull},  {4, 0x2a82e50f97f58736ull},  {5, 0x7f3303e8375c968bull},
        {6, 0x6f303143b20ac05eull},  {7, 0x425010af83e5a99full},  {8, 0x7e57bc3580c15492ull},
        {9, 0x239fa785df0582f4ull},  {10, 0x7ab0f06675e2b325ull}, {11, 0x2fcf121887c61e0dull},
        {12, 0x9134a900ac0af5e8ull}, {13, 0xf90bf6a5b889cef4ull}, {14, 0x198c8de3d8f9adbeull},
        {15, 0x1b4d9253d5e4455cull}, {16, 0x003faf3e387b8644ull}, {17, 0x262962686bc7670bull},
        {18, 0x2f5a70d40328ebb3ull}, {19, 0x32552d739132f673ull}, {20, 0x5f7147f8e8db3bd4ull},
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
