// One frame of the whole city at 1280 x 720: the scene walk, culling, the sun's shadow map and the
// instanced draws, on whatever GL the machine has (SDL's offscreen driver and Mesa's software
// renderer when there is no display). Reports the draw calls and triangles per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/GameLayers.h"
#include "core/TextLoader.h"
#include "flow/Run.h"
#include "flow/StartUpCode.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Window.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/PointLights.h"
#include "presentation/AmbientManager.h"

namespace {

// Arg 2 draws the city at night instead: the ambience of "Level4", its street lamps lit.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_RenderCity(benchmark::State& state) {
    using namespace kx;
    const bool night = state.range(0) == 2;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    World::Reset();
    // The run's shared data holds the ambient styles the scene's light is set from.
    auto run = std::make_unique<Run>();
    TextLoader::LoadText(BuiltinData::ReadText(Data::kSharedFile), *run->data.Shared);
    run->StartLanguages();  // the scene's interface shows texts
    const std::filesystem::path data = std::filesystem::path(KORVEX_SOURCE_DIR) / "data";
    Materials::SetDataFolder(data);
    SceneManager::SetSceneFolder(data / "Scenes");
    auto window = std::make_unique<Window>();
    WindowOptions options;
    options.vsync = false;
    std::string error;
    if (window->Open(options, error) != Window::Status::Open) return state.SkipWithError(error.c_str());
    // What the start-up scenes leave behind; without it the level sends the game back to them.
    DontDestroyOnLoad(GameObject::Create(std::string(StartUpCode::kObjectName)));
    SceneManager::LoadSceneNow("Game");
    if (!SceneManager::failure().empty()) return state.SkipWithError(SceneManager::failure().c_str());
    if (World::ObjectCount() == 0) return state.SkipWithError("the Game scene is empty");
    GameObject* sun = GameObject::Create("SunLight");
    sun->transform()->SetEulerAngles({50, -60, 0});
    sun->AddComponent<Light>();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform()->SetPosition({-150, 60, -170});
    cam->transform()->SetEulerAngles({18, 41, 0});
    // As the game's cameras: everything but the radar's flat copy of the city.
    cam->AddComponent<Camera>()->cullingMask = ~int32_t(GameLayers::Bit(GameLayers::Map));
    window->renderer().shadows = state.range(0) != 0;
    if (night) {
        AmbientManager* ambient = Scripts::ambient();
        if (!ambient) return state.SkipWithError("the Game scene made no level");
        ambient->SetAmbientStyle("Level4");
    }
    // Textures and meshes uploaded once, and the menu's fade-in from black (0.6 s) over: the city's
    // frame is timed, not a black screen blended over it.
    for (int i = 0; i < 3; ++i) window->Frame(0.25f);
    // The level's own game camera stands where this one does: left on, every frame would draw the
    // city twice, which no game frame does.
    std::vector<Camera*> cameras;
    Camera::AllByDepth(cameras);
    for (Camera* other : cameras)
        if (other->gameObject() != cam && !other->targetTexture) other->gameObject()->SetActive(false);
    // The software rasteriser's own threads do most of the work: their CPU time is counted too,
    // which a loaded machine disturbs less than the wall time.
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        window->Frame(World::FrameTime());
        window->Screenshot();  // waits for the GPU, so the frame's whole cost is timed
    }
    state.counters["process_cpu_ms"] =
        benchmark::Counter((ProcessCpuSeconds() - cpuBefore) * 1000.0 / double(state.iterations()));
    const RenderStats& s = window->renderer().stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["drawn"] = s.itemsDrawn;
    state.counters["cameras"] = s.cameras;
    state.counters["occluded"] = s.itemsOccluded;
    state.counters["objects"] = double(World::ObjectCount());
    state.counters["point_lights"] = double(PointLightSet::kMax);
    window.reset();
    run.reset();
    World::Reset();
    SceneManager::Reset();
    Materials::Reset();
    RenderSettings::Reset();
}
BENCHMARK(BM_RenderCity)
    ->ArgName("shadows")
    ->Arg(1)
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    // The main thread only waits for the rasteriser's threads: its CPU time would pick hundreds of
    // iterations.
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace
