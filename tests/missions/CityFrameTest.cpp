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
        {0, 0xa36e1b92ae3e11c7ull},  {1, 0xcb7dfdb8ce8f15c4ull},  {2, 0xbcf85c5736b1c1e3ull},
        {3, 0x3c1c429068f1735cull},  {4, 0x81d569cd581eb58full},  {5, 0x75e24eeba2c2d239ull},
        {6, 0xc510beb82dfaaeb2ull},  {7, 0xc691c9c173652d2cull},  {8, 0x871384a841da82e2ull},
        {9, 0x807c50d25e2f19c2ull},  {10, 0x44b60e8c26cbd588ull}, {11, 0xbff2e62b4d054509ull},
        {12, 0xabffd418b01bbc26ull}, {13, 0x24560508eaf5ff2bull}, {14, 0xb5bc40922b9b1719ull},
        {15, 0x3a83267d3201115aull}, {16, 0x08fe36cf33679181ull}, {17, 0x7a72f30d8fbbd17dull},
        {18, 0xd24a65836d6a49b2ull}, {19, 0x5c2d6ed6a2a208d5ull}, {20, 0x322a50fe652778ecull},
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
