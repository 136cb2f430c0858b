// The autopilot wins the missions of the real city whose aircraft it must bring down, in the game
// binary, headless: it takes an aircraft (none stands parked, so it builds one as the player can),
// flies it and fights from it, within each mission's target time.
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

TEST(AutoplayFlightScenarioTest, AircraftMissionsAreWonFromTheAir) {
    struct Case {
        int mission;
        int seed;
        const char* foughtInTheAir;  // the line of korvex.log that shows the seat went after it
        const char* options = "";
    };
    const Case cases[] = {
        // Two helicopters.
        {10, 3, "drives after Helicopter"},
        // As a phone: the touch sticks turn the craft and pitch the view.
        {10, 3, "drives after Helicopter", " --touch"},
        // The army's column with an Apache and a Hind: a tank for the armour, then an aircraft.
        {16, 1, "drives after Hind"},
    };
    Dictionary shared;
    TextLoader::LoadText(BuiltinData::ReadText(Data::kSharedFile), shared);
    const DictionaryPtr missions = ReadDict(shared, "Missions", "SharedData.txt");
    for (const Case& c : cases) {
        const std::string name = "Mission" + std::to_string(c.mission);
        SCOPED_TRACE(name + c.options);
        const int target = ReadInt(*ReadDict(*missions, name, "Missions"), "targetTime", name);
        test::TempFolder data, scratch;
        const std::string args = "--headless --seed " + std::to_string(c.seed) + " --data-dir " +
                                 test::Quote(data.path().string()) + " --mission " +
                                 std::to_string(c.mission) + " --seconds " + std::to_string(target / 1000) +
                                 " --autoplay" + c.options;
        const test::ProcessRun run = test::RunKorvex(args, scratch.path());
        ASSERT_EQ(run.status, 0) << run.err;
        const nlohmann::json line = nlohmann::json::parse(run.out);
        std::printf("%s", run.out.c_str());
        EXPECT_EQ(line["result"], "complete");
        EXPECT_LE(line["time_ms"].get<int>(), target);
        // It flew: the log names the aircraft it took and what it went after from that seat.
        const std::string log = Storage::ReadFile((data.path() / "korvex.log").string()).value_or("");
        const bool flew = log.find("drives Apache") != std::string::npos ||
                          log.find("drives Helicopter") != std::string::npos;
        EXPECT_TRUE(flew) << log;
        EXPECT_NE(log.find(c.foughtInTheAir), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace kx
