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
        {0, 0x781a4cf00921e644ull},  {1, 0xcdb6c7d6979f87e4ull},  {2, 0x4a20294262d3a087ull},
        {3, 0x0bbfc14a1027984dull},  {4, 0xf939151c73a32767ull},  {5, 0x67da64039f824fbeull},
        {6, 0xa9ec45b4e30c7a33ull},  {7, 0x60ee8154200c6045ull},  {8, 0xbfef8444e8b64c5bull},
        {9, 0x22348087d8530c66ull},  {10, 0x50aedbbf035b1abaull}, {11, 0xef087032fa8eed38ull},
        {12, 0x913f071d348996e5ull}, {13, 0x4c204dc014f2d92full}, {14, 0x457f093e93d4fb66ull},
        {15, 0x8aa464dc5e7ea121ull}, {16, 0xcb410b2323cf5065ull}, {17, 0xceab0851a01ac60aull},
        {18, 0x48292c8512037a3aull}, {19, 0xc61deef1a9d7cf82ull}, {20, 0x37f6b54a99c3093full},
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
