// One headless frame of the hero in the city: mission 1 running on the "Game" scene (the city's
// static colliders, the hero, the cameras; the mission's soldiers kept out), the hero walking a
// circle and aiming under a scripted timeline: input, the hero's frame, motor and capsule move,
// animator, aim ray and camera follow.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/bench/BenchGame.h"
#include "characters/CharacterManager.h"
#include "characters/Korvex.h"
#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/InputSetup.h"
#include "core/Scripts.h"
#include "flow/HeadlessMission.h"
#include "flow/Run.h"
#include "flow/StartUpRunner.h"
#include "missions/PickUpManager.h"
#include "missions/SpawnerManager.h"
#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SceneData.h"
#include "platform/SceneManager.h"
#include "platform/Storage.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/animation/Animator.h"
#include "platform/input/InputTimeline.h"
#include "vehicles/VehicleManager.h"

namespace kx {
namespace {

// Out of line so an instruction count can take the measured frames alone
// (valgrind --tool=callgrind --toggle-collect='*HeroFrames*').
[[gnu::noinline]] void HeroFrames(benchmark::State& state) {
    for (auto _ : state) World::RunFrame();
}

void BM_HeroFrame(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Error);
    const std::filesystem::path folder = bench::Folder("hero");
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
        Scripts::runState()->scriptedConsent = false;
        KeyValueStore::Instance().SetFloat("fake_loading_time_factor", 0.0f);
        Animator::InstallHook();
        StartUpRunner::RunToGame();
        InputSetup::Start({});
        HeadlessMission::Run(1, {}, 1);
        // The hero alone in the city: the mission's squads stay home and none of its men remain.
        if (SpawnerManager* spawners = Scripts::spawners()) spawners->SetSpawnersActive(false);
        // Forward at full speed, turning 1 degree a frame: a circle of about 7 m near the spawn point.
        Input::PlayTimeline(
            InputTimeline::Parse("korvex-input 1\nframe 0\naxis Vertical 1\naxis \"Mouse X\" 1\nframe "
                                 "100000000\naxis Vertical 0\n",
                                 "bench"));
        World::RunFrames(120);  // under way
        if (!Scripts::korvex()) state.SkipWithError("no hero");
        // What is not the city's static colliders or the hero goes: soldiers, vehicles, pick-ups and
        // spawners (the whole game's frame is BM_CityFrameIdle's).
        int others = 0;
        auto remove = [&others](GameObject* go) {
            if (!go || go == Scripts::korvex()->gameObject()) return;
            Destroy(go);
            ++others;
        };
        if (CharacterManager* characters = Scripts::characters())
            if (GameObject* holder = characters->characterHolder.get())
                for (Transform* t : holder->transform()->children())
                    if (t->gameObject()->GetComponent<Character>()) remove(t->gameObject());
        if (VehicleManager* vehicles = Scripts::vehicleManager())
            for (const Ref<GameObject>& v : vehicles->vehicles) remove(v.get());
        if (PickUpManager* pickUps = Scripts::pickUps())
            for (const Ref<GameObject>& p : pickUps->pickUps) remove(p.get());
        if (SpawnerManager* spawners = Scripts::spawners())
            for (const Ref<GameObject>& sp : spawners->spawners) remove(sp.get());
        World::RunFrames(2);
        state.counters["removed"] = others;
        HeroFrames(state);
        run.reset();
    }
    World::Reset();
    Input::Reset();
    std::filesystem::remove_all(folder);
    Storage::Reset();
    Log::Reset();
}
BENCHMARK(BM_HeroFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kx
