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
        {0, 0x826f33df96ce2d2cull},  {1, 0x0aab0efcc3ba8fc5ull},  {2, 0xf28c07408bba77b0ull},
        {3, 0x5415893760029809ull},  {4, 0x59f31663c9f43f34ull},  {5, 0x5d11a4a525032c66ull},
        {6, 0x4e79d38f906f866cull},  {7, 0xad81b68d24cc3f69ull},  {8, 0x8715cf42fa6679c3ull},
        {9, 0xef35530ca8d97d5full},  {10, 0x25f7c537bab23029ull}, {11, 0xdf8a3228821208d8ull},
        {12, 0xac672c820ddabd7bull}, {13, 0xbcc821298ec180aaull}, {14, 0x2e65012ececb10faull},
        {15, 0x971b5d9bb8bf43b8ull}, {16, 0x1512d7ce572b0b2aull}, {17, 0x7157f90cc806426eull},
        {18, 0x2a52e0a9e69a1b47ull}, {19, 0x08cf2bd4a972a9c6ull}, {20, 0x9048db862915deadull},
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
