// From an empty persistent folder to mission 1 running, headless: the start-up scenes read and bind
// the data, the "Game" scene (the whole city) is built, and the mission is set up and started. The
// timed loading bar and the loading sequence are set to zero, so only work is measured.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/bench/BenchGame.h"
#include "core/AdConsent.h"
#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/InputSetup.h"
#include "core/Loader.h"
#include "core/PoolManager.h"
#include "core/Scripts.h"
#include "flow/HeadlessMission.h"
#include "flow/Run.h"
#include "flow/StartUpRunner.h"
#include "missions/MissionManager.h"
#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SceneData.h"
#include "platform/SceneManager.h"
#include "platform/Storage.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace kx {
namespace {

// A new run on a clean engine; the last run's game state goes with its run.
void ResetGame(std::unique_ptr<Run>& run) {
    run.reset();
    World::Reset();
    Time::Reset();
    SceneData::Reset();  // every iteration parses the scenes again
    SceneManager::Reset();
    KeyValueStore::Reset();
    Input::Reset();
    Application::Reset();
    run = std::make_unique<Run>();
}

void BM_StartToMission(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Error);
    const std::filesystem::path folder = bench::Folder("start");
    const std::string globals = bench::GlobalsWithoutLoadingSequence();
    std::unique_ptr<Run> run;
    for (auto _ : state) {
        state.PauseTiming();
        ResetGame(run);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Storage::SetDataFolder(folder);
        Storage::WriteFileAtomic(folder / Data::kGlobalsFile, globals);
        KeyValueStore::Instance().SetFloat("fake_loading_time_factor", 0.0f);
        Scripts::runState()->scriptedConsent = false;
        state.ResumeTiming();

        StartUpRunner::RunToGame();
        // As the game does once "Game" runs: the cameras read the mouse through the bindings.
        state.PauseTiming();
        InputSetup::Start({});
        state.ResumeTiming();
        const auto outcome = HeadlessMission::Run(1, {}, 1);
        if (outcome.result != MissionManager::Result::None || !Scripts::missions()->missionInProgress)
            state.SkipWithError("mission 1 is not running");
    }
    ResetGame(run);
    run.reset();
    std::filesystem::remove_all(folder);
    Storage::Reset();
    Log::Reset();
}
BENCHMARK(BM_StartToMission)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kx
