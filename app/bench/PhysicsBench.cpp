// Physics in a benchmark city: 2 000 static boxes (buildings and props) on a street grid about
// 400 m across, 200 rigid bodies at rest, and 250 walking capsule controllers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include "core/GameLayers.h"
#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace kx {
namespace {

constexpr int kBlocks = 10;       // per side
constexpr float kBlock = 28.0f;   // block edge, metres
constexpr float kStreet = 12.0f;  // street width
constexpr float kPitch = kBlock + kStreet;
constexpr float kHalfCity = kBlocks * kPitch * 0.5f;
constexpr int kStaticBoxes = 2000;
constexpr int kBodies = 200;
constexpr int kCharacters = 250;
constexpr int kRays = 100000;
constexpr float kDt = 0.02f;

ShapeDesc Box(glm::vec3 size) {
    ShapeDesc s;
    s.type = ShapeType::Box;
    s.size = size;
    return s;
}

// Centre of street number i (0..kBlocks) along one axis.
float StreetCentre(int i) {
    return -kHalfCity + i * kPitch - kStreet * 0.5f + kStreet * 0.5f;
}

struct City {
    PhysicsWorld world;
    std::vector<BodyId> bodies;
    std::vector<ColliderId> characters;
    std::vector<glm::vec3> walk;  // walking velocity per character
    std::vector<float> fall;
    std::mt19937 rng{20261223};

    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    // A point on a street, at ground level.
    glm::vec3 StreetPoint() { return StreetPoint(rng); }
    // A point on a street, at ground level, from the given generator.
    static glm::vec3 StreetPoint(std::mt19937& g) {
        auto u = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(g); };
        const float along = u(-kHalfCity, kHalfCity);
        const float across = StreetCentre(std::uniform_int_distribution<int>(0, kBlocks)(g)) +
                             u(-kStreet * 0.3f, kStreet * 0.3f);
        return std::uniform_int_distribution<int>(0, 1)(g) ? glm::vec3(along, 0, across)
                                                           : glm::vec3(across, 0, along);
    }

    City() {
        world.CreateCollider(Box({2 * kHalfCity + 40, 1, 2 * kHalfCity + 40}),
                             {{0, -0.5f, 0}, glm::quat(1, 0, 0, 0)}, glm::vec3(1), GameLayers::Default,
                             false);
        int made = 1;
        // Buildings: a few per block, filling it.
        const int buildingsPerBlock = 12;
        for (int bx = 0; bx < kBlocks; ++bx)
            for (int bz = 0; bz < kBlocks; ++bz) {
                const glm::vec3 corner(-kHalfCity + bx * kPitch + kStreet * 0.5f, 0,
                                       -kHalfCity + bz * kPitch + kStreet * 0.5f);
                for (int i = 0; i < buildingsPerBlock; ++i) {
                    const float w = Uniform(5, 9), d = Uniform(5, 9), h = Uniform(8, 60);
                    const glm::vec3 c =
                        corner + glm::vec3((i % 4) * 7.0f + 3.5f, h * 0.5f, (i / 4) * 9.0f + 4.5f);
                    world.CreateCollider(Box({w, h, d}), {c, glm::quat(1, 0, 0, 0)}, glm::vec3(1),
                                         GameLayers::Buildings, false);
                    ++made;
                }
            }
        // Props along the pavements: bins, kiosks, barriers, some turned.
        while (made < kStaticBoxes) {
            glm::vec3 p = StreetPoint();
            const glm::vec3 size(Uniform(0.5f, 3), Uniform(0.5f, 2.5f), Uniform(0.5f, 3));
            p.y = size.y * 0.5f;
            const glm::quat q = glm::angleAxis(Uniform(0, 6.283f), glm::vec3(0, 1, 0));
            world.CreateCollider(Box(size), {p, q}, glm::vec3(1),
                                 Pick(3) ? GameLayers::Default : GameLayers::Destructibles, false);
            ++made;
        }
        // Crates at rest, left to fall asleep.
        for (int i = 0; i < kBodies; ++i) {
            glm::vec3 p = StreetPoint();
            p.y = 0.5f + 0.01f;
            const BodyId b = world.CreateBody({p, glm::quat(1, 0, 0, 0)});
            const ColliderId c = world.CreateCollider(Box({1, 1, 1}), {p, glm::quat(1, 0, 0, 0)},
                                                      glm::vec3(1), GameLayers::Destructibles, false);
            world.AttachCollider(c, b, Pose{});
            world.SetMass(b, 20);
            bodies.push_back(b);
        }
        for (int i = 0; i < 300; ++i) world.Step(kDt);
        // Walkers, each along its street.
        ControllerDesc desc;
        desc.center = {0, 0.9f, 0};
        desc.height = 1.8f;
        desc.radius = 0.4f;
        desc.stepOffset = 0.3f;
        for (int i = 0; i < kCharacters; ++i) {
            const float across = StreetCentre(Pick(kBlocks + 1)) + Uniform(-3, 3);
            const float along = Uniform(-kHalfCity * 0.9f, kHalfCity * 0.9f);
            const bool alongX = Pick(2);
            const glm::vec3 p = alongX ? glm::vec3(along, 0.02f, across) : glm::vec3(across, 0.02f, along);
            const float speed = Uniform(1.5f, 6.0f) * (Pick(2) ? 1.0f : -1.0f);
            characters.push_back(
                world.CreateController(desc, {p, glm::quat(1, 0, 0, 0)}, GameLayers::Enemies));
            walk.push_back(alongX ? glm::vec3(speed, 0, 0) : glm::vec3(0, 0, speed));
            fall.push_back(0);
        }
    }

    int Sleeping() {
        int n = 0;
        for (BodyId b : bodies) n += world.IsSleeping(b);
        return n;
    }

    // One physics step: every walker moves as the motor would ask, then the world steps.
    void StepCharacters() {
        for (size_t i = 0; i < characters.size(); ++i) {
            const ColliderId c = characters[i];
            const glm::vec3 p = world.ControllerPosition(c);
            glm::vec3& v = walk[i];
            if ((v.x > 0 && p.x > kHalfCity) || (v.x < 0 && p.x < -kHalfCity)) v.x = -v.x;
            if ((v.z > 0 && p.z > kHalfCity) || (v.z < 0 && p.z < -kHalfCity)) v.z = -v.z;
            glm::vec3 d = v * kDt;
            if (world.ControllerGrounded(c)) {
                fall[i] = 0;
                d.y = -std::max(0.3f, glm::length(d));
            } else {
                fall[i] = std::max(fall[i] - 10.0f * kDt, -20.0f);
                d.y = fall[i] * kDt;
            }
            world.MoveController(c, d, kDt, nullptr);
        }
        world.Step(kDt);
    }
};

City& TheCity() {
    static City city;
    return city;
}

struct Ray {
    glm::vec3 origin, dir;
    float length;
};

std::vector<Ray> GameRays() {
    std::mt19937 rng(7);
    auto u = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    std::vector<Ray> rays;
    rays.reserve(kRays);
    for (int i = 0; i < kRays; ++i) {
        glm::vec3 o = City::StreetPoint(rng);  // the same rays every run
        const float kind = u(0, 1);
        Ray r;
        if (kind < 0.6f) {  // probes: short, roughly level
            o.y = u(0.3f, 1.8f);
            const float a = u(0, 6.283f);
            r = {o, glm::normalize(glm::vec3(std::cos(a), u(-0.2f, 0.2f), std::sin(a))), u(1, 10)};
        } else if (kind < 0.9f) {  // ground rays
            o.y = u(0.5f, 3.0f);
            r = {o, {0, -1, 0}, 10};
        } else {  // aim rays
            o.y = u(1.2f, 1.8f);
            const float a = u(0, 6.283f);
            r = {o, glm::normalize(glm::vec3(std::cos(a), u(-0.3f, 0.15f), std::sin(a))), 500};
        }
        rays.push_back(r);
    }
    return rays;
}

void BM_RaycastCity(benchmark::State& state) {
    City& city = TheCity();
    const std::vector<Ray> rays = GameRays();
    const bool reference = state.range(0) != 0;
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        RaycastHitInfo h;
        for (const Ray& r : rays)
            hits += reference
                        ? city.world.RaycastReference(r.origin, r.dir, r.length, GameLayers::kAimMask, &h)
                        : city.world.Raycast(r.origin, r.dir, r.length, GameLayers::kAimMask, &h);
        benchmark::DoNotOptimize(hits);
    }
    // Seconds per ray (printed with its unit prefix, e.g. 880n = 880 ns).
    state.counters["per_ray"] = benchmark::Counter(
        kRays, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["hit_share"] = double(hits) / kRays;
    if (!reference) {
        // Agreement with Bullet's own ray test for rays that do not start inside something (there
        // the self-hit policy differs on purpose), outside the timed loop. Nearly all differences
        // are Bullet's: its convex ray cast stops centimetres early on grazing rays (its own GJK
        // distance puts those hit points off the collider), while the exact tests do not.
        int outside = 0, disagree = 0;
        RaycastHitInfo a, b;
        for (const Ray& r : rays) {
            if (city.world.CheckSphere(r.origin, 1e-3f, GameLayers::kAimMask)) continue;
            ++outside;
            const bool ha = city.world.Raycast(r.origin, r.dir, r.length, GameLayers::kAimMask, &a);
            const bool hb = city.world.RaycastReference(r.origin, r.dir, r.length, GameLayers::kAimMask, &b);
            disagree +=
                ha != hb || (ha && (a.collider != b.collider || std::fabs(a.distance - b.distance) > 0.05f));
        }
        state.counters["rays_outside"] = outside;
        state.counters["disagree_with_bullet"] = disagree;
    }
    state.counters["sleeping"] = city.Sleeping();
    state.SetLabel(reference ? "Bullet rayTest over everything (reference)" : "static set + query tree");
}
BENCHMARK(BM_RaycastCity)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CharactersMove(benchmark::State& state) {
    City& city = TheCity();
    for (int i = 0; i < 10; ++i) city.StepCharacters();  // settle onto the ground
    for (auto _ : state) city.StepCharacters();
    int grounded = 0;
    for (ColliderId c : city.characters) grounded += city.world.ControllerGrounded(c);
    state.counters["grounded"] = grounded;
    state.counters["per_character"] = benchmark::Counter(
        kCharacters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CharactersMove)->Unit(benchmark::kMicrosecond);

// The same walk on the scene: GameObjects with colliders, crates with rigid bodies, walkers with
// character controllers moved from FixedUpdate; one iteration is one frame of exactly one physics
// step, so it includes the frame loop and the components' syncing around the step.
class Walker : public Behaviour {
public:
    Vec3 walk{0.0f};
    float fall = 0.0f;
    CharacterController* cc = nullptr;
    void FixedUpdate() override {
        const Vec3 p = transform()->position();
        if ((walk.x > 0 && p.x > kHalfCity) || (walk.x < 0 && p.x < -kHalfCity)) walk.x = -walk.x;
        if ((walk.z > 0 && p.z > kHalfCity) || (walk.z < 0 && p.z < -kHalfCity)) walk.z = -walk.z;
        Vec3 d = walk * Time::deltaTime();
        if (cc->isGrounded()) {
            fall = 0;
            d.y = -std::max(0.3f, glm::length(d));
        } else {
            fall = std::max(fall - 10.0f * Time::deltaTime(), -20.0f);
            d.y = fall * Time::deltaTime();
        }
        cc->Move(d);
    }
};

void BuildSceneCity() {
    World::Reset();
    Physics::Reset();
    Time::Reset();
    std::mt19937 rng(20261223);
    auto u = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto street = [&] {
        const float along = u(-kHalfCity, kHalfCity);
        const float across = StreetCentre(pick(kBlocks + 1)) + u(-kStreet * 0.3f, kStreet * 0.3f);
        return pick(2) ? glm::vec3(along, 0, across) : glm::vec3(across, 0, along);
    };
    auto box = [&](Vec3 p, Quat q, Vec3 size, int layer) {
        GameObject* g = GameObject::Create("Box");
        g->SetLayer(layer);
        g->transform()->SetPositionAndRotation(p, q);
        g->AddComponent<BoxCollider>()->SetSize(size);
        return g;
    };
    box({0, -0.5f, 0}, Quat(1, 0, 0, 0), {2 * kHalfCity + 40, 1, 2 * kHalfCity + 40}, GameLayers::Default);
    int made = 1;
    for (int bx = 0; bx < kBlocks; ++bx)
        for (int bz = 0; bz < kBlocks; ++bz) {
            const Vec3 corner(-kHalfCity + bx * kPitch + kStreet * 0.5f, 0,
                              -kHalfCity + bz * kPitch + kStreet * 0.5f);
            for (int i = 0; i < 12; ++i, ++made) {
                const float w = u(5, 9), d = u(5, 9), h = u(8, 60);
                box(corner + Vec3((i % 4) * 7.0f + 3.5f, h * 0.5f, (i / 4) * 9.0f + 4.5f), Quat(1, 0, 0, 0),
                    {w, h, d}, GameLayers::Buildings);
            }
        }
    for (; made < kStaticBoxes; ++made) {
        Vec3 p = street();
        const Vec3 size(u(0.5f, 3), u(0.5f, 2.5f), u(0.5f, 3));
        p.y = size.y * 0.5f;
        box(p, glm::angleAxis(u(0, 6.283f), Vec3(0, 1, 0)), size,
            pick(3) ? GameLayers::Default : GameLayers::Destructibles);
    }
    for (int i = 0; i < kBodies; ++i) {
        Vec3 p = street();
        p.y = 0.51f;
        box(p, Quat(1, 0, 0, 0), {1, 1, 1}, GameLayers::Destructibles)
            ->AddComponent<Rigidbody>()
            ->SetMass(20);
    }
    Time::SetFixedDeltaTime(kDt);
    for (int i = 0; i < 300; ++i) World::RunFrame(kDt);
    for (int i = 0; i < kCharacters; ++i) {
        const float across = StreetCentre(pick(kBlocks + 1)) + u(-3, 3);
        const float along = u(-kHalfCity * 0.9f, kHalfCity * 0.9f);
        const bool alongX = pick(2);
        GameObject* g = GameObject::Create("Walker");
        g->SetLayer(GameLayers::Enemies);
        g->transform()->SetPosition(alongX ? Vec3(along, 0.02f, across) : Vec3(across, 0.02f, along));
        auto* cc = g->AddComponent<CharacterController>();
        cc->center = {0, 0.9f, 0};
        cc->height = 1.8f;
        cc->radius = 0.4f;
        cc->Apply();
        auto* w = g->AddComponent<Walker>();
        w->cc = cc;
        const float speed = u(1.5f, 6.0f) * (pick(2) ? 1.0f : -1.0f);
        w->walk = alongX ? Vec3(speed, 0, 0) : Vec3(0, 0, speed);
    }
    for (int i = 0; i < 10; ++i) World::RunFrame(kDt);
}

void BM_CharactersMoveScene(benchmark::State& state) {
    BuildSceneCity();
    for (auto _ : state) World::RunFrame(kDt);
    state.counters["steps_per_frame"] = World::Stats().fixedSteps;
    state.counters["per_character"] = benchmark::Counter(
        kCharacters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    World::Reset();
    Physics::Reset();
}
BENCHMARK(BM_CharactersMoveScene)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kx
