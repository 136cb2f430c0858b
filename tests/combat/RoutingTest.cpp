// The router: each layer's hit reaches its entry point once, with its impact; the hero's half
// damage; hits that must do nothing; bullets in flight reach what they are aimed at.
#include <gtest/gtest.h>

#include "characters/Korvex.h"
#include "combat/ProjectileManager.h"
#include "core/GameLayers.h"
#include "tests/characters/HeroFixture.h"
#include "tests/combat/CombatFixture.h"

namespace kx::test {
namespace {

// Sends hits through the projectile router and checks who lost health and how many impacts were
// counted. Some tests hand ProjectileDamage a made-up hit, others fire with AddProjectile and let
// the bullet fly for some frames. The layer of the object hit picks the route, and the component
// on that object takes the damage. Counters are compared with a value read before the shot. The
// hero's case runs on a separate fixture and sets up the registries it needs itself.
class RoutingTest : public CombatFixture {
protected:
    // Fills in what a successful ray would report. The distance is a placeholder that matters only
    // when a projectile is fired with this aim; the near-hit test overrides it.
    static HitData HitOn(GameObject* anObject) {
        HitData hit;
        hit.result = true;
        hit.gameObject = anObject;
        hit.position = anObject->transform()->position();
        hit.distance = 5.0f;
        return hit;
    }
    // Returned by value and then kept in a variable by each test, because the router takes the
    // data by non-const reference. A fresh one for each hit keeps changes made during one from
    // reaching the next.
    static ProjectileData Shot(float aDamage) {
        ProjectileData d;
        d.damage = aDamage;
        return d;
    }
};

TEST_F(RoutingTest, EachLayerReachesItsEntryPointOnce) {
    GameObject* enemy = Box("Enemy", Vec3(0.0f), GameLayers::Enemies);
    auto* soldier = enemy->AddComponent<CountingCharacter>();
    Destructible* prop = Target("Crate_1", Vec3(5.0f, 0.0f, 0.0f), 100.0f);
    GameObject* building = Box("Building_1", Vec3(10.0f, 0.0f, 0.0f), GameLayers::Buildings);
    auto* wall = building->AddComponent<Destructible>();
    DestructibleData walls;
    walls.health = 100.0f;
    wall->Initialize(walls);
    // Set again after the component is added and initialised, so that the hit is routed as one on
    // a building whatever those steps did to the layer.
    building->SetLayer(GameLayers::Buildings);
    GameObject* ground = Box("Ground", Vec3(0.0f, -5.0f, 0.0f), GameLayers::Default);

    ProjectileManager& router = gameLevel->projectiles;
    ProjectileData a = Shot(12.0f);
    int before = impacts();
    router.ProjectileDamage(a, HitOn(enemy));
    EXPECT_EQ(soldier->hits, 1);
    EXPECT_FLOAT_EQ(soldier->taken, 12.0f);
    EXPECT_EQ(impacts() - before, 1);

    ProjectileData b = Shot(30.0f);
    before = impacts();
    router.ProjectileDamage(b, HitOn(prop->gameObject()));
    EXPECT_FLOAT_EQ(prop->destructibleData.health, 70.0f);
    EXPECT_EQ(impacts() - before, 1);

    ProjectileData c = Shot(40.0f);
    router.ProjectileDamage(c, HitOn(building));
    EXPECT_FLOAT_EQ(wall->destructibleData.health, 60.0f);

    ProjectileData d = Shot(50.0f);
    before = impacts();
    router.ProjectileDamage(d, HitOn(ground));
    // The ground has a collider but nothing that takes damage, so the impact is the only trace.
    // The soldier and the crate are checked again to show that the hit did not reach them.
    EXPECT_EQ(impacts() - before, 1);  // a ricochet, no damage anywhere
    EXPECT_EQ(soldier->hits, 1);
    EXPECT_FLOAT_EQ(prop->destructibleData.health, 70.0f);
}

TEST_F(RoutingTest, HitsWithoutTheirComponentDoNothing) {
    GameObject* bare = Box("Bare", Vec3(0.0f), GameLayers::Enemies);
    GameObject* plain = Box("Plain", Vec3(3.0f, 0.0f, 0.0f), GameLayers::Destructibles);
    // On the vehicle layer but without a vehicle component, like a parked car that is mere
    // scenery.
    GameObject* parked = Box("Sedan_1", Vec3(6.0f, 0.0f, 0.0f), GameLayers::Vehicles);
    const int before = impacts();
    for (GameObject* g : {bare, plain, parked}) {
        ProjectileData d = Shot(10.0f);
        gameLevel->projectiles.ProjectileDamage(d, HitOn(g));
    }
    ProjectileData none = Shot(10.0f);
    // An empty hit has no object at all, so the router must give up before it looks at a layer.
    // The single impact check below covers all four calls.
    gameLevel->projectiles.ProjectileDamage(none, HitData{});
    EXPECT_EQ(impacts(), before);
}

TEST_F(RoutingTest, ABulletInFlightHitsItsTargetOnceAndGoesBackToItsPool) {
    // The near face is at z = 29.5, about six frames away at 5 m a frame, so the 30 frames below
    // are plenty.
    Destructible* prop = Target("Crate_1", Vec3(0.0f, 1.0f, 30.0f), 1000.0f);
    HitData aim;  // nothing was aimed at: it flies its line
    gameLevel->projectiles.AddProjectile("AK47", Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), aim);
    ASSERT_EQ(Flying<DefaultBullet>().size(), 1u);
    Frames(30);
    // The AK47 takes 14 once; a bullet that struck again on a later frame would leave 972.
    EXPECT_FLOAT_EQ(prop->destructibleData.health, 1000.0f - 14.0f);
    EXPECT_TRUE(Flying<DefaultBullet>().empty());
    // The pooled bullet is free again and has lost its behaviour.
    GameObject* bullet = Scripts::pools()->GetObjectFromPool("DefaultBullet");
    ASSERT_NE(bullet, nullptr);
    // The object outlives the shot but the behaviour added for it must not, or it would still be
    // there when the bullet is handed out again.
    EXPECT_EQ(bullet->GetComponent<Projectile>(), nullptr);
}

TEST_F(RoutingTest, AnAimedHitNearerThanOneFrameLandsAtOnce) {
    Destructible* prop = Target("Crate_1", Vec3(0.0f, 1.0f, 2.0f), 1000.0f);
    HitData aim = HitOn(prop->gameObject());
    aim.distance = 1.5f;  // AK47 bullets fly 300 m/s: 5 m a frame
    const int before = int(Flying<DefaultBullet>().size());
    World::RunFrame();
    gameLevel->projectiles.AddProjectile("AK47", Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), aim);
    // No frame has run since the shot: 1.5 m is less than the 5 m of one frame, so the damage is
    // dealt inside AddProjectile and no bullet is left flying.
    EXPECT_FLOAT_EQ(prop->destructibleData.health, 986.0f);
    EXPECT_EQ(int(Flying<DefaultBullet>().size()), before);
    // An unknown kind fires nothing but counts.
    const int counted = projectilesFired();
    // The aim still points at the crate within one frame's reach, so if the unknown kind fired
    // anything, the health would drop below 986.
    gameLevel->projectiles.AddProjectile("NoSuchKind", Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), aim);
    EXPECT_EQ(projectilesFired(), counted + 1);
    EXPECT_FLOAT_EQ(prop->destructibleData.health, 986.0f);
}

TEST_F(RoutingTest, AProjectilesStrengthFallsWithItsLife) {
    HitData aim;
    gameLevel->projectiles.AddProjectile("Remington", Vec3(0.0f, 50.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), aim);
    ASSERT_EQ(Flying<DefaultBullet>().size(), 1u);
    DefaultBullet* b = Flying<DefaultBullet>()[0];
    Frames(2);
    const float early = b->projectileData.strength;
    // This makes 28 of the 30 frames of life. With an even fall the strength would be near 0.93
    // after 2 frames and 0.07 now, a ratio well under the 0.15 allowed.
    Frames(26);  // 0.5 s of life: the last frames
    ASSERT_FALSE(b->finished);
    EXPECT_LT(b->projectileData.strength, early * 0.15f);
    // Frame 31 is past the end of its life, so b must not be read after this.
    Frames(3);
    EXPECT_TRUE(Flying<DefaultBullet>().empty());
}

// Every impact the character hit sizes can name has its entry.
TEST_F(RoutingTest, ImpactSizesByDamageAllHaveEntries) {
    GameObject* enemy = Box("Enemy", Vec3(0.0f), GameLayers::Enemies);
    auto* soldier = enemy->AddComponent<CountingCharacter>();
    struct Case {
        float damage;
        const char* impact;
    };
    // The cases sit on the limits: 1 still counts as small and 5 as medium, so both upper bounds
    // are inclusive.
    for (const Case& c :
         {Case{0.5f, "EnemyHitSmall"}, Case{1.0f, "EnemyHitSmall"}, Case{3.0f, "EnemyHitMedium"},
          Case{5.0f, "EnemyHitMedium"}, Case{5.5f, "EnemyHitLarge"}, Case{45.0f, "EnemyHitLarge"}}) {
        EXPECT_EQ(soldier->GetImpactType(c.damage), c.impact) << c.damage;
        EXPECT_NE(Scripts::data()->Shared->at("Impacts").d().find(c.impact), nullptr) << c.impact;
    }
    for (const char* named : {"EnemyDie", "EnemyHitLQ", "RicochetConcrete", "VehicleCollision", "Default"})
        EXPECT_NE(Scripts::data()->Shared->at("Impacts").d().find(named), nullptr) << named;
    // Goes through the data instead of a fixed list, so a new destructible that names a missing
    // impact fails here, with its own name in the message.
    for (const auto& [kind, entry] : Scripts::data()->Shared->at("Destructibles").d())
        EXPECT_NE(Scripts::data()->Shared->at("Impacts").d().find(entry.d().at("impact").s()), nullptr)
            << kind;
}

class HeroRoutingTest : public HeroFixture {};

TEST_F(HeroRoutingTest, TheHerosRootTakesHalfAndHisPartsNothing) {
    // HeroFixture is not a CombatFixture, so the two registries this test uses are set up here.
    Scripts::projectiles()->Initialize();
    Scripts::impacts()->Initialize();
    const float full = hero->characterData.health;
    GameObject* root = hero->gameObject();
    ASSERT_EQ(root->name(), "Korvex_Prefab");
    HitData hit;
    hit.result = true;
    hit.gameObject = root;
    hit.position = root->transform()->position();
    ProjectileData shot;
    shot.damage = 20.0f;
    const int before = Scripts::impacts()->impactCounter;
    Scripts::projectiles()->ProjectileDamage(shot, hit);
    // Half of the 20 is taken, so 10 are lost, while the hit still makes one ordinary impact.
    EXPECT_FLOAT_EQ(hero->characterData.health, full - 10.0f);
    EXPECT_EQ(Scripts::impacts()->impactCounter, before + 1);
    // A part of the hero (his gun, a limb) on his layer: nothing.
    GameObject* part =
        root->transform()->childCount() ? root->transform()->GetChild(0)->gameObject() : nullptr;
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->layer(), GameLayers::Korvex);
    // The part shares the root's layer, so the layer alone cannot tell them apart. Only the object
    // in the hit changes, which leaves it as the sole reason for the different result.
    hit.gameObject = part;
    ProjectileData again;
    again.damage = 20.0f;
    Scripts::projectiles()->ProjectileDamage(again, hit);
    EXPECT_FLOAT_EQ(hero->characterData.health, full - 10.0f);
    EXPECT_EQ(Scripts::impacts()->impactCounter, before + 1);
}

}  // namespace
}  // namespace kx::test
