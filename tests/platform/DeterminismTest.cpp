/*
 * Runs a small random simulation and compares World::StateHash to show that equal seeds give equal
 * states and different seeds do not. A spawner creates wanderers, whose movement and marker
 * routines draw from the same Random, so the order of those draws is part of the result.
 * RunScenario resets the world and seeds Random before creating anything, which lets runs follow
 * each other in one test. A second test changes one property at a time to show that the hash
 * notices it.
 */
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "platform/World.h"

namespace kx::test {
namespace {

// Wanders randomly and now and then leaves a short-lived marker behind.
class Wanderer : public Behaviour {
public:
    Vec3 velocity{0};
    void Start() override { StartRoutine(DropMarkers()); }
    void FixedUpdate() override { velocity += Random::InsideUnitSphere() * Time::deltaTime(); }
    void Update() override {
        transform()->Translate(velocity * Time::deltaTime(), Space::World);
        transform()->Rotate(Vec3(0, Random::Range(-30.0f, 30.0f) * Time::deltaTime(), 0));
    }

private:
    Routine DropMarkers() {
        for (;;) {
            co_await WaitSeconds(Random::Range(0.05f, 0.3f));
            GameObject* m = GameObject::Create("Marker");
            m->transform()->SetPosition(transform()->position());
            m->SetLayer(Random::RangeInclusive(0, 31));
            Destroy(m, Random::Range(0.1f, 1.0f));
        }
    }
};

// Spawns wanderers and culls the oldest.
class Spawner : public Behaviour {
public:
    std::vector<Ref<GameObject>> spawned;
    void Update() override {
        // About one frame in ten spawns, so 600 frames give some 60 wanderers, enough to pass the
        // limit below.
        if (Random::Value() < 0.1f) {
            GameObject* w = GameObject::Create("Wanderer", gameObject());
            w->transform()->SetLocalPosition(Random::InsideUnitSphere() * 10.0f);
            w->AddComponent<Wanderer>();
            spawned.emplace_back(w);
        }
        // New wanderers go to the back, so the front is the oldest; the thirteenth pushes it out.
        if (spawned.size() > 12) {
            Destroy(spawned.front());
            spawned.erase(spawned.begin());
        }
    }
};

uint64_t RunScenario(uint64_t seed) {
    World::Reset();
    Random::Seed(seed);
    Time::SetFixedDeltaTime(0.01f);
    GameObject::Create("Spawner")->AddComponent<Spawner>();
    for (int i = 0; i < 600; ++i) {
        if (i == 300) Time::SetTimeScale(0.25f);
        World::RunFrame();
    }
    EXPECT_GT(World::ObjectCount(), 5u) << "the scenario must do something";
    return World::StateHash();
}

using DeterminismTest = WorldTest;

TEST_F(DeterminismTest, SameSeedSameState) {
    const uint64_t a = RunScenario(7);
    const uint64_t b = RunScenario(7);
    const uint64_t c = RunScenario(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(DeterminismTest, HashSeesPosesNamesAndFlags) {
    GameObject* g = GameObject::Create("g");
    const uint64_t h0 = World::StateHash();
    g->transform()->SetLocalPosition(Vec3(0, 0, 1e-3f));
    const uint64_t h1 = World::StateHash();
    g->SetName("h");
    const uint64_t h2 = World::StateHash();
    g->SetActive(false);
    const uint64_t h3 = World::StateHash();
    EXPECT_NE(h0, h1);
    EXPECT_NE(h1, h2);
    EXPECT_NE(h2, h3);
}

}  // namespace
}  // namespace kx::test
