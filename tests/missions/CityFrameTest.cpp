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
        {0, 0x456db2883f05a130ull},  {1, 0x787f55aac37d3432ull},  {2, 0x69afec30a849f93aull},
        {3, 0x1ff8d289983e1eb5ull},  {4, 0xfe68f1ace2356134ull},  {5, 0x9bda8b22d286bdceull},
        {6, 0xf1b03ed4fe8dc799ull},  {7, 0x14aa8ae8955241c4ull},  {8, 0xa855fb826127ad3full},
        {9, 0x6a2e296cf7e65e0bull},  {10, 0x7ceb9014562f97c0ull}, {11, 0x897be3c7c5e56f57ull},
        {12, 0x3bac4a3d8f741833ull}, {13, 0x7c512d208c18949eull}, {14, 0xe2a74bfd8013f7a3ull},
        {15, 0x4486b3cae14ccff3ull}, {16, 0x18b1544a3d0577edull}, {17, 0xc4441ea37f6f4920ull},
        {18, 0x14f27dfc38fbb878ull}, {19, 0xa9d90b6975da50e2ull}, {20, 0xeb7ef5029a50ccdaull},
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
