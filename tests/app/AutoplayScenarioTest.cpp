// The autopilot plays whole missions of the real city in the game binary, headless: each
// destroy-things mission is won within its target time, and left to himself the hero wins nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/KeyReader.h"
#include "core/TextLoader.h"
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
        // The same missions with nobody playing: nothing breaks by itself.
        {0, false, "running"},
        {15, false, "running"},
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
        EXPECT_EQ(line["result"], c.result);
        if (c.autoplay) {
            EXPECT_LE(line["time_ms"].get<int>(), target);
        }
    }
}

}  // namespace
}  // namespace kx
