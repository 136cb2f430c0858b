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
        {0, 0x33e283f74468d8a7ull},  {1, 0xc6f75ea3063260f7ull},  {2, 0x811b0b626f612a8dull},
        {3, 0x157bd0f3e1f7b74eull},  {4, 0xa6258c7cec3f0946ull},  {5, 0xf770148792b8a38bull},
        {6, 0x065e59d9d46c06deull},  {7, 0x9fd33c192086258full},  {8, 0x2cb59fb9ccc7c4e6ull},
        {9, 0x73916527230a0e30ull},  {10, 0xfb41c34734886f45ull}, {11, 0xe1efb14e0dedfc01ull},
        {12, 0xce6167c645a120b8ull}, {13, 0x439adf84206d9b11ull}, {14, 0x51d59ba7a3be7afeull},
        {15, 0x327eefe4b4a43a46ull}, {16, 0x2ea8754f7b4685e4ull}, {17, 0x2f8ec1566834737full},
        {18, 0x0397987488cec491ull}, {19, 0xbd4d1cd79ac24defull}, {20, 0xf5ec55908f8f1527ull},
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
