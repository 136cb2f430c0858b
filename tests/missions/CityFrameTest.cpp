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
        {0, 0x5446d9413feb3e19ull},  {1, 0x01317eafd1e777d5ull},  {2, 0x1d8b032b92ba7542ull},
        {3, 0x521a98cfbc1cc9ecull},  {4, 0xc88042e207f9ee10ull},  {5, 0xa6ce3acb527a5b37ull},
        {6, 0xd3f8e36d2e52d11cull},  {7, 0x20cab9b168a91736ull},  {8, 0xc767dc9f5e3915c0ull},
        {9, 0xeba0bde4753d7acfull},  {10, 0x703ca2f41b9ef4bfull}, {11, 0x4728a2de93ad6dddull},
        {12, 0xc023b0a908606742ull}, {13, 0x9f122b7b3606fb36ull}, {14, 0xccae4ab43e7d2b5dull},
        {15, 0x1a51a799342f111cull}, {16, 0x0cf2ccb9fcaa17a2ull}, {17, 0x879337397682dde1ull},
        {18, 0xf9d6edb39196c5daull}, {19, 0x861f443f9a1ca675ull}, {20, 0x3e8420f2dc1c359cull},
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
