// The boss missions headless on the real city: a hero who never moves is found by the mission's
// soldiers and killed before he ever wakes the boss; the mission ends failed.
#include <gtest/gtest.h>

#include <string>

#include "platform/Storage.h"
#include "tests/KorvexProcess.h"
#include "tests/TempFolder.h"

namespace kx {
namespace {

TEST(BossMissionScenario, AHeroWhoStandsStillLosesEveryBossMission) {
    test::TempFolder scratch, data;
    const std::string still = (scratch.path() / "still.input").string();
    Storage::WriteFileAtomic(scratch.path() / "still.input", "korvex-input 1\n");
    for (const int mission : {8, 17, 20}) {
        SCOPED_TRACE("mission " + std::to_string(mission));
        const test::ProcessRun run =
            test::RunKorvex("--headless --seed 5 --mission " + std::to_string(mission) +
                                " --seconds 180 --input " + test::Quote(still) + " --data-dir " +
                                test::Quote((data.path() / std::to_string(mission)).string()),
                            scratch.path());
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string head =
            "{\"mission\":" + std::to_string(mission) + ",\"result\":\"failed\",\"score\":0,";
        EXPECT_TRUE(run.out.starts_with(head)) << run.out;
        // Dead, so the line leaves out where he stood.
        EXPECT_EQ(run.out.find("\"hero\""), std::string::npos) << run.out;
    }
}

}  // namespace
}  // namespace kx
