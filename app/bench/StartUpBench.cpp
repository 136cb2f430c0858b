// From an empty persistent folder to the "Game" scene running, headless: the preloading scene, the
// reading of the settings and shared data, the saved record, "Loading" and the city.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <filesystem>

#include "core/AdConsent.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "flow/Run.h"
#include "flow/StartUpRunner.h"
#include "missions/MissionManager.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/SceneData.h"
#include "platform/SceneManager.h"
#include "platform/Storage.h"
#include "platform/World.h"

namespace kx {
namespace {

// A new run on a clean engine; the last run's game state goes with its run.
void ResetAll(std::unique_ptr<Run>& run) {
    run.reset();
    World::Reset();
    SceneData::Reset();
    SceneManager::Reset();
    KeyValueStore::Reset();
    Application::Reset();
    run = std::make_unique<Run>();
}

// The timed bar and the loading sequence take no time here, so what is measured is the work.
void BM_StartToGame(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvex-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const std::filesystem::path root = pattern;
    // As the game: its own notes go to the log, only warnings and errors to stderr.
    Log::SetStderrLevel(LogLevel::Warning);
    int attempt = 0;
    std::unique_ptr<Run> run;
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetAll(run);
        const std::filesystem::path folder = root / std::to_string(attempt++);
        Storage::SetDataFolder(folder);
        Scripts::runState()->scriptedConsent = false;
        // Before each scene's first frame: no bar time, no loading sequence.
        SceneManager::AddLoadedHook([](std::string_view scene) {
            if (scene == "Preload") KeyValueStore::Instance().SetFloat("fake_loading_time_factor", 0.0f);
            if (scene == "Loading") Scripts::data()->preloader = false;
        });
        state.ResumeTiming();
        frames = StartUpRunner::RunToGame().frames;
    }
    state.counters["frames"] = double(frames);
    ResetAll(run);
    run.reset();
    std::filesystem::remove_all(root);
    Log::Reset();
}
BENCHMARK(BM_StartToGame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kx
