// One frame of animation for a crowd: 100 figures of 20 animated nodes (the hero's template and
// controller, arms on the weapon layer), half of them cross-fading between two gaits. One iteration
// is the animation phase's work: advance, sample, blend, write the poses.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/bench/BenchGame.h"
#include "core/Loader.h"
#include "platform/GameObject.h"
#include "platform/SceneData.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/animation/AnimationLibrary.h"
#include "platform/animation/Animator.h"

namespace kx {
namespace {

void BM_Animators(benchmark::State& state) {
    World::Reset();
    SceneData::Reset();
    AnimationLibrary::Reset();
    // The figure's look reads the key-value store: a persistent folder of the benchmark's own.
    const std::filesystem::path folder = bench::Folder("animation");
    std::filesystem::create_directories(folder);
    KeyValueStore::Reset();
    Storage::SetDataFolder(folder);
    Loader::Install();
    constexpr int kFigures = 100;
    for (int i = 0; i < kFigures; ++i) {
        GameObject* g = Loader::Instantiate("Korvex/Korvex_Prefab");
        if (!g) return state.SkipWithError("no Korvex/Korvex_Prefab template");
        g->transform()->SetPosition(Vec3(float(i % 10) * 2.0f, 0, float(i / 10) * 2.0f));
        auto* a = g->GetComponent<Animator>();
        a->SetFloat("Vertical", 0.3f);
        a->SetBool("Magnum", true);
        a->Play("Run", 0, float(i) * 0.037f);  // out of step with each other
        // Every second figure stays in a fade for the whole run.
        if (i % 2) a->CrossFade("Walk", 1e6f, 0);
    }
    Animator::StepAll(World::FrameTime());
    int fading = 0;
    for (Animator* a : Animator::All()) fading += a->IsInTransition(0);
    for (auto _ : state) Animator::StepAll(World::FrameTime());
    state.counters["fading"] = fading;
    state.SetItemsProcessed(state.iterations() * kFigures);
    World::Reset();
    AnimationLibrary::Reset();
    KeyValueStore::Reset();
    Storage::Reset();
}
BENCHMARK(BM_Animators)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kx
