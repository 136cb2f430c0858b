// Soldiers in a small headless world: the hero at the origin of a flat ground, mission 1 running,
// soldiers placed through the character registry. Their AI radii are set here (home 20 m, attack
// 8 m), so the cases read as known distances.
#include <gtest/gtest.h>

#include <cmath>

#include "characters/CharacterEnemyInput.h"
#include "characters/Enemy.h"
#include "combat/ProjectileManager.h"
#include "core/GameLayers.h"
#include "core/TextLoader.h"
#include "tests/characters/HeroFixture.h"

namespace kx {
namespace {

using States = CharacterEnemyInput::States;

constexpr float kHome = 20.0f;
constexpr float kAttack = 8.0f;

// Builds on the hero fixture and adds known AI radii and a hero who stays put at the origin, so a
// soldier's z coordinate doubles as its distance from him in most cases. Frames are counted at 60
// a second.
class EnemyTest : public test::HeroFixture {
protected:
    void SetUp() override {
        HeroFixture::SetUp();
        Dictionary ai;
        TextLoader::LoadText("EnemySoldier [#homeRadius: 20.0, #attackRadius: 8.0]\n", ai);
        Dictionary& section = gameRun->data.Shared->at("CharactersAIData").d();
        // Copied key by key into the shared data, so the EnemySoldier entry is replaced and
        // entries under other keys stay. This has to happen before a soldier is placed by a test.
        for (const auto& [key, value] : ai) section.set(key, value);
        // The hero stands still and cannot die unless a test says so.
        hero->characterData.godMode = true;
        hero->transform()->SetPosition(Vec3(0.0f));
    }

    // A soldier standing at `at`, facing `facing` (a point), placed as a thing of no spawner.
    Enemy* Place(const Vec3& at, const Vec3& facing, std::string_view kind = "EnemySoldier") {
        // Returns null when the registry did not add exactly one child, so callers check the
        // result before using it. The spawn data names no spawner object. The checks in here are
        // EXPECT, because ASSERT cannot be used in a function that returns a value.
        SpawnData spawn;
        spawn.position = at;
        Vec3 d = facing - at;
        d.y = 0.0f;
        // A facing point straight above, below or at the soldier leaves no level direction, and
        // normalising a zero vector would give NaN; the identity rotation stands in for that case.
        spawn.rotation = glm::length(d) > 1e-4f ? Math::LookRotation(glm::normalize(d)) : Math::Identity;
        CharacterManager& registry = *Scripts::characters();
        const int before = registry.characterHolder->transform()->childCount();
        EXPECT_TRUE(registry.AddCharacter(kind, CONTROLLER::AI, spawn));
        if (registry.characterHolder->transform()->childCount() != before + 1) return nullptr;
        // The new character is the last child, so the count taken before the call is its index.
        Transform* made = registry.characterHolder->transform()->GetChild(before);
        return made->gameObject()->GetComponent<Enemy>();
    }
    // The box is centred on the given point: to rest on the ground, a block needs its centre at
    // half its height.
    static GameObject* Block(const Vec3& centre, const Vec3& size) {
        GameObject* g = GameObject::Create("Block");
        g->transform()->SetPosition(centre);
        g->AddComponent<BoxCollider>()->SetSize(size);
        return g;
    }
    static States StateOf(const Enemy* e) { return e->Input()->state; }
};

TEST_F(EnemyTest, EveryKindIsMadeOnTheEnemiesLayerWithItsCapsuleAndGun) {
    for (const char* kind : {"EnemySoldier", "EnemyArmored", "EnemySwat", "EnemySuit"}) {
        SCOPED_TRACE(kind);
        Enemy* e = Place({5.0f, 0.0f, 40.0f}, Vec3(0.0f), kind);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->type, kind);
        EXPECT_EQ(e->gameObject()->layer(), GameLayers::Enemies);
        EXPECT_TRUE(e->characterData.AI);
        const CharacterController* capsule = e->characterController.get();
        ASSERT_NE(capsule, nullptr);
        EXPECT_EQ(capsule->center, Vec3(0.0f, 1.07f, 0.0f));
        EXPECT_FLOAT_EQ(capsule->height, 2.0f);
        EXPECT_FLOAT_EQ(capsule->slopeLimit, 45.0f);
        EXPECT_FALSE(e->characterMotor->jumping.enabled);
        ASSERT_NE(e->weapon, nullptr);
        EXPECT_TRUE(e->weapon->initialized) << e->weapon->failure;
        EXPECT_EQ(e->weapon->type, e->characterData.weapon);
        // The gun sits in the kind's right hand, not at the chest.
        ASSERT_TRUE(e->weapon->weaponModel);
        EXPECT_EQ(e->weapon->weaponModel->transform()->parent()->gameObject()->name(),
                  std::string(kind) + " R Hand");
        EXPECT_TRUE(e->spine);
    }
}

// Points the soldier kind at an AI entry that does not exist. The message has to name both the
// place in the data and the missing entry, so that whoever edits the data can find the bad link.
TEST_F(EnemyTest, AMissingAIEntryIsADataErrorNamingIt) {
    gameRun->data.Shared->at("Characters")
        .d()
        .at("EnemySwat")
        .d()
        .set("AIData", DicEntry(std::string("Nobody")));
    const std::string error = test::DataErrorOf([&] { Place({0, 0, 30}, Vec3(0.0f), "EnemySwat"); });
    EXPECT_NE(error.find("SharedData.txt: CharactersAIData"), std::string::npos) << error;
    EXPECT_NE(error.find("Nobody"), std::string::npos) << error;
}

// ---- the states, by where the hero stands ----

struct SeenCase {
    const char* name;
    float distance;  // along z from the hero, metres
    float height;    // of the soldier's ground above the hero's
    States after;    // after half a second
    bool firing;
};

class EnemySees : public EnemyTest, public ::testing::WithParamInterface<SeenCase> {};

TEST_P(EnemySees, TheHeroByDistance) {
    const SeenCase& c = GetParam();
    // A ledge: the block's near edge half a metre in front of the soldier.
    if (c.height > 0.0f) Block({0.0f, c.height / 2.0f, c.distance + 2.5f}, {6.0f, c.height, 6.0f});
    Enemy* e = Place({0.0f, c.height, c.distance}, Vec3(0.0f));
    ASSERT_NE(e, nullptr);
    // Checked before any frame has run: a soldier starts in SPAWN even when placed directly on its
    // spot, and the radii take effect once it begins to think.
    EXPECT_EQ(StateOf(e), States::SPAWN);
    const float before = e->transform()->position().z;
    Frames(30);
    EXPECT_EQ(StateOf(e), c.after);
    EXPECT_EQ(e->Input()->primaryFire, c.firing);
    // From 15 m, half a second of walking at 5 m/s covers at most 2.5 m, so the soldier is still
    // outside the 8 m attack radius and HOME is the state to expect. The other states must leave
    // it in place, within a small allowance for settling.
    if (c.after == States::HOME) {
        EXPECT_LT(e->transform()->position().z, before - 1.0f) << "walks at the hero";
    } else {
        EXPECT_NEAR(e->transform()->position().z, before, 0.3f) << "stands";
    }
}

// With radii of 8 and 20 m, 6 m attacks, 15 m walks closer and 26 m is ignored. The ledge case
// would be HOME on flat ground, since 16 is more than 8; the height raises the reach to 3 * 8 = 24
// m.
INSTANTIATE_TEST_SUITE_P(
    Table, EnemySees,
    ::testing::Values(SeenCase{"WithinAttack", 6.0f, 0.0f, States::ATTACK, true},
                      SeenCase{"BetweenAttackAndHome", 15.0f, 0.0f, States::HOME, false},
                      SeenCase{"BeyondHome", 26.0f, 0.0f, States::IDLE, false},
                      // 16 m away at the edge of a 3 m ledge: within three times the attack radius.
                      SeenCase{"OnALedgeShootsFromFarther", 16.0f, 3.0f, States::ATTACK, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The soldier starts 5.7 m from the hero, within attack range, and looks along +x. Turned to the
// hero, its forward is about (-0.71, 0, -0.71), which is why both parts must be below -0.6.
TEST_F(EnemyTest, FacesTheHeroWhileAttackingAndOnlyShootsStanding) {
    Enemy* e = Place({4.0f, 0.0f, 4.0f}, {10.0f, 0.0f, 4.0f});  // looking away
    ASSERT_NE(e, nullptr);
    Frames(20);
    ASSERT_EQ(StateOf(e), States::ATTACK);
    Vec3 toHero = -e->transform()->position();
    toHero.y = 0.0f;
    toHero = glm::normalize(toHero);
    const Vec3 f = e->transform()->forward();
    EXPECT_NEAR(f.x, toHero.x, 1e-3f);
    EXPECT_NEAR(f.z, toHero.z, 1e-3f);
    EXPECT_LT(f.x, -0.6f);  // it turned round
    EXPECT_LT(f.z, -0.6f);
    EXPECT_EQ(e->Input()->verAxis, 0.0f);
    // The hero steps aside: the soldier turns with him the same frame it thinks.
    hero->transform()->SetPosition({4.0f, 0.0f, -2.0f});
    // From (4, 0, 4) the hero is now straight along -z and 6 m away, so the attack goes on and the
    // forward vector must be (0, 0, -1) after a single frame.
    Frames(1);
    EXPECT_NEAR(e->transform()->forward().z, -1.0f, 1e-3f);
}

// Moves the hero instead of the soldier to step through the ranges: 5 m, about 15 m, about 45 m,
// then 5 m again. The last step shows that IDLE is not final. Fire and the walking axis are
// checked as well, because a stale input would keep the soldier shooting or walking after the
// state has changed.
TEST_F(EnemyTest, LosingTheHeroGoesHomeThenIdle) {
    Enemy* e = Place({0.0f, 0.0f, 5.0f}, Vec3(0.0f));
    ASSERT_NE(e, nullptr);
    Frames(10);
    ASSERT_EQ(StateOf(e), States::ATTACK);
    hero->transform()->SetPosition({0.0f, 0.0f, -10.0f});  // 15 m: seen, out of reach
    Frames(2);
    EXPECT_EQ(StateOf(e), States::HOME);
    EXPECT_FALSE(e->Input()->primaryFire);
    hero->transform()->SetPosition({0.0f, 0.0f, -40.0f});  // beyond home
    Frames(2);
    EXPECT_EQ(StateOf(e), States::IDLE);
    EXPECT_EQ(e->Input()->verAxis, 0.0f);
    // Back within reach, it wakes again.
    hero->transform()->SetPosition({0.0f, 0.0f, 0.0f});
    Frames(3);
    EXPECT_EQ(StateOf(e), States::ATTACK);
}

// The sight flag is cleared by hand while the hero stays 5 m away, so distance cannot be the cause
// of the change. The attack drops to IDLE and not to HOME. One frame is run on purpose: with the
// hero still in range, a longer wait could see the soldier wake and attack again.
TEST_F(EnemyTest, AnAttackStopsWhenTheTargetIsOutOfSight) {
    Enemy* e = Place({0.0f, 0.0f, 5.0f}, Vec3(0.0f));
    ASSERT_NE(e, nullptr);
    Frames(10);
    ASSERT_EQ(StateOf(e), States::ATTACK);
    e->Input()->targetInSight = false;
    Frames(1);
    EXPECT_EQ(StateOf(e), States::IDLE);
}

// The hero's own body is left 200 m away and disabled, so a soldier that measured to him would
// stay idle. Attacking at a distance of 6 m proves that the car's position is used. The car needs
// no more than a position here.
TEST_F(EnemyTest, TheHerosVehicleCountsAsTheHero) {
    hero->transform()->SetPosition({0.0f, 0.0f, -200.0f});
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({0.0f, 0.0f, 0.0f});
    hero->vehicleData.isInVehicle = true;
    hero->vehicleData.vehicle = car;
    hero->SetEnabled(false);  // as the vehicle registry leaves him while he drives
    Enemy* e = Place({0.0f, 0.0f, 6.0f}, Vec3(0.0f));
    ASSERT_NE(e, nullptr);
    Frames(5);
    EXPECT_EQ(StateOf(e), States::ATTACK);
    EXPECT_NEAR(e->Input()->targetData.distanceLeveled, 6.0f, 0.3f);
}

// The hero is kept 200 m away so that nothing but the switch can change the state. Switching off
// ends the SPAWN state at once, without a frame, and switching on again must not bring it back.
TEST_F(EnemyTest, InputSwitchedOffAndOnNeverResumesTheSpawnWalk) {
    hero->transform()->SetPosition({0.0f, 0.0f, -200.0f});
    Enemy* e = Place({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f});
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(StateOf(e), States::SPAWN);
    Scripts::characters()->AllowInputEnemies(false);
    EXPECT_EQ(StateOf(e), States::IDLE);
    Scripts::characters()->AllowInputEnemies(true);
    Frames(5);
    EXPECT_EQ(StateOf(e), States::IDLE);
}

// ---- the walk from the spawner ----

TEST_F(EnemyTest, TheSpawnWalkGoesFromTheSpawnerToTheSpot) {
    hero->transform()->SetPosition({0.0f, 0.0f, -200.0f});
    GameObject* spawner = GameObject::Create("Spawner");
    spawner->transform()->SetPosition({0.0f, 0.0f, 10.0f});
    // With a spawner object set, the soldier appears at the spawner and walks to spawn.position, 6
    // m to the side. The time allowed is that distance divided by its speed, and 90 frames give it
    // 1.5 s.
    SpawnData spawn;
    spawn.gameObject = spawner;
    spawn.position = {6.0f, 0.0f, 10.0f};
    ASSERT_TRUE(Scripts::characters()->AddCharacter("EnemySoldier", CONTROLLER::AI, spawn));
    // Index 1 relies on the holder having exactly one child before the soldier is added.
    Enemy* e =
        Scripts::characters()->characterHolder->transform()->GetChild(1)->gameObject()->GetComponent<Enemy>();
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(Math::Distance(e->transform()->position(), spawner->transform()->position()), 0.0f, 1e-4f);
    EXPECT_NEAR(e->Input()->targetLocationTimer, 6.0f / e->characterData.speed, 1e-4f);
    Frames(90);
    EXPECT_EQ(StateOf(e), States::IDLE);
    EXPECT_LE(Math::Distance(e->transform()->position(), spawn.position), 0.6f);
}

// Sets the spot and the timer by hand and slows the motor but not ai.speed, so the time allowed
// stays at 2 s while the soldier covers only about 2 of the 10 m. The checks at about 1.9 s and
// 2.1 s bracket the deadline, and the last one confirms that time and not arrival ended the walk.
TEST_F(EnemyTest, TheSpawnWalkEndsOnTimeEvenShortOfTheSpot) {
    hero->transform()->SetPosition({0.0f, 0.0f, -200.0f});
    Enemy* e = Place({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f});
    ASSERT_NE(e, nullptr);
    CharacterEnemyInput& ai = *e->Input();
    ai.targetLocation = {0.0f, 0.0f, 10.0f};
    ai.targetLocationTimer = 10.0f / ai.speed;           // 2 s at 5 m/s
    e->characterMotor->movement.maxForwardSpeed = 1.0f;  // too slow to get there in time
    Frames(int(1.9f * 60));
    EXPECT_EQ(StateOf(e), States::SPAWN);
    Frames(12);
    EXPECT_EQ(StateOf(e), States::IDLE);
    EXPECT_GT(Math::Distance(e->transform()->position(), ai.targetLocation), 5.0f);
}

// ---- the spot is cut short along the way to it, at the soldier's feet ----

struct SpotCase {
    const char* name;
    Vec3 soldier;
    Vec3 facing;  // a point it looks at, unrelated to the spot
    Vec3 spot;
    bool wall;  // a wall 4 m tall, 1 m thick, its near face 5.5 m along the way
    Vec3 expected;
};

// The soldiers look away from their spot, so a check made along the facing would miss the wall and
// give a different answer from one made along the way.
class SpotCut : public EnemyTest, public ::testing::WithParamInterface<SpotCase> {};

TEST_P(SpotCut, AlongTheWayFromTheFeet) {
    const SpotCase& c = GetParam();
    hero->transform()->SetPosition({0.0f, 0.0f, -300.0f});
    Enemy* e = Place(c.soldier, c.facing);
    ASSERT_NE(e, nullptr);
    if (c.wall) {
        const Vec3 along = glm::normalize(c.spot - c.soldier);
        // The wall's centre is 6 m along and the wall is 1 m thick, so its near face is at 5.5 m;
        // the expected spot is 5 m along, half a metre short of it. Raising the centre by 2 m puts
        // the foot of the 4 m wall on the ground, and the turn below sets its thickness along the
        // way, which the diagonal case depends on.
        GameObject* wall = Block(c.soldier + along * 6.0f + Vec3(0.0f, 2.0f, 0.0f), {30.0f, 4.0f, 1.0f});
        wall->transform()->SetRotation(Math::LookRotation(along));
    }
    World::RunFrame();  // the wall joins the physics
    const Vec3 got = e->Input()->CheckTargetLocation(c.spot);
    // At the feet (the soldier settled a few centimetres into its skin), not a metre up.
    EXPECT_NEAR(got.x, c.expected.x, 2e-2f);
    EXPECT_NEAR(got.y, c.expected.y, 0.08f);
    EXPECT_NEAR(got.z, c.expected.z, 2e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpotCut,
    ::testing::Values(SpotCase{"OpenWay", {0, 0, 0}, {10, 0, 0}, {0, 0, 10}, false, {0, 0, 10}},
                      SpotCase{"WallAhead", {0, 0, 0}, {10, 0, 0}, {0, 0, 10}, true, {0, 0, 5}},
                      SpotCase{"WallOnADiagonal",
                               {2, 0, 2},
                               {2, 0, -8},
                               {12, 0, 12},
                               true,
                               {2 + 5 * 0.70710678f, 0, 2 + 5 * 0.70710678f}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- damage and death ----

TEST_F(EnemyTest, AHitTakesHealthAndPlaysOneHitReaction) {
    Enemy* e = Place({0.0f, 0.0f, 30.0f}, Vec3(0.0f));
    ASSERT_NE(e, nullptr);
    Frames(1);
    ProjectileData shot;
    shot.damage = 10.0f;
    EXPECT_FALSE(e->Damage(shot, HitData{}));
    EXPECT_FLOAT_EQ(e->characterData.health, e->characterData.maxHealth - 10.0f);
    // Adding up the four flags checks that exactly one is set without fixing which one.
    int set = 0;
    for (int n = 1; n <= 4; ++n) set += e->animator->GetBool("Hit" + std::to_string(n));
    EXPECT_EQ(set, 1);
    e->characterData.godMode = true;
    EXPECT_FALSE(e->Damage(shot, HitData{}));
    EXPECT_FLOAT_EQ(e->characterData.health, e->characterData.maxHealth - 10.0f);
}

TEST_F(EnemyTest, DeathReportsTheKindAndScoreOnceAndTheBodyGoesAfterOneAndAHalfSeconds) {
    Enemy* e = Place({0.0f, 0.0f, 30.0f}, Vec3(0.0f), "EnemySwat");
    ASSERT_NE(e, nullptr);
    Frames(1);
    GameObject* body = e->gameObject();
    // The raw pointer serves to look up components while the body still exists; the Ref turns
    // false once the object is destroyed. The soldier's score is also read up front, because its
    // Enemy component is gone one frame after death and e must not be used from then on.
    const Ref<GameObject> watched = body;
    const int32_t score = missions().missionData->score;
    const int32_t worth = e->characterData.score;
    ASSERT_GT(worth, 0);
    ProjectileData shot;
    shot.damage = 1000.0f;
    EXPECT_TRUE(e->Damage(shot, HitData{}));
    // A second bullet in the same frame finds it dead.
    EXPECT_FALSE(e->Damage(shot, HitData{}));
    // Both shots have landed by now, so a count of 1 and a single rise in score show that the
    // second one reported nothing. The count is read again after the components are removed, since
    // their removal must not report the kill either.
    EXPECT_EQ(missions().targetProgress["EnemySwat"], 1);
    EXPECT_EQ(missions().missionData->score, score + worth);
    Frames(1);
    EXPECT_EQ(body->GetComponent<Enemy>(), nullptr);
    EXPECT_EQ(body->GetComponent<CharacterController>(), nullptr);
    EXPECT_EQ(body->GetComponent<CharacterInputController>(), nullptr);
    EXPECT_EQ(missions().targetProgress["EnemySwat"], 1);
    Frames(80);  // 1.35 s after
    EXPECT_TRUE(watched);
    // In all 93 frames have passed since the death, about 1.55 s; the check before was at 81
    // frames. The two lie on either side of the 1.5 s for which the body remains.
    Frames(12);
    EXPECT_FALSE(watched);
}

TEST_F(EnemyTest, TheHerosBulletsKillASoldierThroughTheRouter) {
    Enemy* e = Place({0.0f, 0.0f, 6.0f}, Vec3(0.0f), "EnemySuit");
    ASSERT_NE(e, nullptr);
    Frames(1);
    const Ref<GameObject> watched = e->gameObject();
    // Fires along +z at a height of 1.2 m, in line with the soldier 6 m away, and gives each
    // bullet five frames to arrive. The loop stops at the first counted kill, and ten shots are
    // the limit, so a soldier that cannot be hit fails the test instead of hanging it.
    for (int i = 0; i < 10 && missions().targetProgress["EnemySuit"] == 0; ++i) {
        Scripts::projectiles()->AddProjectile("Magnum", {0.0f, 1.2f, 0.0f}, {0.0f, 0.0f, 1.0f}, HitData{});
        Frames(5);
    }
    EXPECT_EQ(missions().targetProgress["EnemySuit"], 1);
}

// ---- aim, pause, a change of gun ----

struct AimCase {
    const char* name;
    bool hero;
    Vec3 from;
    Vec3 expected;  // unnormalised
};

class EnemyAims : public EnemyTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(EnemyAims, AtTheHerosChestOrAlongItsFacing) {
    const AimCase& c = GetParam();
    hero->transform()->SetPosition({0.0f, 0.0f, 0.0f});
    Enemy* e = Place({0.0f, 0.0f, 10.0f}, {10.0f, 0.0f, 10.0f});  // facing +x
    ASSERT_NE(e, nullptr);
    CharacterEnemyInput& ai = *e->Input();
    // No frame has run since the soldier was placed, so the target data is filled in here.
    // Clearing the target flag alone must be enough to make the aim fall back to the facing.
    ai.targetData = TargetManager::GetTargetData(e->gameObject());
    if (!c.hero) ai.targetData.target = false;
    const Vec3 got = ai.GetBulletDirection(c.from);
    const Vec3 want = glm::normalize(c.expected);
    EXPECT_NEAR(Math::Distance(got, want), 0.0f, 1e-4f);
}

// The aim point is 1 m above the hero's feet: from (0, 1.4, 10) to (0, 1, 0) the way is (0, -0.4,
// -10). The second case starts away from the soldier, which shows that the direction is taken from
// the given point and not from the soldier's position.
INSTANTIATE_TEST_SUITE_P(Table, EnemyAims,
                         ::testing::Values(AimCase{"AtTheChest", true, {0, 1.4f, 10}, {0, -0.4f, -10}},
                                           AimCase{"FromTheSide", true, {3, 1, 4}, {-3, 0, -4}},
                                           AimCase{"NoHeroAlongItsFacing", false, {0, 1.4f, 10}, {1, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// While paused, the hero is moved to within about 3 m of the soldier. A soldier that still thought
// would switch to ATTACK, and one that still walked would leave the recorded position. The change
// right after the pause ends proves that the hero's new place was close enough to matter.
TEST_F(EnemyTest, PausedItNeitherThinksNorWalks) {
    Enemy* e = Place({0.0f, 0.0f, 15.0f}, Vec3(0.0f));
    ASSERT_NE(e, nullptr);
    Frames(10);
    ASSERT_EQ(StateOf(e), States::HOME);
    Scripts::data()->pause = true;
    Frames(1);  // the frame that pauses it
    const Vec3 at = e->transform()->position();
    hero->transform()->SetPosition({0.0f, 0.0f, 12.0f});  // would be within attack
    Frames(30);
    EXPECT_EQ(StateOf(e), States::HOME);
    EXPECT_LT(Math::Distance(e->transform()->position(), at), 1e-3f);
    Scripts::data()->pause = false;
    Frames(3);
    EXPECT_EQ(StateOf(e), States::ATTACK);
}

TEST_F(EnemyTest, AChangeOfGunDropsTheOldOneAndArmsTheNew) {
    Enemy* e = Place({0.0f, 0.0f, 30.0f}, Vec3(0.0f));
    ASSERT_NE(e, nullptr);
    Frames(1);
    const Ref<GameObject> old = e->weapon->weaponModel;
    ASSERT_TRUE(old);
    // Changing the name is the whole request: the soldier notices on its next frame that it
    // differs from the previous one and swaps the gun. The old model is held in a Ref beforehand,
    // because e->weapon describes the new gun afterwards.
    e->currentWeapon = "EnemyShotgun";
    Frames(1);
    EXPECT_EQ(e->previousWeapon, "EnemyShotgun");
    ASSERT_TRUE(e->weapon->initialized) << e->weapon->failure;
    EXPECT_EQ(e->weapon->type, "EnemyShotgun");
    EXPECT_EQ(e->weapon->amount, 6);
    EXPECT_EQ(e->weapon->weaponModel->transform()->parent()->gameObject()->name(), "EnemySoldier R Hand");
    // The old gun left the hand.
    ASSERT_TRUE(old);
    EXPECT_EQ(old->transform()->parent(), nullptr);
}

// ---- a soldier near the hero in a mission hurts him, and can kill him ----

TEST_F(EnemyTest, ASoldierNearTheHeroShootsHimDead) {
    // Undoes the protection from SetUp. Both soldiers start about 9 m away, outside the 8 m attack
    // radius but inside the 20 m home radius, so they have to walk closer before they can shoot.
    hero->characterData.godMode = false;
    Place({0.0f, 0.0f, 9.0f}, Vec3(0.0f));
    Place({-4.0f, 0.0f, 8.0f}, Vec3(0.0f));
    const float full = hero->characterData.health;
    Frames(5 * 60);
    EXPECT_LT(hero->characterData.health, full) << "hit within 5 s";
    const Ref<Korvex> watched = hero;
    // Runs until the hero is gone, for at most 7200 frames. No frame follows the loop, so the
    // mission must already be marked as failed in the frame in which he disappears.
    for (int i = 0; i < 120 * 60 && Scripts::korvex(); ++i) World::RunFrame();
    EXPECT_EQ(Scripts::korvex(), nullptr) << "dead within two minutes";
    EXPECT_EQ(missions().missionResult, MissionManager::Result::Failed);
}

}  // namespace
}  // namespace kx
