// Targets, the end of a mission, unlocking and the stored progress.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Data.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "core/TextLoader.h"
#include "core/UserData.h"
#include "missions/MissionManager.h"
#include "platform/Log.h"
#include "platform/Storage.h"
#include "tests/missions/MissionFixture.h"

namespace kx {
namespace {

using test::MissionFixture;
using Result = MissionManager::Result;

// Drives a mission from its start to completion, failure or abort, and checks the counters, the
// merged record and the saved text that come out. Reports enter through ProcessTarget, which moves
// the score and the target count of the running mission's data; the end of the run merges that
// data into a record of MissionProgress and writes the records as one string into the game data.
// Tests overwrite the mission's target after starting it, so that a report or two ends the run.
// The managers reached through Scripts and the key-value store are shared, so loops that need
// clean records call FreshMissions first.
class MissionTargetsTest : public MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        BuildScene(3);
    }
    // Mission 1 running with this target.
    void StartWithTarget(const std::string& target, int32_t amount) {
        // The writes follow the start so that they land in the data of the mission now running.
        // targetsLeft is set together with targetAmount because the tests read it back as the
        // count still open.
        Start(1);
        Scripts::missions()->missionData->target = target;
        Scripts::missions()->missionData->targetAmount = amount;
        Scripts::missions()->missionData->targetsLeft = amount;
    }
};

// A target names either a group, such as Enemy, or one exact kind. In the first row the Tank
// between the soldiers scores but does not count, so three enemies are reached with the fourth
// report and targetsLeft drops from 3 to 0.
TEST_F(MissionTargetsTest, ReportsCountByGroupOrKind) {
    struct Case {
        const char* name;
        std::string target;
        int32_t amount;
        std::vector<std::string> reports;
        int completesOn;  // 1-based report that completes it; 0: never
        int32_t targetsLeft;
    };
    const std::vector<Case> cases = {
        {"enemy group, outsider in between",
         "Enemy",
         3,
         {"EnemySoldier", "Tank", "EnemySwat", "EnemySoldier"},
         4,
         0},
        {"traffic group", "Traffic", 2, {"TrafficTaxi", "TrafficBus"}, 2, 0},
        {"unit group takes tanks and turrets", "Unit", 2, {"Tank", "Turret"}, 2, 0},
        {"a name merely containing RedBarrel is no unit",
         "Unit",
         1,
         {"RedBarrelSmall", "BigRedBarrel"},
         0,
         1},
        {"one kind", "Tank", 2, {"Tank", "Tank"}, 2, 0},
        {"one kind ignores its group", "Tank", 1, {"Turret", "Apache"}, 0, 1},
        {"a kind is matched exactly", "RedBarrel", 1, {"RedBarrel_1", "RedBarrel"}, 2, 0},
        {"a group name reported as a kind counts for nothing", "Enemy", 1, {"Enemy"}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each row without the counts, result and records of the row before it.
        FreshMissions();
        StartWithTarget(c.target, c.amount);
        int completedOn = 0;
        for (size_t i = 0; i < c.reports.size(); ++i) {
            Scripts::missions()->ProcessTarget(c.reports[i], 10);
            // The result stays Completed once reached, so the first check on completedOn keeps a
            // later report from overwriting the number of the one that ended the run.
            if (!completedOn && Scripts::missions()->missionResult == Result::Completed)
                completedOn = int(i) + 1;
        }
        EXPECT_EQ(completedOn, c.completesOn);
        EXPECT_EQ(Scripts::missions()->missionData->targetsLeft, c.targetsLeft);
        // Every report adds its score, counted or not, up to the end of the run.
        const int counted = c.completesOn ? c.completesOn : int(c.reports.size());
        // The first row ends on report 4, which gives 40 points although one report was a Tank.
        // The RedBarrel row under "Unit" never ends, so both of its reports score, 20 points with
        // nothing counted.
        EXPECT_EQ(Scripts::missions()->missionData->score, 10 * counted);
    }
}

// Covers both sides of a run: reports between set-up and start, and reports or endings after
// completion. Neither may touch score, counts, result or the stored text.
TEST_F(MissionTargetsTest, ReportsAfterTheEndAndBeforeTheStartChangeNothing) {
    Scripts::missions()->SetupMission(1);
    Scripts::missions()->ProcessTarget("EnemySuit", 50);  // set up, not started
    EXPECT_EQ(Scripts::missions()->missionData->score, 0);
    EXPECT_TRUE(Scripts::missions()->targetProgress.empty());
    StartWithTarget("Tank", 1);
    Scripts::missions()->ProcessTarget("Tank", 100);
    ASSERT_EQ(Scripts::missions()->missionResult, Result::Completed);
    // Taken right after completion, so that the comparison at the end shows whether a late report,
    // failure or abort wrote the record again.
    const std::string stored = Scripts::gameData()->missionProgress;
    Scripts::missions()->ProcessTarget("Tank", 100);
    Scripts::missions()->ProcessTarget("Tank", 100);
    Scripts::missions()->FailMission();
    Scripts::missions()->AbortMission();
    EXPECT_EQ(Scripts::missions()->missionData->score, 100);
    // Three Tank reports were sent after the start, but the two after completion must not be
    // counted.
    EXPECT_EQ(Scripts::missions()->targetProgress["Tank"], 1);
    EXPECT_EQ(Scripts::missions()->missionResult, Result::Completed);
    EXPECT_EQ(Scripts::gameData()->missionProgress, stored);
}

// With missionEnds off, neither way of ending applies: the met target and the explicit failure
// both leave the mission in progress.
TEST_F(MissionTargetsTest, WithMissionEndsOffAMetTargetKeepsTheMissionRunning) {
    Scripts::gameData()->missionEnds = false;
    StartWithTarget("Tank", 1);
    Scripts::missions()->ProcessTarget("Tank", 5);
    EXPECT_TRUE(Scripts::missions()->missionInProgress);
    Scripts::missions()->FailMission();
    EXPECT_TRUE(Scripts::missions()->missionInProgress);
}

// Medals follow looser rules than targets. RedBarrelSmall advances medal 3 although it counts for
// no "Unit" target, while MammothTank gets nothing from the Tank medal. A name can hit several
// rules: EnemyBuildingRedBarrel gives 6, 7 and 3, and the comparison of vectors fixes that order
// too.
TEST_F(MissionTargetsTest, MedalsAdvancedByAReport) {
    struct Case {
        const char* kind;
        std::vector<int> medals;
    };
    for (const Case& c :
         {Case{"EnemySwat", {6}}, Case{"Tank", {5}}, Case{"MammothTank", {}}, Case{"RedBarrel", {3}},
          Case{"RedBarrelSmall", {3}}, Case{"Building", {7}}, Case{"OfficeBuilding", {7}},
          Case{"TrafficTaxi", {}}, Case{"EnemyBuildingRedBarrel", {6, 7, 3}}}) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(MissionProgress::MedalsForReport(c.kind), c.medals);
    }
}

TEST_F(MissionTargetsTest, CompletionStoresTheRecordAndTheStringReadsBackByteExact) {
    Start(2);
    // Set directly, because no frames run here that could bring the clock to a known value.
    Scripts::missions()->missionData->time = 95000;
    for (int i = 0; i < Scripts::missions()->missionData->targetAmount; ++i)
        Scripts::missions()->ProcessTarget("EnemySoldier", 25);
    ASSERT_EQ(Scripts::missions()->missionResult, Result::Completed);
    // The amount comes from a fresh binding of mission 2 and not from the running data, so the
    // expected total does not depend on what the run did to its own copy.
    const int32_t score = 25 * MissionManager::BindMission(2)->targetAmount;
    // The members are separated by dots where JSON has commas, and their order is fixed. The test
    // compares whole strings, so a change to either breaks it, and with it the reading of progress
    // already stored.
    const std::string expected =
        "{\"Mission2\":{\"completed\":true.\"totalTime\":95000.\"totalScore\":" + std::to_string(score) +
        ".\"hiddenPackage\":false}}";
    EXPECT_EQ(Scripts::gameData()->missionProgress, expected);
    // The save wrote it into the globals file and the "Save" record.
    const std::string globals = *Storage::ReadFile(Storage::DataFolder() / "Globals.txt");
    EXPECT_NE(globals.find("MissionProgress " + expected), std::string::npos);
    // Parsing the saved text with TextLoader shows that the progress string, with its own braces,
    // quotes and colons, passes through that format unchanged.
    Dictionary saved;
    TextLoader::LoadText(KeyValueStore::Instance().GetString("Save"), saved);
    EXPECT_EQ(saved.at("MissionProgress").s(), expected);

    // The next start reads it back into the same record and writes the same text.
    FreshMissions();
    Scripts::missionProgress()->LoadMissionProgress(expected);
    ASSERT_EQ(Scripts::missionProgress()->missionProgress.size(), 1u);
    // The stored text holds four members per mission. The number comes from the member's name, and
    // the target is bound again from the shared data, so neither has to be saved.
    const MissionData& back = *Scripts::missionProgress()->GetMissionByID(2);
    EXPECT_EQ(back.mission, 2);
    EXPECT_EQ(back.targetsLeft, 0);
    EXPECT_EQ(back.target, "Enemy");  // bound from its shared-data entry
    EXPECT_TRUE(back.completed);
    EXPECT_EQ(back.totalTime, 95000);
    EXPECT_EQ(back.totalScore, score);
    // Writing what was just read must give the same bytes, or the stored string would drift with
    // each start and save.
    EXPECT_EQ(Scripts::missionProgress()->MissionProgressText(), expected);
}

TEST_F(MissionTargetsTest, LoadingProgress) {
    // The plain word Dynamic stands for no progress: it gives no records and raises no data error.
    Scripts::missionProgress()->LoadMissionProgress("Dynamic");
    EXPECT_TRUE(Scripts::missionProgress()->missionProgress.empty());
    Scripts::missionProgress()->LoadMissionProgress(
        "{\"Mission3\":{\"completed\":false.\"totalTime\":0.\"totalScore\":0.\"hiddenPackage\":true}."
        "\"Mission10\":{\"completed\":true.\"totalTime\":70000.\"totalScore\":5000.\"hiddenPackage\":false}"
        "}");
    ASSERT_EQ(Scripts::missionProgress()->missionProgress.size(), 2u);
    // The index is the place in the list of records, not the mission number: mission 10 is the
    // second record read, so its index is 1.
    EXPECT_EQ(Scripts::missionProgress()->GetMissionIndex(*Scripts::missionProgress()->GetMissionByID(10)),
              1);
    EXPECT_TRUE(Scripts::missionProgress()->GetMissionByID(3)->hiddenPackage);
    EXPECT_EQ(Scripts::missionProgress()->GetMissionByID(10)->target, "Helicopter");
    // A mission without a record gives null, so callers have to check before using the result.
    EXPECT_EQ(Scripts::missionProgress()->GetMissionByID(4), nullptr);
    // Loading again keeps one record per mission.
    Scripts::missionProgress()->LoadMissionProgress(
        "{\"Mission3\":{\"completed\":true.\"totalTime\":5.\"totalScore\":6.\"hiddenPackage\":false}}");
    // Mission 3 is replaced in place, its time going from 0 to 5, and mission 10 stays although
    // the second text does not mention it. Loading adds to the records and does not clear them.
    EXPECT_EQ(Scripts::missionProgress()->missionProgress.size(), 2u);
    EXPECT_EQ(Scripts::missionProgress()->GetMissionByID(3)->totalTime, 5);

    struct Bad {
        const char* text;
        const char* error;
    };
    // The first two rows fail on the member's name: it must be Mission followed by digits to its
    // very end, so Mission3x is refused, and the name is complained of before the members it
    // lacks. The third has a good name and stops at the first missing member, totalTime.
    for (const Bad& b : {
             Bad{"{\"Level3\":{\"completed\":true.\"totalTime\":1.\"totalScore\":1.\"hiddenPackage\":false}}",
                 "MissionProgress: member \"Level3\" is not Mission<number>"},
             Bad{"{\"Mission3x\":{\"completed\":true}}",
                 "MissionProgress: member \"Mission3x\" is not Mission<number>"},
             Bad{"{\"Mission3\":{\"completed\":true}}", "MissionProgress: Mission3 has no \"totalTime\""},
         }) {
        SCOPED_TRACE(b.text);
        EXPECT_EQ(test::DataErrorOf([&] { Scripts::missionProgress()->LoadMissionProgress(b.text); }),
                  b.error);
    }
}

TEST_F(MissionTargetsTest, AFailedFirstRunStoresANotCompletedRecordWithoutScoreOrTime) {
    Start(1);
    // Time and score are both given values other than zero, so the zeros in the record show that a
    // run that was not completed passes neither on.
    Scripts::missions()->missionData->time = 40000;
    Scripts::missions()->ProcessTarget("EnemySuit", 300);
    Scripts::missions()->FailMission();
    EXPECT_EQ(Scripts::missions()->missionResult, Result::Failed);
    EXPECT_FALSE(Scripts::missions()->missionInProgress);
    EXPECT_FALSE(Scripts::data()->pausingAllowed);
    EXPECT_EQ(
        Scripts::gameData()->missionProgress,
        "{\"Mission1\":{\"completed\":false.\"totalTime\":0.\"totalScore\":0.\"hiddenPackage\":false}}");
    EXPECT_EQ(Scripts::gameData()->mission, 1);  // failing does not step on
}

TEST_F(MissionTargetsTest, AbortStoresTheRunLikeAFailure) {
    Start(1);
    Scripts::missions()->ProcessTarget("EnemySuit", 300);
    // The 300 points just scored must be dropped here as well; the stored text is the same as
    // after a failure, and the difference shows in missionResult alone.
    Scripts::missions()->AbortMission();
    EXPECT_EQ(Scripts::missions()->missionResult, Result::Aborted);
    EXPECT_EQ(
        Scripts::gameData()->missionProgress,
        "{\"Mission1\":{\"completed\":false.\"totalTime\":0.\"totalScore\":0.\"hiddenPackage\":false}}");
}

// Completing mission 1 in the given time and score, with the stored record of earlier runs.
void CompleteRun(int32_t time, int32_t score) {
    Scripts::missions()->SetupMission(1);
    Scripts::missions()->StartMission();
    // Written after the start and before the report, because that report ends the run and merges
    // this time and the score into the record.
    Scripts::missions()->missionData->time = time;
    Scripts::missions()->missionData->target = "Tank";
    // targetsLeft is not adjusted here, yet a single Tank has to complete the run: with an amount
    // of 1 the first matching report is enough.
    Scripts::missions()->missionData->targetAmount = 1;
    Scripts::missions()->ProcessTarget("Tank", score);
    // A fatal assertion in a helper returns from the helper but not from the test that called it,
    // so the caller's own checks still run after a failure here.
    ASSERT_EQ(Scripts::missions()->missionResult, Result::Completed);
}

// After a data update drops a mission, its stored record is still the player's: start-up goes on,
// and every save writes it back as it was.
TEST_F(MissionTargetsTest, ARecordOfAMissionTheDataNoLongerHasIsKeptThroughSaves) {
    // Kept without the outer braces, so the same text can be put into the input and later searched
    // for inside the longer saved string.
    const std::string gone =
        "\"Mission99\":{\"completed\":true.\"totalTime\":4321.\"totalScore\":77.\"hiddenPackage\":true}";
    Log::StartCapture();
    Scripts::missionProgress()->LoadMissionProgress(
        "{" + gone +
        ".\"Mission1\":{\"completed\":false.\"totalTime\":0.\"totalScore\":0.\"hiddenPackage\":false}}");
    const std::vector<Log::Line> lines = Log::StopCapture();
    ASSERT_EQ(Scripts::missionProgress()->missionProgress.size(), 2u);
    size_t warnings = 0;
    for (const Log::Line& line : lines)
        if (line.level == LogLevel::Warning && line.message.find("Mission99") != std::string::npos)
            ++warnings;
    // The dropped mission is reported once, as a warning and not as a data error, so loading
    // carries on to Mission1 behind it.
    EXPECT_EQ(warnings, 1u);

    CompleteRun(60000, 500);
    const std::string saved = Scripts::gameData()->missionProgress;
    EXPECT_NE(saved.find(gone), std::string::npos) << saved;
    // Mission1 was loaded as not completed, so finding it completed shows that this text was
    // written by the run above and is not the loaded one left over.
    EXPECT_NE(saved.find("\"Mission1\":{\"completed\":true"), std::string::npos) << saved;
}

// Time and score are merged separately, the lower time and the higher score. The second run
// improves the time to 90000 but keeps 300 points; the third is slower and raises the score to
// 500, so the record ends up with values from two different runs.
TEST_F(MissionTargetsTest, BestTimeAndScoreMerge) {
    CompleteRun(95000, 300);
    EXPECT_EQ(Scripts::missionProgress()->GetMissionByID(1)->totalTime, 95000);
    CompleteRun(90000, 200);
    EXPECT_EQ(Scripts::missionProgress()->GetMissionByID(1)->totalTime, 90000);
    EXPECT_EQ(Scripts::missionProgress()->GetMissionByID(1)->totalScore, 300);
    CompleteRun(99000, 500);
    EXPECT_EQ(Scripts::missionProgress()->GetMissionByID(1)->totalTime, 90000);
    EXPECT_EQ(Scripts::missionProgress()->GetMissionByID(1)->totalScore, 500);
    EXPECT_EQ(Scripts::missionProgress()->missionProgress.size(), 1u);
}

// A failed or aborted first run stores time 0; a later completion must still record its own time,
// or the time goal would show as met for ever.
TEST_F(MissionTargetsTest, ACompletionAfterAFailedFirstRunKeepsItsTime) {
    for (bool abort : {false, true}) {
        SCOPED_TRACE(abort ? "aborted" : "failed");
        // Without this the second pass would find the 80000 of the first pass, and the check for a
        // time of 0 would fail.
        FreshMissions();
        Start(1);
        abort ? Scripts::missions()->AbortMission() : Scripts::missions()->FailMission();
        ASSERT_EQ(Scripts::missionProgress()->GetMissionByID(1)->totalTime, 0);
        // Taking the smaller of 0 and 80000 would keep the 0, so a stored 0 has to be treated as
        // no time yet. The 85000 after it shows that the usual comparison applies again.
        CompleteRun(80000, 100);
        EXPECT_TRUE(Scripts::missionProgress()->GetMissionByID(1)->completed);
        EXPECT_EQ(Scripts::missionProgress()->GetMissionByID(1)->totalTime, 80000);
        CompleteRun(85000, 100);
        EXPECT_EQ(Scripts::missionProgress()->GetMissionByID(1)->totalTime, 80000);
        // A later failure leaves the best time alone.
        Start(1);
        Scripts::missions()->FailMission();
        EXPECT_EQ(Scripts::missionProgress()->GetMissionByID(1)->totalTime, 80000);
        EXPECT_TRUE(Scripts::missionProgress()->GetMissionByID(1)->completed);
    }
}

TEST_F(MissionTargetsTest, AFoundHiddenPackageIsKeptByLaterRuns) {
    Start(1);
    // The second run ends without finding the package, so its false must not replace the true
    // already in the record.
    Scripts::missions()->missionData->hiddenPackage = true;
    Scripts::missions()->AbortMission();
    Start(1);
    Scripts::missions()->AbortMission();
    EXPECT_TRUE(Scripts::missionProgress()->GetMissionByID(1)->hiddenPackage);
}

// The step of the current mission and the unlocking of buttons are separate. Row two runs mission
// 3 with MISSIONS_PREF at 3, so it rises to 4; row three runs 2 with 5 unlocked, so the count
// stays while the mission still moves on to 3. In row one the numbers match as well, but TUT_PREF
// is 0, so that completion sets it to 1 and unlocks nothing.
TEST_F(MissionTargetsTest, NextMissionUnlocksAndLoops) {
    struct Case {
        const char* name;
        int tutPref, missionsPref, runningMission, mission, loopAt;
        int expectTut, expectMissionsPref, expectMission;
    };
    for (const Case& c : {
             Case{"first completion only marks the tutorial done", 0, 1, 1, 1, 20, 1, 1, 2},
             Case{"the newest button unlocks the next", 1, 3, 3, 3, 20, 1, 4, 4},
             Case{"an older button unlocks nothing", 1, 5, 2, 2, 20, 1, 5, 3},
             Case{"past the loop mission back to 1", 1, 8, 8, 8, 8, 1, 9, 1},
             Case{"at the loop mission's predecessor no loop", 1, 9, 7, 7, 8, 1, 9, 8},
         }) {
        SCOPED_TRACE(c.name);
        KeyValueStore& store = KeyValueStore::Instance();
        // The store is a single shared instance, so both values are written for each row and
        // nothing carries over from the last one.
        store.SetInt("TUT_PREF", c.tutPref);
        store.SetInt("MISSIONS_PREF", c.missionsPref);
        Scripts::gameData()->RunningMission = c.runningMission;
        Scripts::gameData()->mission = c.mission;
        Scripts::gameData()->loopMissionsAt = c.loopAt;
        Scripts::missions()->NextMission();
        EXPECT_EQ(store.GetInt("TUT_PREF"), c.expectTut);
        EXPECT_EQ(store.GetInt("MISSIONS_PREF"), c.expectMissionsPref);
        EXPECT_EQ(Scripts::gameData()->mission, c.expectMission);
    }
}

TEST_F(MissionTargetsTest, CompletingTheLoopMissionGoesBackToTheFirst) {
    Scripts::gameData()->loopMissionsAt = 3;
    Scripts::gameData()->mission = 3;
    CompleteRun(1000, 1);  // mission 1's record, but the step is from GameData.mission
    // Stepping from the mission that was run would give 2, and stepping from 3 without the loop
    // would give 4.
    EXPECT_EQ(Scripts::gameData()->mission, 1);
}

}  // namespace
}  // namespace kx
