// The engine core's per-frame costs: behaviours in the frame loop, handles, transforms, routines.
#include <benchmark/benchmark.h>

#include "platform/Random.h"
#include "platform/World.h"

namespace kx {
namespace {

class Spinner : public Behaviour {
public:
    void Update() override { transform()->Rotate(Vec3(0, 1, 0)); }
};
class Idle : public Behaviour {};  // overrides no frame callback

// A frame of n behaviours that each turn their object.
void BM_FrameUpdatingBehaviours(benchmark::State& state) {
    World::Reset();
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("s")->AddComponent<Spinner>();
    World::RunFrame();
    for (auto _ : state) World::RunFrame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    World::Reset();
}
BENCHMARK(BM_FrameUpdatingBehaviours)->Arg(1000)->Arg(10000);

// Behaviours without frame callbacks should cost (almost) nothing per frame.
void BM_FrameIdleBehaviours(benchmark::State& state) {
    World::Reset();
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("i")->AddComponent<Idle>();
    World::RunFrames(2);
    for (auto _ : state) World::RunFrame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    World::Reset();
}
BENCHMARK(BM_FrameIdleBehaviours)->Arg(10000);

// What the physics layer does every step: poll the world version of many colliders.
void BM_PollWorldVersions(benchmark::State& state) {
    World::Reset();
    std::vector<Transform*> ts;
    GameObject* root = GameObject::Create("root");
    for (int i = 0; i < 5000; ++i) ts.push_back(GameObject::Create("c", root)->transform());
    std::vector<uint64_t> seen(ts.size());
    for (auto _ : state) {
        size_t moved = 0;
        for (size_t i = 0; i < ts.size(); ++i)
            if (ts[i]->worldVersion() != seen[i]) {
                seen[i] = ts[i]->worldVersion();
                ++moved;
            }
        benchmark::DoNotOptimize(moved);
    }
    state.SetItemsProcessed(state.iterations() * ts.size());
    World::Reset();
}
BENCHMARK(BM_PollWorldVersions);

void BM_RefCopyAndTest(benchmark::State& state) {
    World::Reset();
    Ref<GameObject> a(GameObject::Create("a"));
    for (auto _ : state) {
        Ref<GameObject> b = a;
        benchmark::DoNotOptimize(bool(b));
    }
    World::Reset();
}
BENCHMARK(BM_RefCopyAndTest);

// World position of a leaf 8 levels deep after its root moved (the lazy chain recomputes).
void BM_DeepWorldPosition(benchmark::State& state) {
    World::Reset();
    Transform* root = GameObject::Create("r")->transform();
    Transform* t = root;
    for (int i = 0; i < 8; ++i) {
        t = GameObject::Create("n", t)->transform();
        t->SetLocalPosition(Vec3(0, 0, 1));
    }
    float x = 0;
    for (auto _ : state) {
        root->SetPosition(Vec3(x += 0.001f, 0, 0));
        benchmark::DoNotOptimize(t->position());
    }
    World::Reset();
}
BENCHMARK(BM_DeepWorldPosition);

void BM_RoutinesWaitingFrames(benchmark::State& state) {
    World::Reset();
    auto* host = GameObject::Create("h")->AddComponent<Idle>();
    for (int i = 0; i < state.range(0); ++i)
        host->StartRoutine([]() -> Routine {
            for (;;) co_await WaitFrames(1);
        }());
    for (auto _ : state) World::RunFrame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    World::Reset();
}
BENCHMARK(BM_RoutinesWaitingFrames)->Arg(1000);

// Create an object with a behaviour and destroy it at the end of the frame (projectiles, effects).
void BM_CreateDestroy(benchmark::State& state) {
    World::Reset();
    for (int i = 0; i < 2000; ++i) GameObject::Create("bystander");
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            GameObject* g = GameObject::Create("shot");
            g->AddComponent<Spinner>();
            Destroy(g);
        }
        World::RunFrame();
    }
    state.SetItemsProcessed(state.iterations() * 100);
    World::Reset();
}
BENCHMARK(BM_CreateDestroy);

}  // namespace
}  // namespace kx
