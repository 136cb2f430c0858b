// The autopilot playing the hero on a small headless world: it finds the mission's target, walks
// round what hides it, keeps off what will burst, picks the weapon for the range and takes bullet
// time when hurt in a fight. Everything it does goes through the hero's own controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "characters/Boss.h"
#include "characters/BossActivationTrigger.h"
#include "characters/CharacterAutoInput.h"
#include "characters/CharacterManager.h"
#include "characters/Korvex.h"
#include "combat/Destructible.h"
#include "combat/DestructibleManager.h"
#include "core/GameLayers.h"
#include "core/InputSetup.h"
#include "platform/Collider.h"
#include "platform/Input.h"
#include "platform/Storage.h"
#include "tests/missions/MissionFixture.h"

namespace kx {
namespace {

// A soldier that stands and takes no damage.
class StandingEnemy : public Character {};
// A boss without its script: it stands, asleep until its trigger wakes it.
class StandingBoss : public Boss {
public:
    void Update() override {}
    bool Damage(ProjectileData&, const HitData&) override { return false; }
};

class AutoPilotTest : public test::MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        Scripts::runState()->autoplay = true;
        Input::Reset();
        InputSetup::Start({});
        World::SetFrameTime(1.0f / 60.0f);
        BuildScene(1);
        GameObject* ground = GameObject::Create("Ground");
        ground->transform()->SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<BoxCollider>()->SetSize({400.0f, 1.0f, 400.0f});
        Start(1);
        hero = Scripts::korvex();
        ASSERT_NE(hero, nullptr);
        autopilot = dynamic_cast<CharacterAutoInput*>(hero->controller.get());
        ASSERT_NE(autopilot, nullptr);
        World::RunFrame();
    }
    void TearDown() override {
        Input::Reset();
        Time::Reset();
        MissionFixture::TearDown();
    }
    // The mission now asks for count things of kind.
    void Want(const std::string& kind, int count = 1) {
        missions().missionData->target = kind;
        missions().missionData->targetAmount = count;
    }
    static GameObject* Block(const std::string& name, const Vec3& centre, const Vec3& size) {
        GameObject* o = GameObject::Create(name);
        o->transform()->SetPosition(centre);
        o->AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }
    // A destructible of its name's kind (its "Destructibles" entry), standing on the ground.
    static GameObject* Thing(const std::string& name, const Vec3& foot, const Vec3& size) {
        GameObject* o = Block(name, foot + Vec3(0.0f, size.y * 0.5f, 0.0f), size);
        Scripts::destructibles()->AddDestructible(o);
        return o;
    }
    StandingEnemy* Enemy(const Vec3& foot) {
        GameObject* o =
            GameObject::Create("EnemySoldier_Prefab", Scripts::characters()->characterHolder.get());
        o->transform()->SetPosition(foot);
        o->SetLayer(GameLayers::Enemies);
        BoxCollider* box = o->AddComponent<BoxCollider>();
        box->SetSize({0.6f, 1.8f, 0.6f});
        box->SetCenter({0.0f, 0.9f, 0.0f});
        auto* e = o->AddComponent<StandingEnemy>();
        e->type = "EnemySoldier";
        e->characterData.AI = true;
        return e;
    }
    // Runs until the mission ends or frames are up; the frames it took.
    int RunUntilDone(int frames) {
        for (int i = 1; i <= frames; ++i) {
            World::RunFrame();
            if (!missions().missionInProgress) return i;
        }
        return frames;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) World::RunFrame();
    }
    // Gives the hero a weapon kind with its store entries (what the weapon store writes at start-up).
    void Give(WEAPONS kind, int ammo) {
        const std::string name(EnumItemName(EnumNames<WEAPONS>::items, int(kind)));
        KeyValueStore& store = KeyValueStore::Instance();
        store.SetInt(name + "ammo", ammo);
        store.SetFloat(name + "accuracy", 0.9f);
        store.SetFloat(name + "rof", 0.3f);
        const WEAPONS held = hero->currentWeapon;
        hero->AddWeapon(kind);
        // Back to what he held: the autopilot is to do the choosing.
        while (hero->currentWeapon != held) hero->PreviousWeapon();
    }

    Korvex* hero = nullptr;
    CharacterAutoInput* autopilot = nullptr;
};

TEST_F(AutoPilotTest, BreaksTheTargetFromWhereItSeesIt) {
    // He faces -x; the crate stands 20 m that way, or behind a wall across his way.
    struct Case {
        const char* name;
        bool wall;
        float minSideways;  // how far from the straight line he went, at the least
        float maxSideways;
    };
    const Case cases[] = {
        {"in sight: shot from the spawn", false, 0.0f, 0.5f},
        {"behind a wall: walked round it", true, 5.5f, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Want("Crate");
        if (c.wall) Block("Wall", {-8.0f, 2.0f, 0.0f}, {1.0f, 4.0f, 12.0f});
        Thing("Crate_9", {-20.0f, 0.0f, 0.0f}, {1.0f, 2.5f, 1.0f});
        float sideways = 0.0f;
        int frames = 0;
        for (; frames < 1800 && missions().missionInProgress; ++frames) {
            World::RunFrame();
            sideways = std::max(sideways, std::abs(hero->transform()->position().z));
        }
        EXPECT_EQ(missions().missionResult, MissionManager::Result::Completed)
            << "after " << frames << " frames";
        EXPECT_GE(sideways, c.minSideways);
        EXPECT_LE(sideways, c.maxSideways);
        EXPECT_EQ(autopilot->routesPlanned > 0, c.wall);
    }
}

TEST_F(AutoPilotTest, KeepsOffWhatWillBurstBeforeFiring) {
    Want("Crate");
    GameObject* crate = Thing("Crate_9", {-3.0f, 0.0f, 0.0f}, {1.0f, 2.5f, 1.0f});
    const Vec3 at = crate->transform()->position();
    float distanceAtFirstShot = -1.0f;
    for (int i = 0; i < 600 && missions().missionInProgress; ++i) {
        World::RunFrame();
        if (distanceAtFirstShot < 0.0f && autopilot->primaryFire)
            distanceAtFirstShot =
                std::hypot(hero->transform()->position().x - at.x, hero->transform()->position().z - at.z);
    }
    EXPECT_EQ(missions().missionResult, MissionManager::Result::Completed);
    EXPECT_GT(distanceAtFirstShot, 5.0f);
}

TEST_F(AutoPilotTest, PicksTheWeaponForTheRange) {
    struct Case {
        const char* name;
        float distance;
        std::vector<std::pair<WEAPONS, int>> extra;  // weapons given besides the magnum, with ammunition
        WEAPONS expected;
    };
    const Case cases[] = {
        {"near: the shotgun", 6.0f, {{WEAPONS::Remington, 20}}, WEAPONS::Remington},
        {"near: the shotgun over the rifle",
         6.0f,
         {{WEAPONS::Remington, 20}, {WEAPONS::AK47, 90}},
         WEAPONS::Remington},
        {"far: the magnum over the shotgun", 25.0f, {{WEAPONS::Remington, 20}}, WEAPONS::Magnum},
        {"far: the rifle over both", 25.0f, {{WEAPONS::Remington, 20}, {WEAPONS::AK47, 90}}, WEAPONS::AK47},
        {"near, the shotgun empty: the rifle",
         6.0f,
         {{WEAPONS::Remington, 0}, {WEAPONS::AK47, 90}},
         WEAPONS::AK47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Want("EnemySoldier");
        for (const auto& [kind, ammo] : c.extra) Give(kind, ammo);
        Enemy({-c.distance, 0.0f, 0.0f});
        Frames(90);
        EXPECT_EQ(int(hero->currentWeapon), int(c.expected));
    }
}

TEST_F(AutoPilotTest, WalksIntoTheTriggerThatWakesABossFirst) {
    struct Case {
        const char* name;
        bool awake;
        bool toTrigger;  // he went into the trigger's volume
    };
    const Case cases[] = {
        {"asleep: to the trigger, off his way to the boss", false, true},
        {"awake: fought from where he stands", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Want("EnemyDurod");
        GameObject* o = GameObject::Create("EnemyDurod_Prefab", Scripts::characters()->characterHolder.get());
        o->transform()->SetPosition({-20.0f, 0.0f, 0.0f});
        o->SetLayer(GameLayers::Enemies);
        o->AddComponent<BoxCollider>()->SetSize({1.0f, 3.0f, 1.0f});
        auto* boss = o->AddComponent<StandingBoss>();
        boss->type = "EnemyDurod";
        boss->characterData.AI = true;
        boss->bossData.active = c.awake;
        GameObject* t = GameObject::Create("BossActivationTrigger");
        t->transform()->SetPosition({-5.0f, 1.0f, -12.0f});
        BoxCollider* volume = t->AddComponent<BoxCollider>();
        volume->SetSize({3.0f, 2.0f, 3.0f});
        volume->SetTrigger(true);
        t->AddComponent<BossActivationTrigger>();
        float nearest = 1e9f;
        for (int i = 0; i < 600 && !(boss->bossData.active && !c.awake); ++i) {
            World::RunFrame();
            const Vec3 p = hero->transform()->position();
            nearest = std::min(nearest, std::hypot(p.x + 5.0f, p.z + 12.0f));
        }
        EXPECT_TRUE(boss->bossData.active);
        EXPECT_EQ(nearest < 2.0f, c.toTrigger) << "nearest " << nearest;
    }
}

TEST_F(AutoPilotTest, TakesBulletTimeWhenHurtInAFight) {
    struct Case {
        const char* name;
        float health;  // share of the maximum
        bool enemy;
        bool bulletTime;
    };
    const Case cases[] = {
        {"hurt, an enemy in sight", 0.3f, true, true},
        {"healthy, an enemy in sight", 1.0f, true, false},
        {"hurt, shooting a crate with nobody near", 0.3f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.enemy) {
            Want("EnemySoldier");
            Enemy({-15.0f, 0.0f, 0.0f});
        } else {
            Want("Crate");
            // One that never breaks: the fight goes on.
            Thing("Crate_9", {-15.0f, 0.0f, 0.0f}, {1.0f, 2.5f, 1.0f})
                ->GetComponent<Destructible>()
                ->destructibleData.health = 1.0e6f;
        }
        hero->characterData.health = c.health * hero->characterData.maxHealth;
        Frames(30);
        EXPECT_EQ(hero->isInBulletTime, c.bulletTime);
    }
}

}  // namespace
}  // namespace kx
