// One physics step (the frame time set to the physics step), headless, of mission 1's city with the
// hero in god mode and N computer-driven tanks, helicopters, a jet and turrets round him, aiming,
// firing and moving: their controllers, hover wheels, flight and Bullet's step. Run with 0 and 20
// units; the difference divided by 20 is the cost of one unit per step.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <cmath>

#include "characters/Korvex.h"
#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/InputSetup.h"
#include "core/Scripts.h"
#include "flow/HeadlessMission.h"
#include "flow/Run.h"
#include "flow/StartUpRunner.h"
#include "missions/MissionManager.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SceneData.h"
#include "platform/SceneManager.h"
#include "platform/Storage.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleManager.h"

namespace kx {
namespace {

// The mix of a heavy mission: ground units, aircraft and emplacements.
constexpr const char* kMix[] = {"Tank",   "Turret",      "Helicopter",    "MissileTurret", "Tank",
                                "Turret", "MammothTank", "Apache",        "Tank",          "Turret",
                                "Hind",   "Tank",        "MissileTurret", "Turret",        "F22",
                                "Tank",   "Turret",      "Helicopter",    "MammothTank",   "Turret"};

void BM_HeavyUnits(benchmark::State& state) {
    const int units = int(state.range(0));
    Log::SetStderrLevel(LogLevel::Error);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "korvex-bench-heavy-units";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    World::Reset();
    Time::Reset();
    SceneData::Reset();
    SceneManager::Reset();
    KeyValueStore::Reset();
    Application::Reset();
    Storage::SetDataFolder(folder);
    {
        auto run = std::make_unique<Run>();
        std::string globals = BuiltinData::ReadText(Data::kGlobalsFile);
        if (const size_t at = globals.find("\nPreloader true\n"); at != std::string::npos)
            globals.replace(at, 16, "\nPreloader false\n");
        Storage::WriteFileAtomic(folder / Data::kGlobalsFile, globals);
        KeyValueStore::Instance().SetFloat("fake_loading_time_factor", 0.0f);
        Scripts::runState()->scriptedConsent = false;
        StartUpRunner::RunToGame();
        InputSetup::Start({});
        HeadlessMission::Run(1, {}, 1);
        VehicleManager* vehicles = Scripts::vehicleManager();
        if (!Scripts::missions() || !Scripts::missions()->missionInProgress || !vehicles) {
            state.SkipWithError("mission 1 is not running");
            return;
        }
        Scripts::gameData()->godMode = true;
        Scripts::korvex()->characterData.godMode = true;
        const Vec3 hero = Scripts::korvex()->transform()->position();
        Random::Seed(7);
        for (int i = 0; i < units; ++i) {
            // A ring 25 to 45 m round the hero, aircraft above.
            const float a = 2.0f * Math::Pi * float(i) / float(units);
            const float r = 25.0f + 20.0f * float(i % 2);
            const std::string kind = kMix[i % 20];
            const bool flies = kind == "Helicopter" || kind == "Hind" || kind == "Apache" || kind == "F22";
            SpawnData spawn;
            spawn.position = hero + Vec3(r * std::cos(a), flies ? 30.0f : 0.5f, r * std::sin(a));
            if (Vehicle* v = vehicles->AddVehicle(kind, VehicleManager::CONTROLLER::AI, spawn, false)) {
                v->SetVehicleActive(true);
                // Their own blasts must not thin the load as the benchmark runs.
                v->vehicleData.health = 1e9f;
            }
        }
        // One frame is one physics step.
        World::SetFrameTime(Time::fixedDeltaTime());
        for (int i = 0; i < 100; ++i) World::RunFrame();  // past lift-off and the first shots
        for (auto _ : state) World::RunFrame();
        state.counters["units"] = float(vehicles->vehicles.size());
        state.counters["running"] = Scripts::missions()->missionInProgress ? 1.0 : 0.0;
        World::Reset();
    }
    Storage::Reset();
    KeyValueStore::Reset();
    std::filesystem::remove_all(folder);
    Log::Reset();
}
BENCHMARK(BM_HeavyUnits)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kx
