// The frame paths of the running game on the whole city, headless: one frame of mission 1 in
// progress (every phase but drawing), and the draw lists of the full-city view without GL. Both
// report the heap allocations of one iteration.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/bench/BenchGame.h"
#include "core/BuiltinData.h"
#include "core/Data.h"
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
#include "platform/render/Camera.h"
#include "platform/render/Effects.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderList.h"
#include "tests/AllocationCounter.h"

namespace kx {
namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = bench::Folder("city");
    return folder;
}

// As the headless game starts mission 1 (no loading sequence), then 120 frames of it.
bool StartMissionOne(benchmark::State& state, std::unique_ptr<Run>& run) {
    bench::StartGame(run, Folder());
    LaunchMission(1);
    World::RunFrames(120);
    if (!Scripts::missions() || !Scripts::missions()->missionInProgress) {
        state.SkipWithError("mission 1 is not running after 120 frames");
        return false;
    }
    return true;
}

void BM_CityFrameIdle(benchmark::State& state) {
    std::unique_ptr<Run> run;
    if (!StartMissionOne(state, run)) return bench::EndGame(run, Folder());
    uint64_t allocations = 0;
    {
        const test::AllocationScope counted;
        for (auto _ : state) World::RunFrame();
        allocations = counted.count();
    }
    state.counters["allocs"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
    state.counters["objects"] = double(World::ObjectCount());
    state.counters["behaviours"] = double(World::Stats().behaviours);
    state.counters["routines"] = double(World::Stats().routines);
    bench::EndGame(run, Folder());
}
BENCHMARK(BM_CityFrameIdle)->Unit(benchmark::kMicrosecond);

// The view BM_RenderCity draws, with the sun's shadow pass (whose casters are the view's opaque
// items that cast shadows).
void BM_RenderListCity(benchmark::State& state) {
    std::unique_ptr<Run> run;
    if (!StartMissionOne(state, run)) return bench::EndGame(run, Folder());
    Materials::SetDataFolder(BuiltinData::Folder());
    GameObject* sun = GameObject::Create("SunLight");
    sun->transform()->SetEulerAngles({50, -60, 0});
    sun->AddComponent<Light>();
    GameObject* view = GameObject::Create("CityView");
    view->transform()->SetPosition({-150, 60, -170});
    view->transform()->SetEulerAngles({18, 41, 0});
    Camera* cam = view->AddComponent<Camera>();
    World::RunFrame();  // the new objects join
    const float aspect = 1280.0f / 720.0f;
    RenderList list;
    list.Gather(*cam, aspect);  // materials read once
    size_t casters = 0;
    const test::AllocationScope counted;
    for (auto _ : state) {
        list.Gather(*cam, aspect);
        const Mat4 shadow = ShadowViewProjection(*cam, Light::Sun()->transform()->forward(), aspect);
        benchmark::DoNotOptimize(shadow);
        casters = 0;
        for (const DrawItem& item : list.opaque) casters += item.castShadows;
        benchmark::DoNotOptimize(casters);
    }
    state.counters["allocs"] =
        benchmark::Counter(double(counted.count()), benchmark::Counter::kAvgIterations);
    state.counters["opaque"] = double(list.opaque.size());
    state.counters["transparent"] = double(list.transparent.size());
    state.counters["casters"] = double(casters);
    state.counters["culled"] = double(list.culled);
    bench::EndGame(run, Folder());
}
BENCHMARK(BM_RenderListCity)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kx
