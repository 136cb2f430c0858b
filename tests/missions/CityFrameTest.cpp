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
        {0, 0xa4a38f7cf2583f21ull},  {1, 0x81afda6930aeee0eull},  {2, 0xd860da08e7a8b565ull},
        {3, 0xa999b41ddb990ee6ull},  {4, 0xff19307cf2a20eedull},  {5, 0xfe5a128735ea863bull},
        {6, 0xbf45333735865f35ull},  {7, 0x668bad613ac310c0ull},  {8, 0x94b18c99b580aca2ull},
        {9, 0xc8be2db406ad12baull},  {10, 0x8bec916aff76c456ull}, {11, 0xd2011a983b5ea31full},
        {12, 0x89342013a07ffdf6ull}, {13, 0xd9bb2b6910e68a73ull}, {14, 0x1c5eb15f9de12a07ull},
        {15, 0xbfa2bf7904861067ull}, {16, 0x6922e22dbba42417ull}, {17, 0xbc3c82b9fbdecd99ull},
        {18, 0x7bfc95489b0693dcull}, {19, 0x22ea8a6def66707full}, {20, 0xa54b8c5b47ca7630ull},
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
