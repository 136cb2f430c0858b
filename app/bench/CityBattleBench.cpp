// One headless frame (no drawing) of mission 1 in the city with the hero in god mode and 60
// soldiers, 15 of each kind, in their attack state in a ring 4 to 8.5 m round him: every soldier
// turns to him, casts its aim ray, fires its gun, and its bullets hit him or a comrade. The
// soldiers are in god mode too, so friendly fire never thins the crowd and every timed frame
// carries the full load. Twenty pick-ups lie about 12 m off and mission 1's spawners are on.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <numbers>
#include <string>

#include "app/bench/BenchGame.h"
#include "characters/CharacterEnemyInput.h"
#include "characters/CharacterManager.h"
#include "characters/Enemy.h"
#include "characters/Korvex.h"
#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/GameLayers.h"
#include "core/InputSetup.h"
#include "core/PoolManager.h"
#include "core/Scripts.h"
#include "flow/HeadlessMission.h"
#include "flow/Run.h"
#include "flow/StartUpRunner.h"
#include "missions/MissionManager.h"
#include "missions/PickUpManager.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/SceneData.h"
#include "platform/SceneManager.h"
#include "platform/Storage.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace kx {
namespace {

constexpr int kSoldiers = 60;
constexpr int kPickUps = 20;
constexpr const char* kKinds[] = {"EnemySoldier", "EnemyArmored", "EnemySwat", "EnemySuit"};

// A free street point near the hero: nothing within the capsule's reach, ground below.
bool FreePoint(const Vec3& hero, Vec3& out) {
    for (int tries = 0; tries < 200; ++tries) {
        const float angle = Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
        const float r = Random::Range(4.0f, 8.5f);
        const Vec3 p = hero + Vec3(std::cos(angle) * r, 0.0f, std::sin(angle) * r);
        if (Physics::CheckSphere(p + Vec3(0.0f, 1.1f, 0.0f), 0.6f, GameLayers::kAimMask)) continue;
        RaycastHit ground;
        if (!Physics::Raycast(p + Vec3(0.0f, 1.0f, 0.0f), -Math::Up, &ground, 3.0f, GameLayers::kGroundMask))
            continue;
        out = ground.point;
        return true;
    }
    return false;
}

int Attacking() {
    const CharacterManager* characters = Scripts::characters();
    int n = 0;
    for (Transform* child : characters->characterHolder->transform()->children())
        if (const Enemy* e = child->gameObject()->GetComponent<Enemy>())
            n += e->Input() && e->Input()->state == CharacterEnemyInput::States::ATTACK;
    return n;
}

void BM_CityBattle(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Error);
    const std::filesystem::path folder = bench::Folder("citybattle");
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
        InputSetup::Start({});
        HeadlessMission::Run(1, {}, 1);
        Korvex* hero = Scripts::korvex();
        if (!Scripts::missions() || !Scripts::missions()->missionInProgress || !hero) {
            state.SkipWithError("mission 1 is not running");
            return;
        }
        hero->characterData.godMode = true;
        Scripts::pools()->CreatePool("Projectiles/", "DefaultBullet", 400);
        Random::Seed(17);
        const Vec3 centre = hero->transform()->position();
        for (int i = 0; i < kSoldiers; ++i) {
            Vec3 at;
            if (!FreePoint(centre, at)) {
                state.SkipWithError("no room for the soldiers round the hero");
                return;
            }
            SpawnData spawn;
            spawn.position = at;
            Scripts::characters()->AddCharacter(kKinds[i % 4], CONTROLLER::AI, spawn);
        }
        for (Transform* child : Scripts::characters()->characterHolder->transform()->children())
            if (Enemy* e = child->gameObject()->GetComponent<Enemy>()) {
                e->characterData.godMode = true;
                e->Input()->state = CharacterEnemyInput::States::ATTACK;
            }
        // Pick-ups lying about beyond the hero's reach: each turns to the camera and checks him
        // every frame. The mission's own spawners are on too.
        for (int i = 0; i < kPickUps; ++i) {
            const float angle = 2.0f * std::numbers::pi_v<float> * float(i) / float(kPickUps);
            Scripts::pickUps()->AddPickUp("CashBig",
                                          centre + Vec3(std::cos(angle), 0.0f, std::sin(angle)) * 12.0f);
        }
        for (int i = 0; i < 60; ++i) World::RunFrame();  // past the first volleys
        for (auto _ : state) World::RunFrame();
        state.counters["attacking"] = Attacking();
        state.counters["pickUps"] = double(Scripts::pickUps()->pickUps.size());
        World::Reset();
    }
    Storage::Reset();
    KeyValueStore::Reset();
    std::filesystem::remove_all(folder);
    Log::Reset();
}
BENCHMARK(BM_CityBattle)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kx
