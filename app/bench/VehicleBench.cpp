// The city's AI vehicles at work, headless: one iteration is one physics step of the real city (a
// frame of 0.02 s: every phase but drawing) with mission 11 under way, its traffic and units topped
// up to N computer-driven vehicles round the hero's block (cars, tanks, a helicopter, turrets),
// and the hero in god mode among them.
// "per_vehicle" is the whole step divided by N; the N = 0 run is the city alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "app/bench/BenchGame.h"
#include "characters/Korvex.h"
#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/InputSetup.h"
#include "core/Scripts.h"
#include "flow/LaunchMission.h"
#include "flow/Run.h"
#include "flow/StartUpRunner.h"
#include "missions/MissionManager.h"
#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SceneData.h"
#include "platform/SceneManager.h"
#include "platform/Storage.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/audio/Audio.h"
#include "platform/render/Effects.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleManager.h"

namespace kx {
namespace {

constexpr int kMission = 11;
constexpr float kStep = 0.02f;

std::filesystem::path Folder() {
    return bench::Folder("vehicles");
}

// The live AI-seated vehicles.
int Driving() {
    int n = 0;
    if (VehicleManager* vehicles = Scripts::vehicleManager())
        for (const Ref<GameObject>& v : vehicles->vehicles)
            if (const Vehicle* vehicle = v ? v->GetComponent<Vehicle>() : nullptr)
                n += vehicle->controller && vehicle->controller->type == "AI" ? 1 : 0;
    return n;
}

bool Start(benchmark::State& state, std::unique_ptr<Run>& run, int wanted) {
    bench::StartGame(run, Folder());
    if (wanted == 0) Scripts::gameData()->createVehicles = false;
    LaunchMission(kMission);
    World::RunFrames(60);
    MissionManager* missions = Scripts::missions();
    if (!missions || !missions->missionInProgress) {
        state.SkipWithError("the mission is not running");
        return false;
    }
    if (Korvex* hero = Scripts::korvex()) hero->characterData.godMode = true;
    // Topped up in the block's lanes, a little further out than the traffic.
    GameObject* traffic = missions->content.missionTraffic.get();
    VehicleManager* vehicles = Scripts::vehicleManager();
    // Cars in traffic among tanks, helicopters and turrets: the mix of a mission with units.
    const char* kinds[] = {"TrafficSedan",  "Tank",       "TrafficTaxi",      "Turret",
                           "TrafficVan",    "Helicopter", "TrafficHatchback", "MissileTurret",
                           "TrafficPolice", "MammothTank"};
    constexpr int kKinds = int(std::size(kinds));
    for (int k = 0; wanted > 0 && Driving() < wanted && traffic && vehicles; ++k) {
        const Vec3 centre = traffic->transform()->position();
        const float half = 33.0f;
        const float along = -20.0f + 10.0f * float(k / 4 % 5);
        const int side = k % 4;
        const Vec3 offsets[] = {Vec3(along, 0, -half), Vec3(half, 0, along), Vec3(-along, 0, half),
                                Vec3(-half, 0, -along)};
        const float yaws[] = {90.0f, 0.0f, 270.0f, 180.0f};
        const std::string kind = kinds[k % kKinds];
        const float lift = kind == "Helicopter" ? 30.0f : 0.3f;  // the helicopter hovers above
        SpawnData spawn{.gameObject = traffic,
                        .position = centre + offsets[side] + Vec3(0.0f, lift, 0.0f),
                        .offset = Vec3(0.0f),
                        .rotation = Math::Euler(Vec3(0.0f, yaws[side], 0.0f))};
        if (Vehicle* v = vehicles->AddVehicle(kind, VehicleManager::CONTROLLER::AI, spawn))
            v->SetVehicleActive(true);
    }
    World::SetFrameTime(kStep);
    World::RunFrames(100);  // under way
    return true;
}

void BM_TrafficAndUnits(benchmark::State& state) {
    const int wanted = int(state.range(0));
    std::unique_ptr<Run> run;
    if (!Start(state, run, wanted)) return bench::EndGame(run, Folder());
    const int driving = Driving();
    for (auto _ : state) World::RunFrame();
    state.counters["vehicles"] = double(driving);
    // Those still driving at the end: the soldiers' fire wrecks some, whose debris then flies.
    state.counters["left"] = double(Driving());
    if (driving > 0)
        // Seconds of one step per vehicle (printed with its SI prefix: "5u" is 5 µs).
        state.counters["per_vehicle"] =
            benchmark::Counter(double(state.iterations()) * double(driving),
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    bench::EndGame(run, Folder());
}
BENCHMARK(BM_TrafficAndUnits)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kx
