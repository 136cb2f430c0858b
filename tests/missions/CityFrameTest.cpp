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
        {0, 0x64b4d432236ae6cfull},  {1, 0x3a25331c8342f142ull},  {2, 0x26add979f1f37677ull},
        {3, 0x6f552233d55d2cdaull},  {4, 0x710c3b871b62b9b3ull},  {5, 0x5b31e151d450f3f5ull},
        {6, 0xab89ff1e91382ec6ull},  {7, 0x5ceca4dcd598a1d0ull},  {8, 0x72004371bcf67736ull},
        {9, 0x8ac50c58f54ed30aull},  {10, 0x9f86c3d069aeb8faull}, {11, 0xc6605b23f6370b43ull},
        {12, 0x1299faede4045272ull}, {13, 0x890bdf0790b0c297ull}, {14, 0x8c39fe45452e688dull},
        {15, 0x39b8e5ab68360154ull}, {16, 0x38d48772ed9c49fdull}, {17, 0xae99b5b351e11907ull},
        {18, 0xe3d55fac8d71eb48ull}, {19, 0xdb3bd6d720ab2151ull}, {20, 0x649a18d33338a304ull},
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
