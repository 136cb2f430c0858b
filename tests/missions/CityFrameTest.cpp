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
        {0, 0xcc2a7c17cedcaad0ull},  {1, 0x6b719a1174e0fde5ull},  {2, 0x6033be8fb5942097ull},
        {3, 0xdaa3ba1467e883d8ull},  {4, 0x599552528764d080ull},  {5, 0xcff0ff5ba969224dull},
        {6, 0xa6b239ab41060d82ull},  {7, 0xd0af43068feaba83ull},  {8, 0x6e011e16ea866c32ull},
        {9, 0x3554d9d0ed032b17ull},  {10, 0xa36bbe0ff74f9f06ull}, {11, 0x3e51b5a3a7cc5cbcull},
        {12, 0xf8b22d8726e09d5eull}, {13, 0x1aaf1cd68ee6fe3cull}, {14, 0x1d8a8bf45ba406afull},
        {15, 0x95f4ebddfec4249full}, {16, 0x933dc985ed5846c3ull}, {17, 0xa30cdeba48600eb4ull},
        {18, 0xa4bb2f97a6ff193aull}, {19, 0xc605910df53c07f8ull}, {20, 0xfb8abe2275618d06ull},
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
