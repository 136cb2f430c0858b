// From an empty persistent folder to mission 1 running, headless: the start-up reads and binds the
// data, the "Game" scene (the whole city) is built and the mission is set up and started.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "core/UserData.h"
#include "missions/MissionManager.h"
#include "platform/SceneData.h"
#include "platform/SceneManager.h"
#include "platform/Storage.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace kx {
namespace {

void ResetGame() {
    World::Reset();
    Time::Reset();
    SceneManager::Reset();
    SceneData::ClearCache();  // every iteration parses the scene again
    KeyValueStore::Reset();
    MissionManager::Reset();
    Scripts::Reset();
    GameData::Reset();
    Data::Reset();
}

void BM_StartToMission(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "korvex-bench-start";
    for (auto _ : state) {
        state.PauseTiming();
        ResetGame();
        std::filesystem::remove_all(folder);
        Storage::SetDataFolder(folder);
        state.ResumeTiming();

        std::filesystem::create_directories(folder);
        Data::Initialize(BuiltinData::ReadOrCreateGlobals(), BuiltinData::ReadText(Data::kSharedFile));
        if (Data::loadUserData) {
            UserData::Load();
            MissionManager::LoadMissionProgress(GameData::missionProgress);
        }
        Scripts::Initialize();
        GameData::Start();
        SceneManager::SetSceneFolder(BuiltinData::Folder() / "Scenes");
        SceneManager::LoadSceneNow("Game");
        MissionManager::SetupMission(1);
        MissionManager::StartMission();
        World::RunFrame();
        benchmark::DoNotOptimize(MissionManager::missionData->time);
    }
    ResetGame();
    std::filesystem::remove_all(folder);
    Storage::Reset();
}
BENCHMARK(BM_StartToMission)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kx
