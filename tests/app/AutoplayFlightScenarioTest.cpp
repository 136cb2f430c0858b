// The autopilot wins the helicopter mission of the real city in the game binary, headless: it takes
// an aircraft (there is none parked, so it builds one as the player can) and brings both
// helicopters down from the air within the mission's target time.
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

TEST(AutoplayFlightScenarioTest, TheHelicopterMissionIsWonFromTheAir) {
    const int mission = 10;
    Dictionary shared;
    TextLoader::LoadText(BuiltinData::ReadText(Data::kSharedFile), shared);
    const DictionaryPtr missions = ReadDict(shared, "Missions", "SharedData.txt");
    const int target = ReadInt(*ReadDict(*missions, "Mission10", "Missions"), "targetTime", "Mission10");
    test::TempFolder data, scratch;
    const std::string args = "--headless --seed 3 --data-dir " + test::Quote(data.path().string()) +
                             " --mission " + std::to_string(mission) + " --seconds " +
                             std::to_string(target / 1000) + " --autoplay";
    const test::ProcessRun run = test::RunKorvex(args, scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json line = nlohmann::json::parse(run.out);
    std::printf("%s", run.out.c_str());
    EXPECT_EQ(line["result"], "complete");
    EXPECT_LE(line["time_ms"].get<int>(), target);
    // It flew: the log names the aircraft it took and the helicopter it went after from the seat.
    const std::string log = Storage::ReadFile((data.path() / "korvex.log").string()).value_or("");
    const bool flew =
        log.find("drives Apache") != std::string::npos || log.find("drives Helicopter") != std::string::npos;
    EXPECT_TRUE(flew) << log;
    EXPECT_NE(log.find("drives after Helicopter"), std::string::npos) << log;
}

}  // namespace
}  // namespace kx
