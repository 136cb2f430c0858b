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
        {0, 0x0d7ac7d3166f5f9dull},  {1, 0xe06c70df68720bacull},  {2, 0x04671f96751fa30full},
        {3, 0x9e775e7a29330606ull},  {4, 0xc00b5e8ad610572bull},  {5, 0x44b66786f9bddb2eull},
        {6, 0x5206892e402aec05ull},  {7, 0x1134f35418e2a2cbull},  {8, 0xa3f443277e2e040full},
        {9, 0xdc0bb73f782ebd23ull},  {10, 0xacd3f00d47bd8798ull}, {11, 0x5ff30f2faed62bf5ull},
        {12, 0xa5ead2578d4af2c2ull}, {13, 0x3fdfe36db96d2333ull}, {14, 0x846ba48023fad0c6ull},
        {15, 0x3851cb905795d38cull}, {16, 0x60518486830c0f4aull}, {17, 0xac0ffba0ea154f97ull},
        {18, 0x3cb5b2da78194133ull}, {19, 0x57541424ba6102b4ull}, {20, 0x305f1c4838b5af01ull},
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
