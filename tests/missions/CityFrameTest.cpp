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
        {0, 0xeebd77f6839923f3ull},  {1, 0xf3d919d264f2fed7ull},  {2, 0x358bc474c5c739a4ull},
        {3, 0x8970e81e4334f0c9ull},  {4, 0x5e86d354fb55e174ull},  {5, 0xbfacccf9c39cbcb4ull},
        {6, 0x93954173e46b02fcull},  {7, 0xc0d9d44f66f28138ull},  {8, 0xc6ae092f6e7737b7ull},
        {9, 0x79c728b037e76b1aull},  {10, 0x5e9003ee66c03e62ull}, {11, 0x1f3d9c78c88543f0ull},
        {12, 0xd6ea13e599af555dull}, {13, 0xb0d192a9cd1914f0ull}, {14, 0x9a05f6df3c19975cull},
        {15, 0xa982577a273cfb94ull}, {16, 0x15eefb8fd06839d7ull}, {17, 0x77501df9372ba1f6ull},
        {18, 0x4e1700424b8fd52dull}, {19, 0xd60be2d5df0ffa15ull}, {20, 0x489989f5287e5cf2ull},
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
