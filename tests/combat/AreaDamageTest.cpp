// Area damage: the growing sphere damages by distance, once per thing, routes by layer and spares
// nothing it should not; explosions shake the camera by distance; sound variants.
#include <gtest/gtest.h>

#include <set>

#include "combat/AreaDamageManager.h"
#include "combat/CombatData.h"
#include "combat/ExplosionManager.h"
#include "core/GameLayers.h"
#include "platform/Random.h"
#include "tests/combat/CombatFixture.h"

namespace kx::test {
namespace {

// Sets boxes and characters around a blast, lets its sphere grow by running frames or by stepping
// the area by hand, and reads the health lost or the hits counted. The same level also serves to
// check explosions, impacts and sound names, whose sets are looked up by name in the shared data.
// A name that is not in the data throws DataError.
class AreaDamageTest : public CombatFixture {};

TEST_F(AreaDamageTest, DamageFallsWithDistanceInTheGrowingSphere) {
    // "Small": 100 at the start, a sphere from 3 to 15 m over 0.3 s.
    struct Case {
        float distance;
        float lo, hi;
    };
    // Damage falls evenly from the 3 m sphere to the 15 m one: at 9 m half is left, (15 - 9) / 12
    // = 0.5, and at 13 m about 17. The bounds are wide because the sphere grows about 0.67 m a
    // frame and can touch a box before reaching its centre.
    const Case cases[] = {
        {2.0f, 100.0f, 100.0f}, {9.0f, 40.0f, 60.0f}, {13.0f, 5.0f, 25.0f}, {16.0f, 0.0f, 0.0f}};
    std::vector<Destructible*> targets;
    for (const Case& c : cases) {
        targets.push_back(Target("Crate_" + std::to_string(int(c.distance)), Vec3(c.distance, 0.0f, 0.0f)));
    }
    const float full = targets[0]->destructibleData.health;
    gameLevel->areaDamage.AddAreaDamage("Small", Vec3(0.0f));
    // Half a second, longer than the 0.3 s of growth, so the area has finished and removed itself.
    Frames(30);
    for (size_t i = 0; i < targets.size(); ++i) {
        const float taken = full - targets[i]->destructibleData.health;
        EXPECT_GE(taken, cases[i].lo) << cases[i].distance;
        EXPECT_LE(taken, cases[i].hi) << cases[i].distance;
    }
    // The object is gone once its damage is spent.
    EXPECT_EQ(GameObject::Find("AreaDamage1"), nullptr);
}

TEST_F(AreaDamageTest, EachThingIsHitOnceAndCharactersByTheRouter) {
    GameObject* enemy = Box("Enemy", Vec3(1.0f, 0.0f, 0.0f), GameLayers::Enemies);
    auto* soldier = enemy->AddComponent<CountingCharacter>();
    GameObject* other = Box("Other", Vec3(-1.0f, 0.0f, 0.0f), GameLayers::Default);
    (void)other;
    ::kx::AreaDamage* area = gameLevel->areaDamage.AddAreaDamage("Small", Vec3(0.0f));
    // Stepped by hand for about 0.17 s, less than the 0.3 s of growth, so the area still exists
    // when its list is read. The soldier is inside the sphere at every step, yet may be hit only
    // once.
    for (int i = 0; i < 10; ++i) area->Step(kFrame);
    EXPECT_EQ(soldier->hits, 1);
    EXPECT_FLOAT_EQ(soldier->taken, 100.0f);
    EXPECT_EQ(area->damagedList.size(), 2u);  // the ground box is in the sphere too, undamaged
}

TEST_F(AreaDamageTest, TheSetsAreReadFromTheirOnePlace) {
    ::kx::AreaDamage* large = gameLevel->areaDamage.AddAreaDamage("Large", Vec3(0.0f));
    const Dictionary& entry = Scripts::data()->Shared->at("AreaDamage").d().at("Large").d();
    EXPECT_FLOAT_EQ(large->areaDamageData.sourceDamage, entry.at("damage").f());
    // The size held is the growth, not the final radius: for "Small" that would be 15 - 3 = 12.
    EXPECT_FLOAT_EQ(large->areaDamageData.size, entry.at("end").f() - entry.at("start").f());
    EXPECT_THROW(gameLevel->areaDamage.AddAreaDamage("NoSuchSet", Vec3(0.0f)), DataError);
}

TEST_F(AreaDamageTest, ExplosionsShakeByDistanceAndNotAtAll) {
    ExplosionData d;
    d.shake = 6.0f;
    d.range = 60.0f;
    EXPECT_FLOAT_EQ(ExplosionManager::ShakeAt(d, 0.0f), 6.0f);
    // Linear in distance: 6 x (1 - 30 / 60) = 3. Beyond the range the result is held at 0, where
    // the formula alone would give -3 at 90 m.
    EXPECT_FLOAT_EQ(ExplosionManager::ShakeAt(d, 30.0f), 3.0f);
    EXPECT_FLOAT_EQ(ExplosionManager::ShakeAt(d, 60.0f), 0.0f);
    EXPECT_FLOAT_EQ(ExplosionManager::ShakeAt(d, 90.0f), 0.0f);
    d.range = 0.0f;  // no division by zero
    EXPECT_FLOAT_EQ(ExplosionManager::ShakeAt(d, 0.0f), 0.0f);
    d.range = 60.0f;
    d.shake = 0.0f;
    EXPECT_FLOAT_EQ(ExplosionManager::ShakeAt(d, 0.0f), 0.0f);
}

TEST_F(AreaDamageTest, SoundVariantsNeverReachTheirCount) {
    std::set<std::string> seen;
    // The number after the underscore is an exclusive upper bound, so 4 gives variants 1 to 3.
    // With 200 draws, missing one of the three is practically impossible.
    for (int i = 0; i < 200; ++i) seen.insert(combat::SoundVariant("Explosion_4"));
    EXPECT_EQ(seen, (std::set<std::string>{"Explosion1", "Explosion2", "Explosion3"}));
    // A count of 1 leaves no number below it and still has to give variant 1; a name without a
    // count comes back unchanged.
    EXPECT_EQ(combat::SoundVariant("Boom_1"), "Boom1");
    EXPECT_EQ(combat::SoundVariant("Boom"), "Boom");
}

TEST_F(AreaDamageTest, EveryNamedExplosionAndEffectIsPlaced) {
    for (const char* name : {"Default", "DefaultSmall", "DefaultMedium", "Large"})
        EXPECT_NE(gameLevel->explosions.AddExplosion(name, Vec3(0.0f)), nullptr) << name;
    // "None" is a valid way to ask for no explosion and returns null, unlike an unknown name,
    // which throws.
    EXPECT_EQ(gameLevel->explosions.AddExplosion("None", Vec3(0.0f)), nullptr);
    EXPECT_THROW(gameLevel->explosions.AddExplosion("NoSuchBlast", Vec3(0.0f)), DataError);
    HitData hit;
    hit.position = Vec3(1.0f);
    // Walks the data table itself, so an impact added there is tested without a change here.
    for (const auto& [name, entry] : Scripts::data()->Shared->at("Impacts").d())
        EXPECT_NE(gameLevel->impacts.AddImpact(name, hit), nullptr) << name;
}

}  // namespace
}  // namespace kx::test
