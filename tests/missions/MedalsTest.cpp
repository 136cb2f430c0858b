// Medal counters: how they advance, where they stop, when a medal is obtained, and that they are saved.
#include <gtest/gtest.h>

#include <vector>

#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "core/UserData.h"
#include "missions/MedalsManager.h"
#include "platform/Log.h"
#include "tests/missions/MissionFixture.h"

namespace kx {
namespace {

// The game's medals, telling which ones were obtained.
class CountingMedals : public MedalsManager {
public:
    // One entry for each call, in order, so a medal awarded twice shows up twice.
    std::vector<int> obtained;

protected:
    // Replaces the base hook without calling it. The missing-interface error tested further down
    // is logged all the same, so it does not depend on this hook.
    void MedalObtained(int aMedal) override { obtained.push_back(aMedal); }
};

// Drives a medal manager directly, with no scene or mission. The counters are reached through
// static calls and live in the run's data, not in the medals object, which adds just the list of
// awards. Tests that depend on a threshold set it themselves, so the shipped values can change.
class MedalsTest : public test::MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        gameRun->gameData.Start();
    }
    // Changes the shared data in memory; the medal must already have an entry there.
    static void SetThreshold(int medal, int value) {
        Scripts::data()->Shared->at("Medals").d().at("Medal" + std::to_string(medal)).d().at("Data").i(value);
    }
    CountingMedals medals;
};

TEST_F(MedalsTest, CountersAddUpAndStopAtTheThresholdObtainingTheMedalOnce) {
    struct Step {
        int value;
        int counter;
        bool obtained;
    };
    struct Case {
        const char* name;
        int start;
        std::vector<Step> steps;
    };
    // Threshold 10 throughout.
    const Case cases[] = {
        {"one short, then more than needed", 9, {{5, 10, true}, {1, 10, true}}},
        {"steps reaching it exactly", 7, {{1, 8, false}, {2, 10, true}, {3, 10, true}}},
        {"from nothing", 0, {{4, 4, false}, {4, 8, false}, {4, 10, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetThreshold(3, 10);
        // Writes the counter directly and awards nothing, so a case can start just below the
        // threshold.
        MedalsBaseManager::SetCounter(3, c.start);
        medals.obtained.clear();
        for (const Step& s : c.steps) {
            // From 9, a step of 5 would make 14, but the counter stops at 10; the further step of
            // 1 leaves it there.
            medals.UpdateMedal(3, s.value);
            EXPECT_EQ(MedalsBaseManager::Counter(3), s.counter);
            EXPECT_EQ(medals.IsMedalObtained(3), s.obtained);
        }
        // Steps taken after the threshold is reached must not award the medal again.
        EXPECT_EQ(medals.obtained, std::vector<int>{3}) << "obtained by exactly one update";
    }
}

// Medal 10 keeps a maximum where medal 3 keeps a sum. After 50000, a report of 30000 changes
// nothing, where adding would give 80000; 250000 is then cut to the threshold of 100000.
TEST_F(MedalsTest, MoneymanKeepsTheLargestCashReported) {
    SetThreshold(10, 100000);
    struct Step {
        int cash;
        int counter;
    };
    for (const Step s : {Step{50000, 50000}, Step{30000, 50000}, Step{99999, 99999}, Step{250000, 100000}}) {
        medals.UpdateMedal(10, s.cash);
        EXPECT_EQ(MedalsBaseManager::Counter(10), s.counter) << s.cash;
    }
    EXPECT_TRUE(medals.IsMedalObtained(10));
    EXPECT_EQ(medals.obtained, std::vector<int>{10});
    // A much smaller report after the award must not bring the counter down.
    medals.UpdateMedal(10, 10);
    EXPECT_EQ(MedalsBaseManager::Counter(10), 100000) << "an obtained medal stays";
}

TEST_F(MedalsTest, ProgressReadsCounterOverThreshold) {
    SetThreshold(4, 25);
    MedalsBaseManager::SetCounter(4, 0);
    EXPECT_EQ(medals.GetMedalProgression(4), "0/25");
    EXPECT_FLOAT_EQ(medals.GetMedalProgressionFloat(4), 0.0f);
    medals.UpdateMedal(4, 10);
    EXPECT_EQ(medals.GetMedalProgression(4), "10/25");
    // 10 / 25 has to be divided as floating point; whole-number division would give 0.
    EXPECT_FLOAT_EQ(medals.GetMedalProgressionFloat(4), 0.4f);
}

TEST_F(MedalsTest, NearlyAllMedalsTakesEveryCounterOneShortSoTheNextStepObtainsItAgain) {
    SetThreshold(5, 10);
    // Starts medal 5 at its threshold, so the cheat has to take an obtained medal back to 9.
    MedalsBaseManager::SetCounter(5, 10);
    medals.CheatNearlyGetAllMedals();
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(MedalsBaseManager::Counter(n), MedalsBaseManager::Threshold(n) - 1) << "Medal" << n;
    // From 9 to 10 is an ordinary award. The list then holds medal 5 alone, so the cheat itself
    // announced nothing.
    medals.UpdateMedal(5, 1);
    EXPECT_EQ(medals.obtained, std::vector<int>{5});
}

// The text form of UpdateMedal fails for medal 3 with an error, and the counter must still hold
// its 2 afterwards.
TEST_F(MedalsTest, ATextUpdateNobodyHandlesFailsAndChangesNothing) {
    MedalsBaseManager::SetCounter(3, 2);
    EXPECT_EQ(test::DataErrorOf([&] { medals.UpdateMedal(3, std::string("x")); }),
              "UpdateMedal called with string value must be handled by child!");
    EXPECT_EQ(MedalsBaseManager::Counter(3), 2);
}

TEST_F(MedalsTest, AMedalWithoutCounterOrThresholdNamesWhatIsMissing) {
    // The lookup error names the file and section, which tells a missing counter (Globals) from a
    // missing threshold (SharedData).
    EXPECT_EQ(test::DataErrorOf([&] { medals.UpdateMedal(11, 1); }),
              "Globals.txt: MedalProgression: missing key \"Medal11\"");
    // Medal 2 keeps its counter, so this time it is the threshold lookup that fails.
    Scripts::data()->Shared->at("Medals").d().erase("Medal2");
    EXPECT_EQ(test::DataErrorOf([&] { medals.UpdateMedal(2, 1); }),
              "SharedData.txt: Medals: missing key \"Medal2\"");
}

TEST_F(MedalsTest, ObtainingAMedalWithoutTheInterfaceLogsTheMissedPopUp) {
    // With a threshold of 1, a single step obtains the medal.
    SetThreshold(1, 1);
    Log::StartCapture();
    medals.UpdateMedal(1, 1);
    const std::vector<Log::Line> lines = Log::StopCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_EQ(lines[0].message, "[MedalsBaseManager] InterfaceScript not existent while awarding medal");
    // The failed pop-up costs a log line, not the medal.
    EXPECT_TRUE(medals.IsMedalObtained(1));
}

TEST_F(MedalsTest, CountersAreSavedInMedalProgressionAndReadByTheNextRun) {
    // High enough that 3 + 4 = 7 is not cut off.
    SetThreshold(6, 500);
    medals.UpdateMedal(6, 3);
    medals.UpdateMedal(6, 4);
    // Must come before NewRun: the next run gets its counters from the stored globals.
    UserData::Save();
    NewRun();
    // Reads the stored globals and the shared data again, so the threshold set above is gone while
    // the counter stays.
    gameRun->data.Initialize(BuiltinData::ReadOrCreateGlobals(), BuiltinData::ReadText(Data::kSharedFile));
    gameRun->gameData.Start();
    EXPECT_EQ(MedalsBaseManager::Counter(6), 7);
    EXPECT_EQ(gameRun->data.Globals->at("MedalProgression").d().at("Medal6").i(), 7);
}

// The run's medal service, fed by the mission end and the reports.
class MedalHookTest : public test::MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        // Creates the run's own medal service, which the missions report to; no CountingMedals is
        // involved here.
        gameRun->CreateServices();
        gameRun->gameData.Start();
        BuildScene();
    }
};

TEST_F(MedalHookTest, AFirstCompletionAndItsReportsAdvanceTheirMedalsOnce) {
    Start(3);  // red barrels
    ASSERT_EQ(missions().missionData->target, "RedBarrel");
    // Taken from the data, so the test holds for any target amount whose double still fits below
    // medal 3's threshold.
    const int amount = missions().missionData->targetAmount;
    for (int i = 0; i < amount; ++i) missions().ProcessTarget("RedBarrel", 10);
    ASSERT_EQ(missions().missionResult, MissionManager::Result::Completed);
    // One completion advances medals 1 and 9 by one each, every barrel advances medal 3, and medal
    // 2 stays at 0 because nothing failed.
    EXPECT_EQ(MedalsBaseManager::Counter(1), 1);
    EXPECT_EQ(MedalsBaseManager::Counter(9), 1);
    EXPECT_EQ(MedalsBaseManager::Counter(3), amount);
    EXPECT_EQ(MedalsBaseManager::Counter(2), 0);

    // The same mission again: a repeat completion is not a first.
    Start(3);
    for (int i = 0; i < amount; ++i) missions().ProcessTarget("RedBarrel", 10);
    EXPECT_EQ(MedalsBaseManager::Counter(1), 1);
    EXPECT_EQ(MedalsBaseManager::Counter(9), 1);
    // Barrels count in every run, unlike the completion, so the second run doubles this counter.
    EXPECT_EQ(MedalsBaseManager::Counter(3), 2 * amount);
}

// The counterpart of a first completion: failing advances medal 2 and leaves medal 1 alone.
TEST_F(MedalHookTest, AFailureOnANeverCompletedMissionAdvancesMandown) {
    Start(1);
    missions().FailMission();
    EXPECT_EQ(MedalsBaseManager::Counter(2), 1);
    EXPECT_EQ(MedalsBaseManager::Counter(1), 0);
}

}  // namespace
}  // namespace kx
