// The physics goals of the benchmark city measured again on the real "Game" scene (the generated
// city with its landmarks): the same mix of 100 000 rays from its streets, and 250 walking capsules
// for one physics step per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/bench/BenchGame.h"
#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/GameLayers.h"
#include "core/Loader.h"
#include "core/TextLoader.h"
#include "flow/Run.h"
#include "platform/CharacterController.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/SceneData.h"
#include "platform/Storage.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace {

using namespace kx;

// The real city's grid: 8 blocks of 40 m with 10 m streets between them and round the edge.
constexpr int kBlocks = 8;
// The pitch is one 40 m block plus one 10 m street. Eight pitches and the closing street span 410
// m, so the city reaches 205 m either way from the origin.
constexpr float kPitch = 50.0f, kStreet = 10.0f, kHalf = 205.0f;
constexpr int kRays = 100000, kCharacters = 250;
constexpr float kDt = 0.02f;

// Valid for 0 to kBlocks inclusive, as eight blocks have nine streets: index 0 gives -205 + 5 =
// -200 and index 8 gives 200.
float StreetCentre(int i) {
    return -kHalf + kStreet * 0.5f + float(i) * kPitch;
}

// Picks a street, then a coin toss decides which axis it runs along. The 3 m sideways spread stays
// inside the street's 5 m half width. Height is left at 0 for the caller to set.
glm::vec3 StreetPoint(std::mt19937& g) {
    auto u = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(g); };
    const float along = u(-kHalf, kHalf);
    const float across = StreetCentre(std::uniform_int_distribution<int>(0, kBlocks)(g)) + u(-3, 3);
    return std::uniform_int_distribution<int>(0, 1)(g) ? glm::vec3(along, 0, across)
                                                       : glm::vec3(across, 0, along);
}

// The scene as a run loads it: the run's shared data, then the level the scene's driver makes.
std::unique_ptr<Run> LoadGameScene() {
    World::Reset();
    Physics::Reset();
    Time::Reset();
    // Its own persistent folder (the scene's PlayerPrefManager writes one), the built-in templates.
    const std::filesystem::path folder = bench::Folder("scene");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Storage::SetDataFolder(folder);
    Loader::Install();
    // The run has to exist before the shared text is read, since that text is loaded into the
    // run's own data.
    auto run = std::make_unique<Run>();
    TextLoader::LoadText(BuiltinData::ReadText(Data::kSharedFile), *run->data.Shared);
    run->StartLanguages();          // the scene's interface shows texts
    GameObject::Create("StartUp");  // as in a run, so the level driver stays
    SceneData::Instantiate(*SceneData::Load(BuiltinData::Folder() / "Scenes/Game.json", "Scenes/Game.json"));
    // The physics step equals the frame time passed to RunFrame, which is what gives one step per
    // frame.
    Time::SetFixedDeltaTime(kDt);
    for (int i = 0; i < 10; ++i) World::RunFrame(kDt);
    // The caller owns the run and keeps it until the scene is unloaded.
    return run;
}

void Unload() {
    World::Reset();
    Physics::Reset();
    SceneData::Reset();
}

void BM_RaycastGameScene(benchmark::State& state) {
    auto run = LoadGameScene();
    // A fixed seed, so repeated runs cast the same rays and their times can be compared.
    std::mt19937 rng(7);
    auto u = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    struct Ray {
        glm::vec3 origin, dir;
        float length;
    };
    std::vector<Ray> rays;
    for (int i = 0; i < kRays; ++i) {  // probes, ground rays and aim rays, as on the benchmark city
        glm::vec3 o = StreetPoint(rng);
        // The first number picks the sort of ray: about 60% short probes, 30% straight down and
        // 10% long aim rays. The second is a heading anywhere in the full circle, in radians.
        const float kind = u(0, 1), a = u(0, 6.283f);
        if (kind < 0.6f) {
            o.y = u(0.3f, 1.8f);
            rays.push_back(
                {o, glm::normalize(glm::vec3(std::cos(a), u(-0.2f, 0.2f), std::sin(a))), u(1, 10)});
        } else if (kind < 0.9f) {
            o.y = u(0.5f, 3.0f);
            rays.push_back({o, {0, -1, 0}, 10});
        } else {
            o.y = u(1.2f, 1.8f);
            rays.push_back({o, glm::normalize(glm::vec3(std::cos(a), u(-0.3f, 0.15f), std::sin(a))), 500});
        }
    }
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        RaycastHit h;
        for (const Ray& r : rays)
            hits += Physics::Raycast(r.origin, r.dir, &h, r.length, GameLayers::kAimMask);
        benchmark::DoNotOptimize(hits);
    }
    // Inverted rate, so it reads as time per ray: an iteration of 50 ms over 100000 rays shows 500
    // ns.
    state.counters["per_ray"] = benchmark::Counter(
        kRays, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["hit_share"] = double(hits) / kRays;
    state.counters["objects"] = double(World::ObjectCount());
    Unload();
    run.reset();
}
BENCHMARK(BM_RaycastGameScene)->Unit(benchmark::kMillisecond);

// Walks one street back and forth under simple gravity. The controller must be assigned before the
// first physics step, as it is used without a null check.
class StreetWalker : public Behaviour {
public:
    Vec3 walk{0.0f};
    float fall = 0.0f;
    CharacterController* cc = nullptr;
    void FixedUpdate() override {
        const Vec3 p = transform()->position();
        // Turns only while still heading outwards. A walker at 205.1 flips once and then keeps its
        // new direction, although the next step may still find it beyond the edge.
        if ((walk.x > 0 && p.x > kHalf) || (walk.x < 0 && p.x < -kHalf)) walk.x = -walk.x;
        if ((walk.z > 0 && p.z > kHalf) || (walk.z < 0 && p.z < -kHalf)) walk.z = -walk.z;
        Vec3 d = walk * Time::deltaTime();
        if (cc->isGrounded()) {
            fall = 0;
            // Presses down by at least 0.3 m to keep contact with the ground. At 6 m/s a step
            // covers only 0.12 m, so the minimum applies.
            d.y = -std::max(0.3f, glm::length(d));
        } else {
            // Speeds up by 10 m/s each second, down to -20 m/s at most. The first step in the air
            // gives -0.2 m/s, a drop of 4 mm.
            fall = std::max(fall - 10.0f * Time::deltaTime(), -20.0f);
            d.y = fall * Time::deltaTime();
        }
        cc->Move(d);
    }
};

void BM_CharactersMoveGameScene(benchmark::State& state) {
    auto run = LoadGameScene();
    std::mt19937 rng(20261223);
    auto u = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    for (int i = 0; i < kCharacters; ++i) {
        const float across = StreetCentre(std::uniform_int_distribution<int>(0, kBlocks)(rng)) + u(-3, 3);
        // Starts within 184.5 m of the middle, short of the 205 m edge where walkers turn.
        const float along = u(-kHalf * 0.9f, kHalf * 0.9f);
        const bool alongX = std::uniform_int_distribution<int>(0, 1)(rng);
        GameObject* g = GameObject::Create("Walker");
        g->SetLayer(GameLayers::Enemies);
        g->transform()->SetPosition(alongX ? Vec3(along, 0.1f, across) : Vec3(across, 0.1f, along));
        auto* cc = g->AddComponent<CharacterController>();
        // Half the height above the origin, so the capsule's foot sits at the object's position,
        // 0.1 m up at the start.
        cc->center = {0, 0.9f, 0};
        cc->height = 1.8f;
        cc->radius = 0.4f;
        cc->Apply();
        auto* w = g->AddComponent<StreetWalker>();
        w->cc = cc;
        const float speed = u(1.5f, 6.0f) * (std::uniform_int_distribution<int>(0, 1)(rng) ? 1.0f : -1.0f);
        // Moves along its own street only, so the sideways offset chosen above keeps it between
        // the blocks.
        w->walk = alongX ? Vec3(speed, 0, 0) : Vec3(0, 0, speed);
    }
    // Untimed frames to land in: a 0.1 m fall takes seven steps.
    for (int i = 0; i < 10; ++i) World::RunFrame(kDt);
    for (auto _ : state) World::RunFrame(kDt);
    // The whole frame's time shared among the walkers, not the cost of Move alone: 2 ms would show
    // as 8 us each.
    state.counters["per_character"] = benchmark::Counter(
        kCharacters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Unload();
    run.reset();
}
BENCHMARK(BM_CharactersMoveGameScene)->Unit(benchmark::kMicrosecond);

}  // namespace
