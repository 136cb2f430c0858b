/*
 * Takes the engine's global state to a known start for benchmarks that play the real game, and
 * clears it again afterwards. Starting and ending both go through the same reset, so neither
 * depends on what ran before, and the caller's pointer carries the run between them. Both must be
 * given the same folder, which is deleted with all its contents at either end.
 */
#include "app/bench/BenchGame.h"

#include "core/InputSetup.h"
#include "core/Scripts.h"
#include "flow/Run.h"
#include "flow/StartUpRunner.h"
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

namespace kx::bench {

void ResetGame(std::unique_ptr<Run>& run, bool again) {
    run.reset();
    World::Reset();
    Time::Reset();
    SceneData::Reset();
    SceneManager::Reset();
    KeyValueStore::Reset();
    Application::Reset();
    Input::Reset();
    Audio::Reset();
    Random::Reset();
    // Made last, so the new run begins on the cleared engine; otherwise the pointer stays null.
    if (again) run = std::make_unique<Run>();
}

void StartGame(std::unique_ptr<Run>& run, const std::filesystem::path& folder) {
    Log::SetStderrLevel(LogLevel::Error);
    ResetGame(run);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Storage::SetDataFolder(folder);
    // Needs the folder above, and must be written before RunToGame starts the game.
    Storage::WriteFileAtomic(folder / Data::kGlobalsFile, GlobalsWithoutLoadingSequence());
    KeyValueStore::Instance().SetFloat("fake_loading_time_factor", 0.0f);
    Scripts::runState()->scriptedConsent = false;
    Random::Seed(1);
    Effects::InstallHook();
    Audio::Open(AudioOutput::Silent);
    StartUpRunner::RunToGame();
    InputSetup::Start({});
}

void EndGame(std::unique_ptr<Run>& run, const std::filesystem::path& folder) {
    ResetGame(run, false);
    std::filesystem::remove_all(folder);
    Storage::Reset();
    Log::Reset();
}

}  // namespace kx::bench
