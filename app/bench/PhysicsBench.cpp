// Physics in a benchmark city: 2 000 static boxes (buildings and props) on a street grid about
// 400 m across, 200 rigid bodies at rest, and 250 walking capsule controllers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include "core/GameLayers.h"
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
    glm::vec3 StreetPoint() {
        const float along = Uniform(-kHalfCity, kHalfCity);
        const float across = StreetCentre(Pick(kBlocks + 1)) + Uniform(-kStreet * 0.3f, kStreet * 0.3f);
        return Pick(2) ? glm::vec3(along, 0, across) : glm::vec3(across, 0, along);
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

std::vector<Ray> GameRays(City& city) {
    std::mt19937 rng(7);
    auto u = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    std::vector<Ray> rays;
    rays.reserve(kRays);
    for (int i = 0; i < kRays; ++i) {
        glm::vec3 o = city.StreetPoint();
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
    const std::vector<Ray> rays = GameRays(city);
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

}  // namespace
}  // namespace kx
