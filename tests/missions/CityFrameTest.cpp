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
        {0, 0x48fbf7d5a2a0c82eull},  {1, 0x214b96abf79e7102ull},  {2, 0x1b8720505843df69ull},
        {3, 0xd71839157385b79bull},  {4, 0x8dfdcf4c5d9b3a09ull},  {5, 0x4a8ca33c85971338ull},
        {6, 0x4e9cac5e8477e809ull},  {7, 0x2db6aa83a1febb73ull},  {8, 0x605df485040cdc45ull},
        {9, 0x21f09a653b5d43c8ull},  {10, 0x3c287dd7f6491192ull}, {11, 0x88b5fdac74fd71f4ull},
        {12, 0xb9724d1de7a71829ull}, {13, 0x3d669f94622cb51full}, {14, 0x927724d5e8eb468cull},
        {15, 0x3754d50f050b50ebull}, {16, 0x5c9b6342bf9ab0d5ull}, {17, 0xbe6a7667c989dbd0ull},
        {18, 0x5f42c7ea1353fafeull}, {19, 0x969128ea75652a64ull}, {20, 0x3110ab26d41aebe1ull},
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
