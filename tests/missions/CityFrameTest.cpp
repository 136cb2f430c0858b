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
        {0, 0xb5bf3849376ef31aull},  {1, 0x4528a4658f118123ull},  {2, 0x148ea68cb6430782ull},
        {3, 0x75caed9711f947d2ull},  {4, 0x394a0097b3fc2df2ull},  {5, 0xa87bc8cb53e4524bull},
        {6, 0x6dd680c978a0e1d4ull},  {7, 0x0d32f0957e7a7429ull},  {8, 0x2c2fad3ecc4b3601ull},
        {9, 0x45974691b9394497ull},  {10, 0x221605b9772cfa8bull}, {11, 0xb3f88e12cb73feacull},
        {12, 0xbcead225e371e0ceull}, {13, 0x47a9e2deb26f554bull}, {14, 0x227aa143eff3d5b7ull},
        {15, 0x3e7319ce9d607743ull}, {16, 0xe03f68efd13a6f88ull}, {17, 0x5e123d57d65d1ecbull},
        {18, 0x356e4332fe7c1b22ull}, {19, 0xd65f84b1ee861c5dull}, {20, 0x87a2a0c617e58ca9ull},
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
