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
        {0, 0x1a77e51363443ac7ull},  {1, 0x12702c39ee7b1d63ull},  {2, 0x20c20772f2d2411aull},
        {3, 0x55dee4fee932fdb2ull},  {4, 0x147dad587ad468f3ull},  {5, 0x7396603effad9aa1ull},
        {6, 0xe444c6eec1b65467ull},  {7, 0x1dbec21ef7d470b3ull},  {8, 0xff8514424db19deeull},
        {9, 0xa60446bdb4e3ed8full},  {10, 0xf485f5a410ba11ebull}, {11, 0x00f86a3c2d2b8547ull},
        {12, 0x232a255fdea95889ull}, {13, 0x99c39511ce400658ull}, {14, 0x709e697a4c3f7e21ull},
        {15, 0x2cd59222d74ce569ull}, {16, 0xa91e599fc83daa42ull}, {17, 0xcf32f8140a87b71full},
        {18, 0xed6f2f14bd2ca49dull}, {19, 0xa7acd05c1690cfbeull}, {20, 0x7f11b930f18c5fa0ull},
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
