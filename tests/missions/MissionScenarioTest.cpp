// Runs the game binary headless on one persistent folder: a mission completed in one run is read
// back by the next.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/Data.h"
#include "core/TextLoader.h"
#include "platform/Storage.h"
#include "tests/KorvexProcess.h"
#include "tests/TempFolder.h"

namespace kx {
namespace {

using test::ProcessRun;
using test::Quote;

class MissionScenarioTest : public ::testing::Test {
protected:
    void TearDown() override { KeyValueStore::Reset(); }
    ProcessRun Korvex(const std::string& args) { return KorvexIn(folder.path(), args); }
    ProcessRun KorvexIn(const std::filesystem::path& dataDir, const std::string& args) {
        return test::RunKorvex("--headless --data-dir " + Quote(dataDir.string()) + " " + args,
                               scratch.path());
    }
    // A key of the stored "Globals.txt".
    std::string Stored(std::string_view key) {
        Dictionary globals;
        TextLoader::LoadText(Storage::ReadFile(folder / "Globals.txt").value_or(""), globals);
        const DicEntry* entry = globals.find(key);
        return entry ? TextLoader::ValueText(*entry) : "";
    }
    int Pref(std::string_view key) {
        KeyValueStore::Reset();
        KeyValueStore store(folder / "prefs.sqlite");
        return store.GetInt(key, -99);
    }
    test::TempFolder folder, scratch;
};

TEST_F(MissionScenarioTest, ACompletedMissionIsReadBackByTheNextRun) {
    // Mission 1 wants five enemies: reported by the test in place of kills.
    ProcessRun first = Korvex("--seed 7 --mission 1 --report EnemySuit:2@30=100 --report EnemySwat:3@60=100");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out,
              "{\"mission\":1,\"result\":\"complete\",\"score\":500,\"time_ms\":1000,\"frames\":60,"
              "\"hero\":[-150.0,-0.03,40.0]}\n");
    EXPECT_EQ(
        Stored("MissionProgress"),
        "{\"Mission1\":{\"completed\":true.\"totalTime\":1000.\"totalScore\":500.\"hiddenPackage\":false}}");
    EXPECT_EQ(Stored("Mission"), "2");
    EXPECT_EQ(Pref("TUT_PREF"), 1);
    EXPECT_EQ(Pref("MISSIONS_PREF"), 1);

    // A slower, higher-scoring second completion: the best time of the first run stays, so the
    // stored record was read back; the unlock entry now moves on.
    ProcessRun second = Korvex("--seed 7 --mission 1 --report EnemySoldier:5@120=200");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out,
              "{\"mission\":1,\"result\":\"complete\",\"score\":1000,\"time_ms\":2000,\"frames\":120,"
              "\"hero\":[-150.0,-0.03,40.0]}\n");
    EXPECT_EQ(
        Stored("MissionProgress"),
        "{\"Mission1\":{\"completed\":true.\"totalTime\":1000.\"totalScore\":1000.\"hiddenPackage\":false}}");
    EXPECT_EQ(Pref("MISSIONS_PREF"), 2);

    // A run that runs out of frames stores nothing of its mission.
    const std::string before = Stored("MissionProgress");
    ProcessRun third = Korvex("--mission 2 --seconds 0.5 --report EnemySuit@10=40");
    ASSERT_EQ(third.status, 0) << third.err;
    EXPECT_EQ(third.out,
              "{\"mission\":2,\"result\":\"running\",\"score\":40,\"time_ms\":500,\"frames\":30,"
              "\"hero\":[-75.0,0.12,-94.0]}\n");
    EXPECT_EQ(Stored("MissionProgress"), before);
}

TEST_F(MissionScenarioTest, TheSameRunGivesTheSameLine) {
    const std::string args = "--seed 3 --mission 6 --frames 90 --report Tank@45=750";
    const ProcessRun a = Korvex(args);
    test::TempFolder other;
    const ProcessRun b = KorvexIn(other.path(), args);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out,
              "{\"mission\":6,\"result\":\"complete\",\"score\":750,\"time_ms\":750,\"frames\":45,"
              "\"hero\":[125.0,-0.03,-103.0]}\n");
    EXPECT_EQ(a.out, b.out);
}

TEST_F(MissionScenarioTest, BadMissionsAndOptions) {
    const ProcessRun missing = Korvex("--mission 99");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("SharedData.txt: Missions: missing key \"Mission99\""), std::string::npos)
        << missing.err;
    for (const char* bad :
         {"--mission x", "--mission -1", "--frames 0", "--seconds -2", "--report Tank:0", "--report ''"}) {
        SCOPED_TRACE(bad);
        const ProcessRun run = Korvex(bad);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
}  // namespace kx
