// Particle systems and trails: emission, lifetime, colour and size over life, stopping, the cap;
// trail points laid by distance and dropped by age; ribbons facing the camera.
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/render/Effects.h"
#include "platform/render/Lines.h"
#include "platform/render/ParticleSystem.h"

namespace kx {
namespace {

// Steps particle systems, trails, ribbons and lines through known amounts of time or movement,
// then checks how many particles or points are left and where the built geometry lies. Most
// particle tests start from the fixture's system, which emits 10 particles a second that live one
// second, so the expected counts follow from simple arithmetic. Run steps a system directly
// through Simulate, while the hook test lets World::RunFrame drive a system and a trail together.
// The world is reset before and after each test, because every object is created in that shared
// state.
class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override { World::Reset(); }
    void TearDown() override { World::Reset(); }
    ParticleSystem* System() {
        GameObject* go = GameObject::Create("Sparks");
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->emissionRate = 10;
        ps->startLifetime = 1;
        return ps;
    }
    // The small margin absorbs float error in the sum of steps: 0.5 s at 0.05 s must be 10 steps,
    // and a sum landing just under 0.5 would otherwise add an eleventh.
    static void Run(ParticleSystem* ps, float seconds, float dt = 0.05f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) ps->Simulate(dt);
    }
};

TEST_F(EffectsTest, EmitsAtItsRateAndParticlesDieAtTheirLifetime) {
    ParticleSystem* ps = System();
    EXPECT_TRUE(ps->isPlaying());  // playOnAwake
    Run(ps, 0.5f);
    EXPECT_EQ(ps->particleCount(), 5);
    Run(ps, 2.0f);
    EXPECT_EQ(ps->particleCount(), 10);  // steady state: rate x lifetime
}

TEST_F(EffectsTest, StopEndsEmissionAndTheSystemIsAliveUntilTheLastParticleDies) {
    ParticleSystem* ps = System();
    Run(ps, 1.0f);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());
    // The particles born in the second half of the first second are still younger than their one
    // second lifetime here.
    Run(ps, 0.5f);
    EXPECT_GT(ps->particleCount(), 0);
    // Now 1.1 s have passed since Stop, so even the newest particle has outlived its second.
    Run(ps, 0.6f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    ps->Play();
    // Gives the second Stop something to clear: at 10 a second, 0.2 s emits about two particles,
    // which would otherwise live on.
    Run(ps, 0.2f);
    ps->Stop(true);  // clear: gone at once
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(EffectsTest, OneShotSystemEmitsForItsDurationOnly) {
    ParticleSystem* ps = System();
    ps->looping = false;
    ps->duration = 0.3f;
    // The lifetime outlasts the 2 s run, so no particle dies and the count is the total emitted:
    // 10 a second for 0.3 s gives 3.
    ps->startLifetime = 5;
    Run(ps, 2.0f);
    EXPECT_EQ(ps->particleCount(), 3);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(EffectsTest, EmissionOffKeepsTheLiveOnesAndEmitIgnoresIt) {
    ParticleSystem* ps = System();
    Run(ps, 0.5f);
    ps->emissionEnabled = false;
    Run(ps, 0.7f);  // the oldest of the five are past their second
    EXPECT_LT(ps->particleCount(), 5);
    EXPECT_GT(ps->particleCount(), 0);
    // Compared with the count before Emit, because how many of the five survive depends on how
    // births and steps line up.
    const int before = ps->particleCount();
    ps->Emit(4);
    EXPECT_EQ(ps->particleCount(), before + 4);
}

TEST_F(EffectsTest, TheCapHoldsWhateverIsAskedFor) {
    ParticleSystem* ps = System();
    ps->maxParticles = 7;
    // One burst asks for 20 and the next half second for five more, so both ways of adding
    // particles meet the cap. The seven live for a second and are all still there at the end.
    ps->Emit(20);
    Run(ps, 0.5f);
    EXPECT_EQ(ps->particleCount(), 7);
}

TEST_F(EffectsTest, ColourAndSizeRunOverLifeAndParticlesFlyAlongTheConeAndFall) {
    ParticleSystem* ps = System();
    ps->transform()->SetEulerAngles({0, 90, 0});  // forward is +x
    // With no spread the particle flies exactly along forward, which allows the tight check on x:
    // 2 m/s for 0.5 s is 1 m.
    ps->coneAngle = 0;
    ps->startSpeed = 2;
    ps->startSize = 1;
    ps->endSize = 3;
    ps->startColor = {1, 0, 0, 1};
    ps->endColor = {0, 0, 1, 0};
    ps->gravityModifier = 1;
    // Ends emission at the rate, so that the particle from Emit is the single one and index 0 is
    // certain to be it.
    ps->Stop();
    ps->Emit(1);
    // Half of the one second lifetime, so size and colour are midway: 1 to 3 gives 2, and alpha 1
    // to 0 gives 0.5. The fall is 1.23 m by the exact formula and 2.45 m if velocity is updated
    // first in this single step; the loose bound on y admits both.
    ps->Simulate(0.5f);
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.position.x, 1.0f, 1e-4f);
    EXPECT_LT(p.position.y, -1.0f);  // half a second of 9.81 m/s²
    EXPECT_NEAR(ps->SizeAt(p), 2.0f, 1e-5f);
    const Color c = ps->ColorAt(p);
    EXPECT_NEAR(c.x, 0.5f, 1e-5f);
    EXPECT_NEAR(c.z, 0.5f, 1e-5f);
    EXPECT_NEAR(c.w, 0.5f, 1e-5f);
    Mesh quads;
    ps->AppendQuads(quads, Math::Right, Math::Up);
    ASSERT_EQ(quads.vertices.size(), 4u);
    EXPECT_NEAR(glm::distance(quads.vertices[0], quads.vertices[1]), 2.0f, 1e-4f);  // the size across
}

TEST_F(EffectsTest, TheAnimationHookStepsSystemsAndTrailsEveryFrame) {
    ParticleSystem* ps = System();
    GameObject* go = GameObject::Create("Rocket");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    // Less than the 1 m moved per frame, so each frame goes far enough to lay a point.
    trail->minVertexDistance = 0.5f;
    Effects::InstallHook();
    for (int i = 0; i < 30; ++i) {  // half a second at 60 frames a second, 1 m per frame
        go->transform()->SetPosition({float(i), 0, 0});
        World::RunFrame();
    }
    EXPECT_EQ(ps->particleCount(), 5);
    // A point per metre moved, none older than half a second.
    EXPECT_GE(trail->positionCount(), 29);
    EXPECT_LE(trail->positionCount(), 31);
    trail->emitting = false;
    // 40 frames are about 0.67 s, longer than the trail's 0.5 s, so the last point laid has aged
    // out too.
    World::RunFrames(40);
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(EffectsTest, TrailLaysPointsOnlyAfterMovingFarEnough) {
    GameObject* go = GameObject::Create("Car");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->minVertexDistance = 1.0f;
    trail->time = 10;
    // The object moves 0.25 m a step up to 2.25 m, so steps 0, 4 and 8 lay points. The times
    // passed to Sample end at 0.9 s, far below the 10 s limit, so none is dropped.
    for (int i = 0; i < 10; ++i) {
        go->transform()->SetPosition({0.25f * float(i), 0, 0});
        trail->Sample(float(i) * 0.1f);
    }
    EXPECT_EQ(trail->positionCount(), 3);  // at 0, 1 and 2 m
}

TEST_F(EffectsTest, RibbonFacesTheCameraWithTheWidthOfEachPoint) {
    Mesh m;
    AppendRibbon(m, {{0, 0, 0}, {10, 0, 0}}, {2.0f, 0.5f}, {Color(1), Color(1)}, {5, 0, -20});
    ASSERT_EQ(m.vertices.size(), 4u);
    ASSERT_EQ(m.triangles.size(), 6u);
    // Seen from -z, the strip spreads along y (across the line, square to the view).
    EXPECT_NEAR(glm::distance(m.vertices[0], m.vertices[1]), 2.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(m.vertices[2], m.vertices[3]), 0.5f, 1e-4f);
    EXPECT_NEAR(m.vertices[0].z, 0.0f, 1e-4f);
    Mesh none;
    AppendRibbon(none, {{0, 0, 0}}, {1.0f}, {Color(1)}, {0, 0, -5});
    EXPECT_TRUE(none.vertices.empty());  // one point draws nothing
}

TEST_F(EffectsTest, LineInLocalSpaceFollowsItsObjectAndLoops) {
    GameObject* go = GameObject::Create("Fence");
    go->transform()->SetPosition({0, 0, 10});
    auto* line = go->AddComponent<LineRenderer>();
    line->positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    line->useWorldSpace = false;
    line->loop = true;
    Mesh m;
    line->AppendGeometry(m, {0, 0, 0});
    ASSERT_EQ(m.vertices.size(), 8u);  // four points with the closing one
    // The object's z of 10 is added to the local points, and the loop repeats the first one at the
    // end.
    const Vec3 expected[] = {{0, 0, 10}, {1, 0, 10}, {1, 1, 10}, {0, 0, 10}};
    for (int i = 0; i < 4; ++i) {
        // Each point yields two vertices on opposite sides of the line, so their midpoint recovers
        // the point whatever the width.
        const Vec3 centre = (m.vertices[2 * i] + m.vertices[2 * i + 1]) * 0.5f;
        EXPECT_NEAR(glm::distance(centre, expected[i]), 0.0f, 1e-4f) << i;
    }
}

}  // namespace
}  // namespace kx
