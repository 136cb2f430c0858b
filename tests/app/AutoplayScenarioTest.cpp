// The autopilot plays whole missions of the real city in the game binary, headless: each
// destroy-things mission, each on-foot fight and each boss is won within its target time; left
// standing, the hero wins nothing, and the soldiers find and kill him. Against tanks and turrets it
// fights from a tank it builds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/KeyReader.h"
#include "core/TextLoader.h"
#include "platform/Storage.h"
#include "tests/KorvexProcess.h"
#include "tests/TempFolder.h"

namespace kx {
namespace {

// The built-in target time of mission n, milliseconds.
int TargetTime(int n) {
    Dictionary shared;
    TextLoader::LoadText(BuiltinData::ReadText(Data::kSharedFile), shared);
    const DictionaryPtr missions = ReadDict(shared, "Missions", "SharedData.txt");
    const DictionaryPtr mission = ReadDict(*missions, "Mission" + std::to_string(n), "Missions");
    return ReadInt(*mission, "targetTime", "Mission" + std::to_string(n));
}

TEST(AutoplayScenarioTest, DestroyMissionsAreWonInTimeByTheAutopilotOnly) {
    struct Case {
        int mission;
        bool autoplay;
        const char* result;
    };
    const Case cases[] = {
        {0, true, "complete"},
        {3, true, "complete"},
        {15, true, "complete"},
        // The same missions with nobody playing: nothing breaks by itself, and where soldiers guard
        // the area (mission 15's squads) they find the hero standing there and kill him.
        {0, false, "running"},
        {15, false, "failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mission " + std::to_string(c.mission) + (c.autoplay ? " with" : " without") +
                     " the autopilot");
        test::TempFolder data, scratch;
        const int target = TargetTime(c.mission);
        // With the autopilot the run may last twice the target time (the mission clock decides);
        // without, the target time is enough to show nothing happens.
        const std::string args = "--headless --seed 11 --data-dir " + test::Quote(data.path().string()) +
                                 " --mission " + std::to_string(c.mission) + " --seconds " +
                                 std::to_string((c.autoplay ? 2 : 1) * target / 1000) +
                                 (c.autoplay ? " --autoplay" : "");
        const test::ProcessRun run = test::RunKorvex(args, scratch.path());
        ASSERT_EQ(run.status, 0) << run.err;
        const nlohmann::json line = nlohmann::json::parse(run.out);
        std::printf("autoplay %d: %s\n", int(c.autoplay), run.out.c_str());
        EXPECT_EQ(line["mission"], c.mission);
        if (c.autoplay) {
            EXPECT_EQ(line["result"], "complete");
            EXPECT_LE(line["time_ms"].get<int>(), target);
        } else {
            EXPECT_NE(line["result"], "complete");
        }
    }
}

// The fights on foot, and the boss missions (the autopilot walks into the trigger that wakes the boss).
TEST(AutoplayScenarioTest, OnFootFightsAreWonByTheAutopilotAndLostStandingStill) {
    for (const int mission : {1, 2, 5, 9, 13, 19, 8, 17, 20}) {
        const int target = TargetTime(mission);
        for (const bool autoplay : {true, false}) {
            SCOPED_TRACE("mission " + std::to_string(mission) +
                         (autoplay ? " with the autopilot" : " standing still"));
            test::TempFolder data, scratch;
            const std::filesystem::path still = scratch.path() / "still.txt";
            Storage::WriteFileAtomic(still, "korvex-input 1\n");
            const std::string args = "--headless --seed 1 --data-dir " + test::Quote(data.path().string()) +
                                     " --mission " + std::to_string(mission) + " --seconds " +
                                     std::to_string(target / 1000) +
                                     (autoplay ? " --autoplay" : " --input " + test::Quote(still.string()));
            const test::ProcessRun run = test::RunKorvex(args, scratch.path());
            ASSERT_EQ(run.status, 0) << run.err;
            const nlohmann::json line = nlohmann::json::parse(run.out);
            std::printf("%s: %s", autoplay ? "autoplay" : "still", run.out.c_str());
            EXPECT_EQ(line["result"], autoplay ? "complete" : "failed");
            if (autoplay) {
                EXPECT_LE(line["time_ms"].get<int>(), target);
            }
        }
    }
}

// Four tanks and a mammoth tank in their compounds (14), the turret nests on the quay (12): the
// hero on foot is shot dead within seconds in 14 (measured: 11.5 s); from a tank he wins both.
TEST(AutoplayScenarioTest, TankAndTurretMissionsAreWonFromATank) {
    for (const int mission : {14, 12}) {
        SCOPED_TRACE("mission " + std::to_string(mission));
        const int target = TargetTime(mission);
        test::TempFolder data, scratch;
        const std::string args = "--headless --seed 11 --data-dir " + test::Quote(data.path().string()) +
                                 " --mission " + std::to_string(mission) + " --seconds " +
                                 std::to_string(target / 1000) + " --autoplay";
        const test::ProcessRun run = test::RunKorvex(args, scratch.path());
        ASSERT_EQ(run.status, 0) << run.err;
        const nlohmann::json line = nlohmann::json::parse(run.out);
        std::printf("%s", run.out.c_str());
        EXPECT_EQ(line["result"], "complete");
        EXPECT_LE(line["time_ms"].get<int>(), target);
        const std::string log = Storage::ReadFile(data.path() / "korvex.log").value_or("");
        EXPECT_NE(log.find(": drives Tank"), std::string::npos) << "never sat in a tank";
    }
}

}  // namespace
}  // namespace kx
