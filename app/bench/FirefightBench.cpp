// One headless frame (no drawing) of the whole city in mission 1 with 200 bullets in flight (the
// pistol, Magnum, rifle and soldiers' kinds, all flown by the straight bullet behaviour) and 20 area
// damages growing ("Small" sets at street level among the props). What ended in a frame is replaced
// outside the timed region, so every timed frame carries the full load.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/bench/BenchGame.h"
#include "combat/AreaDamageManager.h"
#include "combat/ProjectileManager.h"
#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/InputSetup.h"
#include "core/PoolManager.h"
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

namespace kx {
namespace {

constexpr int kBullets = 200;
constexpr int kAreas = 20;
constexpr const char* kKinds[] = {"AK47", "DesertEagle", "Magnum", "EnemyBullet"};

int InFlight() {
    const ProjectileManager* projectiles = Scripts::projectiles();
    GameObject* holder = projectiles ? projectiles->projectileHolder.get() : nullptr;
    return holder ? holder->transform()->childCount() : 0;
}

// A street point of the city's grid (roads every 50 m from -200 to 200).
Vec3 StreetPoint() {
    const float road = -200.0f + 50.0f * float(Random::Range(0, 9));
    const float along = Random::Range(-190.0f, 190.0f);
    return Random::Value() < 0.5f ? Vec3(road, 1.5f, along) : Vec3(along, 1.5f, road);
}

void TopUp(std::vector<Ref<AreaDamage>>& areas) {
    ProjectileManager& projectiles = *Scripts::projectiles();
    const HitData none;
    int n = 0;
    while (InFlight() < kBullets) {
        const Vec3 from = StreetPoint();
        const Vec2 d = Random::InsideUnitCircle();
        projectiles.AddProjectile(kKinds[n++ % 4], from, Vec3(d.x, 0.0f, d.y), none);
    }
    std::erase_if(areas, [](const Ref<AreaDamage>& a) { return !a || a->done; });
    while (int(areas.size()) < kAreas)
        areas.emplace_back(Scripts::areaDamage()->AddAreaDamage("Small", StreetPoint()));
}

void BM_Firefight(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Error);
    const std::filesystem::path folder = bench::Folder("firefight");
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
        Storage::WriteFileAtomic(folder / Data::kGlobalsFile, bench::GlobalsWithoutLoadingSequence());
        KeyValueStore::Instance().SetFloat("fake_loading_time_factor", 0.0f);
        Scripts::runState()->scriptedConsent = false;
        StartUpRunner::RunToGame();
        // As the game does once "Game" runs: the cameras and the hero read the bindings.
        InputSetup::Start({});
        HeadlessMission::Run(1, {}, 1);
        if (!Scripts::missions() || !Scripts::missions()->missionInProgress) {
            state.SkipWithError("mission 1 is not running");
            return;
        }
        // Room for the whole load in the bullets' pool.
        Scripts::pools()->CreatePool("Projectiles/", "DefaultBullet", kBullets + 20);
        Random::Seed(13);
        std::vector<Ref<AreaDamage>> areas;
        TopUp(areas);
        for (int i = 0; i < 30; ++i) {  // past the first breakages
            World::RunFrame();
            TopUp(areas);
        }
        for (auto _ : state) {
            state.PauseTiming();
            TopUp(areas);
            state.ResumeTiming();
            World::RunFrame();
        }
        state.counters["inFlight"] = InFlight();
        World::Reset();
    }
    Storage::Reset();
    KeyValueStore::Reset();
    std::filesystem::remove_all(folder);
    Log::Reset();
}
BENCHMARK(BM_Firefight)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kx
