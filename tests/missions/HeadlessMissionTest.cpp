// The headless mission run: scripted reports, the frame budget and the result line.
#include <gtest/gtest.h>

#include "core/GameData.h"
#include "core/Scripts.h"
#include "flow/HeadlessMission.h"
#include "tests/missions/MissionFixture.h"

namespace kx {
namespace {

using Report = HeadlessMission::Report;

// Runs missions without a display of any kind, with scripted reports standing in for kills. Text
// such as "Tank:2@60=500" is parsed into a report; Run takes a mission number, a list of reports
// and a frame budget, and returns an outcome that ResultLine turns into one line of JSON. A run
// ends when the mission has a result or when the budget is used up, and only a completed mission
// leaves a record in the progress. The fixture's smallest scene, with missions 1 to 3, is built
// before each test.
class HeadlessMissionTest : public test::MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        BuildScene(3);
    }
};

TEST_F(HeadlessMissionTest, ReportsParse) {
    // An error text is expected exactly when no report is: success must leave the string empty.
    struct Case {
        const char* text;
        std::optional<Report> report;
        const char* error;
    };
    // Count and frame default to 1 and score to 0, so "RedBarrel=25" becomes one barrel on frame 1
    // worth 25. The order of the parts is fixed, which is why "Tank@5:2" is refused although both
    // its parts are known. A count too big for a 32-bit int gets the same message as 0.
    for (const Case& c : {
             Case{"Tank", Report{"Tank", 1, 1, 0}, ""},
             Case{"EnemySoldier:5@120", Report{"EnemySoldier", 5, 120, 0}, ""},
             Case{"Tank:2@60=500", Report{"Tank", 2, 60, 500}, ""},
             Case{"RedBarrel@30", Report{"RedBarrel", 1, 30, 0}, ""},
             Case{"RedBarrel=25", Report{"RedBarrel", 1, 1, 25}, ""},
             Case{"", std::nullopt, "report \"\" names no kind"},
             Case{":3", std::nullopt, "report \":3\" names no kind"},
             Case{"Tank:0", std::nullopt, "report \"Tank:0\": bad count (1 or more)"},
             Case{"Tank:x", std::nullopt, "report \"Tank:x\": bad count (1 or more)"},
             Case{"Tank@0", std::nullopt, "report \"Tank@0\": bad frame (1 or more)"},
             Case{"Tank@", std::nullopt, "report \"Tank@\": bad frame (1 or more)"},
             Case{"Tank=-5", std::nullopt, "report \"Tank=-5\": bad score (0 or more)"},
             Case{"Tank:99999999999", std::nullopt, "report \"Tank:99999999999\": bad count (1 or more)"},
             Case{"Tank@5:2", std::nullopt, "report \"Tank@5:2\" is not KIND[:COUNT][@FRAME][=SCORE]"},
             Case{"Tank:2:3", std::nullopt, "report \"Tank:2:3\" is not KIND[:COUNT][@FRAME][=SCORE]"},
         }) {
        SCOPED_TRACE(c.text);
        // Fresh for each case, so a message from the one before cannot pass for this one's.
        std::string error;
        EXPECT_EQ(HeadlessMission::ParseReport(c.text, error), c.report);
        EXPECT_EQ(error, c.error);
    }
}

// The reports are listed out of frame order (10, 5, 30), and each must still fire on its own
// frame. The tank is not one of the mission's enemies: it adds its 7 points but brings the end no
// closer, so the five enemies are complete only at frame 30.
TEST_F(HeadlessMissionTest, ScriptedReportsCompleteTheMissionAtTheirFrame) {
    // Mission 1: five enemies.
    const auto outcome = HeadlessMission::Run(
        1, {{"EnemySuit", 3, 10, 100}, {"Tank", 1, 5, 7}, {"EnemySwat", 2, 30, 100}}, 1000);
    EXPECT_EQ(outcome.result, MissionManager::Result::Completed);
    EXPECT_EQ(outcome.frames, 30);
    // 3 x 100 + 1 x 7 + 2 x 100.
    EXPECT_EQ(outcome.score, 507);
    EXPECT_EQ(outcome.timeMs, 500);  // 30 frames of 1/60 s
    // The scene has no ground: the hero falls from his spawn point.
    EXPECT_EQ(
        HeadlessMission::ResultLine(outcome),
        R"({"mission":1,"result":"complete","score":507,"time_ms":500,"frames":30,"hero":[0.0,-10.33,0.0]})");
    EXPECT_TRUE(Scripts::missionProgress()->GetMissionByID(1)->completed);
    // Completing mission 1 also moves the current mission on to the next.
    EXPECT_EQ(Scripts::gameData()->mission, 2);
}

TEST_F(HeadlessMissionTest, RunningOutOfFramesEndsTheRunNotTheMission) {
    const std::string before = Scripts::gameData()->missionProgress;
    // The second report is due on frame 200, past the budget of 120, so just the first one scores.
    const auto outcome = HeadlessMission::Run(2, {{"EnemySuit", 1, 3, 50}, {"EnemySuit", 10, 200, 50}}, 120);
    EXPECT_EQ(outcome.result, MissionManager::Result::None);
    EXPECT_EQ(outcome.frames, 120);
    EXPECT_EQ(outcome.score, 50);
    EXPECT_EQ(outcome.timeMs, 2000);
    EXPECT_EQ(
        HeadlessMission::ResultLine(outcome),
        R"({"mission":2,"result":"running","score":50,"time_ms":2000,"frames":120,"hero":[0.0,-19.33,0.0]})");
    // Neither the progress list in memory nor the stored text may change for an unfinished
    // mission.
    EXPECT_TRUE(Scripts::missionProgress()->missionProgress.empty());
    EXPECT_EQ(Scripts::gameData()->missionProgress, before);
}

TEST_F(HeadlessMissionTest, ResultNames) {
    // Filled by hand without a run, so there is no hero position and the line leaves "hero" out.
    HeadlessMission::Outcome o;
    o.mission = 4;
    o.result = MissionManager::Result::Failed;
    EXPECT_EQ(HeadlessMission::ResultLine(o),
              R"({"mission":4,"result":"failed","score":0,"time_ms":0,"frames":0})");
    o.result = MissionManager::Result::Aborted;
    EXPECT_EQ(HeadlessMission::ResultLine(o),
              R"({"mission":4,"result":"aborted","score":0,"time_ms":0,"frames":0})");
}

TEST_F(HeadlessMissionTest, AnUnknownMissionStopsWithTheLookupError) {
    EXPECT_EQ(test::DataErrorOf([] { HeadlessMission::Run(42, {}, 10); }),
              "SharedData.txt: Missions: missing key \"Mission42\"");
}

}  // namespace
}  // namespace kx
