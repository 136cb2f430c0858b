// The flights of the projectile kinds: homing, rolling, passing the aimed point, the pod rocket's
// curve, falling bombs, lobbed shells and thrown grenades.
#include <gtest/gtest.h>

#include "combat/ProjectileKinds.h"
#include "combat/ProjectileManager.h"
#include "core/GameLayers.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Rigidbody.h"
#include "tests/combat/CombatFixture.h"

namespace kx::test {
namespace {

class ProjectileKindsTest : public CombatFixture {
protected:
    static constexpr uint64_t kSeed = 5;  // a fixed scatter
    void Fire(std::string_view aKind, const Vec3& aFrom, const Vec3& aDirection, const HitData& anAim = {},
              GameObject* aTarget = nullptr, GameObject* aSender = nullptr) {
        gameLevel->projectiles.AddProjectile(aKind, aFrom, aDirection, anAim, aTarget, aSender);
    }
    static HitData AimAt(const Vec3& aPoint, float aDistance) {
        HitData aim;
        aim.result = true;
        aim.position = aPoint;
        aim.distance = aDistance;
        return aim;
    }
};

TEST_F(ProjectileKindsTest, AMissileFollowsAVehicleButNotASoldier) {
    GameObject* car = GameObject::Create("Car");
    car->SetLayer(GameLayers::Vehicles);
    car->transform()->SetPosition(Vec3(40.0f, 50.0f, 40.0f));
    Fire("Missile", Vec3(0.0f, 50.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), {}, car);
    ASSERT_EQ(Flying<Missile>().size(), 1u);
    Missile* m = Flying<Missile>()[0];
    EXPECT_TRUE(m->homeTo);
    const auto angleToCar = [&] {
        return Math::Angle(m->projectileData.direction,
                           car->transform()->position() - m->transform()->position());
    };
    World::RunFrame();
    const float start = angleToCar();
    // The car moves on; the missile turns after it.
    car->transform()->SetPosition(Vec3(60.0f, 50.0f, 30.0f));
    Frames(40);
    EXPECT_LT(angleToCar(), start * 0.5f);
    EXPECT_EQ(m->projectileData.endPosition, car->transform()->position());

    GameObject* soldier = GameObject::Create("Soldier");
    soldier->SetLayer(GameLayers::Enemies);
    soldier->transform()->SetPosition(Vec3(-40.0f, 50.0f, 0.0f));
    Fire("Missile", Vec3(0.0f, 80.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), {}, soldier);
    Missile* other = nullptr;
    for (Missile* each : Flying<Missile>())
        if (each != m) other = each;
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->homeTo);
    // Not homing: it rolls about its line and keeps its course.
    const Vec3 course = other->projectileData.direction;
    Frames(20);
    EXPECT_LT(Math::Angle(other->projectileData.direction, course), 0.01f);
}

TEST_F(ProjectileKindsTest, ARocketWithoutTargetFliesStraightAndEndsInABlastAtItsLifesEnd) {
    Fire("RpgRocket", Vec3(0.0f, 100.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
    ASSERT_EQ(Flying<Rocket>().size(), 1u);
    Rocket* r = Flying<Rocket>()[0];
    EXPECT_FALSE(r->homeTo);
    const int before = explosions();
    Frames(120);
    EXPECT_LT(Math::Angle(r->projectileData.direction, Vec3(0.0f, 0.0f, 1.0f)), 0.01f);
    EXPECT_EQ(explosions(), before);
    Frames(130);  // 4 s of life
    EXPECT_TRUE(Flying<Rocket>().empty());
    EXPECT_EQ(explosions(), before + 1);
}

TEST_F(ProjectileKindsTest, ARocketAimedFarDoesNotBlowUpBesideTheShooter) {
    GameObject* far = GameObject::Create("Far");
    far->transform()->SetPosition(Vec3(0.0f, 100.0f, 800.0f));
    Fire("RpgRocket", Vec3(0.0f, 100.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f),
         AimAt(Vec3(0.0f, 100.0f, 800.0f), 800.0f), far);
    ASSERT_EQ(Flying<Rocket>().size(), 1u);
    EXPECT_TRUE(Flying<Rocket>()[0]->homeTo);
    const int before = explosions();
    Frames(30);
    EXPECT_EQ(explosions(), before);
    EXPECT_EQ(Flying<Rocket>().size(), 1u);
}

TEST_F(ProjectileKindsTest, ARocketThatMissesItsPointExplodesAsItMovesAway) {
    GameObject* mark = GameObject::Create("Mark");
    mark->transform()->SetPosition(Vec3(0.0f, 100.0f, 12.0f));
    // Aimed at a point just ahead: the launch kick makes it miss, and it goes up once past it.
    Fire("RpgRocket", Vec3(0.0f, 100.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f),
         AimAt(Vec3(0.0f, 100.0f, 12.0f), 12.0f), mark);
    const int before = explosions();
    Frames(60);
    EXPECT_EQ(explosions(), before + 1);
    EXPECT_TRUE(Flying<Rocket>().empty());
}

TEST_F(ProjectileKindsTest, APodRocketCurvesAndItsRayFollowsItsFlight) {
    Fire("ApacheRocket", Vec3(0.0f, 100.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
    ASSERT_EQ(Flying<ApacheRocket>().size(), 1u);
    ApacheRocket* r = Flying<ApacheRocket>()[0];
    Frames(60);
    const Vec3 flight = r->transform()->up();
    EXPECT_GT(Math::Angle(flight, Vec3(0.0f, 0.0f, 1.0f)), 5.0f);
    EXPECT_LT(Math::Angle(r->rayDirection, flight), 0.5f);
}

TEST_F(ProjectileKindsTest, ABombFalls) {
    Fire("Bomb", Vec3(0.0f, 100.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
    ASSERT_EQ(Flying<Bomb>().size(), 1u);
    Bomb* b = Flying<Bomb>()[0];
    const float y0 = b->transform()->position().y;
    Frames(60);
    EXPECT_LT(b->transform()->position().y, y0 - 3.0f);
    EXPECT_LT(b->projectileData.direction.y, 0.0f);
}

TEST_F(ProjectileKindsTest, AShellIsLobbedOntoItsTarget) {
    Box("Ground", Vec3(0.0f, -0.5f, 0.0f), GameLayers::Default, Vec3(400.0f, 1.0f, 400.0f));
    Random::Seed(kSeed);
    GameObject* target = GameObject::Create("Target");
    target->transform()->SetPosition(Vec3(0.0f, 0.0f, 60.0f));
    Fire("Shell", Vec3(0.0f, 2.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), {}, target);
    ASSERT_EQ(Flying<Shell>().size(), 1u);
    Ref<Shell> s = Flying<Shell>()[0];  // the shell's object goes when it explodes
    const Vec3 v = s->gameObject()->GetComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(Math::Angle(v, Vec3(v.x, 0.0f, v.z)), 45.0f, 0.5f);
    const int before = explosions();
    Vec3 last = s->transform()->position();
    for (int i = 0; i < 600 && s && !s->finished; ++i) {
        last = s->transform()->position();
        World::RunFrame();
    }
    EXPECT_EQ(explosions(), before + 1);
    // Scattered by up to 12 m about the target (the lob is worked out from the scattered origin,
    // which also lies up to 12 m off in height).
    EXPECT_LT(Math::Distance(Vec3(last.x, 0.0f, last.z), Vec3(0.0f, 0.0f, 60.0f)), 24.0f);
}

TEST_F(ProjectileKindsTest, AGrenadeArcsOntoItsPointAndBlastsOnImpactOrAfterItsFuse) {
    Box("Ground", Vec3(0.0f, -0.5f, 0.0f), GameLayers::Default, Vec3(400.0f, 1.0f, 400.0f));
    Fire("Grenade", Vec3(0.0f, 1.3f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), AimAt(Vec3(0.0f, 0.0f, 20.0f), 20.0f));
    ASSERT_EQ(Flying<Grenade>().size(), 1u);
    Ref<Grenade> g = Flying<Grenade>()[0];  // the pool drops the behaviour when it comes back
    const int before = explosions();
    float peak = 0.0f;
    Vec3 last(0.0f);
    for (int i = 0; i < 300 && g && !g->finished; ++i) {
        last = g->transform()->position();
        peak = std::max(peak, last.y);
        World::RunFrame();
    }
    EXPECT_EQ(explosions(), before + 1);
    EXPECT_GT(peak, 4.0f);  // an arc, not a line
    EXPECT_NEAR(last.z, 20.0f, 3.0f);
    // Thrown into the void it goes off at the end of its 5 s fuse.
    Fire("Grenade", Vec3(0.0f, 500.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
    ASSERT_EQ(Flying<Grenade>().size(), 1u);
    Frames(290);
    EXPECT_EQ(explosions(), before + 1);
    Frames(20);
    EXPECT_EQ(explosions(), before + 2);
}

}  // namespace
}  // namespace kx::test
