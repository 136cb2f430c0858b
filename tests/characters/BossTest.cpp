// The boss on a flat ground beside the hero: its script of stages and dummies, the health
// thresholds that switch stage, the activation trigger, damage, death, and the faults mended in the
// script (the taunt's source, a stage that runs out, a missing first stage, a jump down, a trigger
// without its boss, an attack cut short).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "characters/Boss.h"
#include "characters/BossActivationTrigger.h"
#include "characters/CharacterBossInput.h"
#include "characters/CharacterManager.h"
#include "platform/Collider.h"
#include "platform/Log.h"
#include "platform/Rigidbody.h"
#include "platform/audio/AudioClips.h"
#include "tests/characters/HeroFixture.h"

namespace kx {
namespace {

using States = CharacterBossInput::States;

class BossTest : public test::HeroFixture {
protected:
    void SetUp() override {
        HeroFixture::SetUp();
        // The game's audio manager points the clips at the built-in data; this world has none.
        AudioClips::SetFolder(BuiltinData::Folder());
        hero->characterData.godMode = true;  // the boss shoots back
        missions().missionData->target = "EnemyDurod";
    }

    // "BossMission1/BossDummies/Stage<k>" below the running mission's node, each stage holding
    // the named dummies (in order) at `at` unless a dummy's own place is given.
    struct Dummy {
        std::string name;
        Vec3 at{0.0f, 0.0f, 20.0f};
    };
    void Stages(const std::vector<std::vector<Dummy>>& stages) {
        GameObject* mission = GameObject::Find("/Mission/Mission1");
        ASSERT_NE(mission, nullptr);
        GameObject* root = GameObject::Create("BossMission1", mission);
        GameObject* dummies = GameObject::Create("BossDummies", root);
        for (size_t k = 0; k < stages.size(); ++k) {
            GameObject* stage = GameObject::Create("Stage" + std::to_string(k + 1), dummies);
            for (const Dummy& d : stages[k]) {
                GameObject* g = GameObject::Create(d.name, stage);
                g->transform()->SetPosition(d.at);
            }
        }
    }
    static constexpr float kHealth = 600.0f;
    // The boss made as a spawner makes it, standing at p and facing the hero.
    Boss* MakeBoss(Vec3 p = {0.0f, 0.0f, 20.0f}, std::string kind = "EnemyDurod") {
        SpawnData spawn;
        spawn.position = p;
        spawn.rotation = Math::Euler({0.0f, 180.0f, 0.0f});
        EXPECT_TRUE(gameLevel->characters.AddCharacter(kind, CONTROLLER::AI, spawn));
        GameObject* object = GameObject::Find(kind + "_Prefab");
        EXPECT_NE(object, nullptr);
        Boss* boss = object ? object->GetComponent<Boss>() : nullptr;
        EXPECT_NE(boss, nullptr);
        // The fights below are scripted for a boss of 600 points, whatever the data gives.
        if (boss) boss->characterData.health = boss->characterData.maxHealth = kHealth;
        return boss;
    }
    // Active, and the first frames of its script run (the boss and its input start on their first
    // frames).
    static void Wake(Boss* boss) {
        boss->bossData.active = true;
        Frames(3);
    }
    static CharacterBossInput& Input(Boss* boss) {
        return *static_cast<CharacterBossInput*>(boss->controller.get());
    }
    static void Hit(Boss* boss, float damage) {
        ProjectileData p;
        p.damage = damage;
        boss->Damage(p, HitData{});
    }
    static bool FirePose(Boss* boss) { return boss->animator->GetBool("Fire1"); }
    // A captured line holding text.
    static bool Logged(std::string_view text) {
        for (const Log::Line& line : Log::Captured())
            if (line.message.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(BossTest, EveryBossKindIsMadeAsABossOnTheEnemiesLayer) {
    for (const char* kind : {"EnemyDurod", "EnemyJuggernaut", "EnemyBigBoss"}) {
        SCOPED_TRACE(kind);
        Boss* boss = MakeBoss({5.0f, 0.0f, 20.0f}, kind);
        ASSERT_NE(boss, nullptr);
        EXPECT_EQ(boss->type, kind);
        EXPECT_EQ(boss->bossData.prefab, kind);
        EXPECT_TRUE(boss->characterData.AI);
        EXPECT_EQ(boss->gameObject()->layer(), GameLayers::Enemies);
        EXPECT_FALSE(boss->bossData.active);
        // The weapon its data names is in its hand.
        EXPECT_TRUE(boss->weapon->initialized) << boss->weapon->failure;
        EXPECT_EQ(boss->weapon->type, boss->characterData.weapon);
        Destroy(boss->gameObject());
        World::RunFrame();
    }
}

TEST_F(BossTest, HitsBeforeTheTriggerChangeNothingAndTheHerosContactWakesIt) {
    gameRun->CreateServices();  // the sound of a hit needs the audio manager
    Stages({{{"Dummy1Attack"}, {"Dummy2StageSwitch"}, {"StageSwitchHealth50"}}});
    Boss* boss = MakeBoss();
    ASSERT_NE(boss, nullptr);
    // A trigger the hero stands beside; he walks in.
    GameObject* trigger = GameObject::Create("BossActivationTrigger");
    trigger->transform()->SetPosition({0.0f, 1.0f, 6.0f});
    BoxCollider* box = trigger->AddComponent<BoxCollider>();
    box->SetSize({6.0f, 2.0f, 2.0f});
    box->isTrigger = true;
    trigger->AddComponent<BossActivationTrigger>();
    Frames(2);

    const size_t sources = boss->gameObject()->GetComponents<AudioSource>().size();
    Hit(boss, 100.0f);
    EXPECT_EQ(boss->characterData.health, 600.0f);
    EXPECT_EQ(boss->bossData.amountOfHitsTaken, 0);
    EXPECT_EQ(boss->gameObject()->GetComponents<AudioSource>().size(), sources) << "a hit sound played";
    Frames(30);
    EXPECT_EQ(Input(boss).state, States::IDLE) << "the script ran before the trigger";
    EXPECT_FALSE(Input(boss).primaryFire);

    hero->transform()->SetPosition({0.0f, 0.0f, 6.0f});
    Frames(3);
    EXPECT_TRUE(boss->bossData.active);
    EXPECT_FALSE(trigger->activeSelf());
    Hit(boss, 100.0f);
    EXPECT_EQ(boss->characterData.health, 500.0f);
    EXPECT_EQ(boss->bossData.amountOfHitsTaken, 1);
    EXPECT_EQ(boss->gameObject()->GetComponents<AudioSource>().size(), sources + 1) << "no hit sound";
}

TEST_F(BossTest, AContactOfSomethingElseDoesNotWakeIt) {
    Stages({{{"Dummy1Attack"}}});
    Boss* boss = MakeBoss();
    GameObject* trigger = GameObject::Create("BossActivationTrigger");
    trigger->transform()->SetPosition({10.0f, 1.0f, 0.0f});
    BoxCollider* box = trigger->AddComponent<BoxCollider>();
    box->SetSize({4.0f, 2.0f, 4.0f});
    box->isTrigger = true;
    trigger->AddComponent<BossActivationTrigger>();
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->SetPosition({10.0f, 3.0f, 0.0f});
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<Rigidbody>();
    Frames(40);
    EXPECT_FALSE(boss->bossData.active);
    EXPECT_TRUE(trigger->activeSelf());
}

// While the hero drives, his vehicle's colliders count, any of its tree; the hero's own do not.
TEST_F(BossTest, TheHerosVehicleWakesTheBossWhileHeDrives) {
    Stages({{{"Dummy1Attack"}}});
    Boss* boss = MakeBoss();
    GameObject* trigger = GameObject::Create("BossActivationTrigger");
    trigger->transform()->SetPosition({0.0f, 1.0f, 0.0f});
    BoxCollider* box = trigger->AddComponent<BoxCollider>();
    box->SetSize({4.0f, 3.0f, 4.0f});
    box->isTrigger = true;
    trigger->AddComponent<BossActivationTrigger>();
    // The car comes down into the trigger from above; a collider of a child of it touches first.
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({0.0f, 4.5f, 0.0f});
    GameObject* bumper = GameObject::Create("Bumper", car);
    bumper->transform()->SetLocalPosition({0.0f, -0.5f, 0.0f});
    bumper->AddComponent<BoxCollider>()->SetSize({2.0f, 1.0f, 1.0f});
    Rigidbody* body = car->AddComponent<Rigidbody>();
    body->useGravity = false;
    // Driving, as the vehicles will set it; his own frame (which looks for vehicles in reach) rests.
    hero->SetEnabled(false);
    hero->vehicleData.isInVehicle = true;
    hero->vehicleData.vehicle = car;
    Frames(5);  // the hero stands in the trigger, but he is in the car
    EXPECT_FALSE(boss->bossData.active);
    body->useGravity = true;
    Frames(60);
    EXPECT_TRUE(boss->bossData.active);
    EXPECT_FALSE(trigger->activeSelf());
}

// A scripted fight: hits bring the boss through its three stages. Each stage attacks, then its
// "StageSwitch" dummy starts it again until the threshold is reached.
TEST_F(BossTest, HealthThresholdsSwitchStagesOverAFight) {
    Stages({{{"Dummy1Attack"}, {"Dummy2StageSwitch"}, {"StageSwitchHealth70"}},
            {{"Dummy1Taunt"}, {"Dummy2Attack"}, {"Dummy3StageSwitch"}, {"StageSwitchHealth35"}},
            {{"Dummy1Attack"}, {"Dummy2StageSwitch"}, {"StageSwitchHealth0"}}});
    Boss* boss = MakeBoss();
    ASSERT_NE(boss, nullptr);
    CharacterBossData& bd = boss->bossData;
    EXPECT_EQ(bd.amountOfStages, 3);
    EXPECT_EQ(bd.switchStageHealth, 70.0f);
    Wake(boss);
    EXPECT_EQ(Input(boss).state, States::ATTACK);
    EXPECT_TRUE(Input(boss).primaryFire);

    struct Step {
        float damage;  // this hit
        int frames;    // then this many frames
        int stage;     // where it is then
        States state;
        bool firing;
    };
    const Step fight[] = {
        {150.0f, 1, 0, States::ATTACK, true},    // 75 %: still the first stage
        {30.0f, 1, 1, States::TAUNT, false},     // 70 %: at the threshold, the second stage's taunt
        {90.0f, 1, 1, States::TAUNT, false},     // 55 %: above 35, it stays
        {0.0f, 320, 1, States::ATTACK, true},    // the taunt's 5 s end in the stage's attack
        {120.0f, 1, 2, States::ATTACK, false},   // 35 %: the last stage; the switch stops the fire
        {0.0f, 1, 2, States::ATTACK, true},      // and its attack starts from the beginning
        {150.0f, 120, 2, States::ATTACK, true},  // 10 %: the last stage's 0 never switches again
    };
    for (size_t i = 0; i < std::size(fight); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const Step& s = fight[i];
        if (s.damage > 0.0f) Hit(boss, s.damage);
        Frames(s.frames);
        EXPECT_EQ(bd.currentStage, s.stage);
        EXPECT_EQ(Input(boss).state, s.state);
        EXPECT_EQ(Input(boss).primaryFire, s.firing);
        EXPECT_EQ(FirePose(boss), s.firing) << "the arms' fire pose";
    }
    // In the last stage the attack clock ran on: it was not restarted every frame.
    EXPECT_GT(bd.attackTimer, 1.9f);
}

TEST_F(BossTest, AStageSwitchDummyRepeatsTheStageUntilTheThreshold) {
    Stages({{{"Dummy1Attack"}, {"Dummy2StageSwitch"}, {"StageSwitchHealth50"}}, {{"Dummy1Wait"}}});
    Boss* boss = MakeBoss();
    CharacterBossData& bd = boss->bossData;
    bd.active = true;
    int firing = 0;
    for (int i = 0; i < 700; ++i) {
        World::RunFrame();
        if (Input(boss).primaryFire) ++firing;
        EXPECT_EQ(bd.currentStage, 0);
    }
    // Two attacks back to back: each 5 s of frame time, then the switch starts the stage again.
    EXPECT_GE(firing, 595);
    EXPECT_EQ(bd.currentDummy, 0);
}

TEST_F(BossTest, AnAttackLastsFiveSecondsOfFrameTime) {
    Stages({{{"Dummy1Attack"}, {"Dummy2Wait"}}});
    Boss* boss = MakeBoss();
    Wake(boss);
    ASSERT_TRUE(Input(boss).primaryFire);
    int frames = 1;
    while (Input(boss).primaryFire && frames < 1000) {
        World::RunFrame();
        ++frames;
    }
    // 5 s at 1/60 s a frame: the frame that reaches 5 s stops firing.
    EXPECT_NEAR(frames, 300, 1);
    EXPECT_EQ(Input(boss).state, States::WAIT);
    EXPECT_EQ(boss->bossData.currentDummy, 1);
    EXPECT_FALSE(FirePose(boss));
}

TEST_F(BossTest, ItWalksToADummyThatIsFarAndActsThere) {
    Stages({{{"Dummy1Move", {8.0f, 0.0f, 20.0f}},
             {"Dummy2Attack", {8.0f, 0.0f, 26.0f}},
             {"Dummy3Wait", {8.0f, 0.0f, 26.0f}}}});
    Boss* boss = MakeBoss();
    CharacterBossData& bd = boss->bossData;
    Wake(boss);
    EXPECT_EQ(Input(boss).state, States::MOVE);
    ASSERT_TRUE(bd.targetDummy);
    EXPECT_EQ(bd.targetDummy->name(), "Dummy1Move");
    int frames = 0;
    while (Input(boss).state != States::ATTACK && frames < 600) {
        World::RunFrame();
        ++frames;
    }
    EXPECT_EQ(Input(boss).state, States::ATTACK);
    ASSERT_TRUE(bd.targetDummy);
    EXPECT_EQ(bd.targetDummy->name(), "Dummy2Attack");
    const Vec3 p = boss->transform()->position();
    EXPECT_LT(std::hypot(p.x - 8.0f, p.z - 26.0f), 1.5f);
    // 14 m at 4.5 m/s is a little over 3 s.
    EXPECT_LT(frames, 300);
}

// A dummy on a step beside the boss: its ground point lies a little higher than the boss's feet,
// so within the half metre where the boss stops walking it is still more than half a metre away
// in 3D. That must count as arrived, or the boss stands there for ever.
TEST_F(BossTest, ADummyOnAStepBesideTheBossIsReached) {
    GameObject* step = GameObject::Create("Step");
    step->transform()->SetPosition({0.8f, 0.15f, 20.0f});
    step->AddComponent<BoxCollider>()->SetSize({0.9f, 0.3f, 2.0f});
    Frames(2);  // in the physics world
    Stages({{{"Dummy1Move", {0.45f, 1.0f, 20.0f}}, {"Dummy2Attack", {0.45f, 1.0f, 20.0f}}}});
    Boss* boss = MakeBoss();
    Wake(boss);
    for (int i = 0; i < 120 && Input(boss).state != States::ATTACK; ++i) World::RunFrame();
    EXPECT_EQ(Input(boss).state, States::ATTACK) << "it stopped short of the dummy";
    EXPECT_EQ(boss->bossData.currentDummy, 1);
}

TEST_F(BossTest, DeathReportsTheBossOnceAndTheBodyGoesAfterFiveSeconds) {
    Stages({{{"Dummy1Attack"}}});
    Boss* boss = MakeBoss();
    Wake(boss);
    Ref<GameObject> body = boss->gameObject();
    const int score = missions().missionData->score;
    Hit(boss, kHealth + 1.0f);
    EXPECT_EQ(missions().missionData->score, score + 2000);
    EXPECT_EQ(missions().targetProgress["EnemyDurod"], 1);
    Frames(2);
    EXPECT_EQ(body->GetComponent<Boss>(), nullptr);
    EXPECT_EQ(body->GetComponent<CharacterController>(), nullptr);
    Frames(60 * 4);
    EXPECT_TRUE(body);
    Frames(70);
    EXPECT_FALSE(body);
    EXPECT_EQ(missions().targetProgress["EnemyDurod"], 1);
}

// ---- the mended faults ----

TEST_F(BossTest, ATauntPlaysFromTheBossItself) {
    Stages({{{"Dummy1Taunt"}, {"Dummy2Attack"}}});
    Boss* boss = MakeBoss();
    AudioSource* taunt = boss->bossData.tauntSound.get();
    ASSERT_NE(taunt, nullptr) << "no sound source for the taunt";
    ASSERT_NE(taunt->clip, nullptr);
    EXPECT_FALSE(taunt->enabled());
    Wake(boss);
    EXPECT_EQ(Input(boss).state, States::TAUNT);
    EXPECT_TRUE(taunt->enabled());
    EXPECT_TRUE(taunt->isPlaying());
    Frames(5 * 60 + 2);
    EXPECT_EQ(Input(boss).state, States::ATTACK);
    EXPECT_FALSE(taunt->enabled());
}

TEST_F(BossTest, AStageThatRunsOutStartsAgainFromItsFirstDummy) {
    Stages({{{"Dummy1Attack"}, {"Dummy2Attack"}}});
    Boss* boss = MakeBoss();
    CharacterBossData& bd = boss->bossData;
    bd.active = true;
    Log::StartCapture();
    Frames(10 * 60 + 5);  // both attacks, and past the end of the list
    EXPECT_EQ(bd.currentDummy, 0);
    EXPECT_EQ(Input(boss).state, States::ATTACK);
    ASSERT_TRUE(bd.targetDummy);
    EXPECT_EQ(bd.targetDummy->name(), "Dummy1Attack");
    EXPECT_TRUE(Logged("[CharacterBossInput] stage 1 of \"EnemyDurod\" ends without a StageSwitch"));
}

TEST_F(BossTest, WithoutAFirstStageTheBossStandsAndSaysWhy) {
    Log::StartCapture();
    Boss* boss = MakeBoss();
    EXPECT_TRUE(Logged("[CharacterBossInput] no \"BossMission1/BossDummies/Stage1\""));
    CharacterBossData& bd = boss->bossData;
    EXPECT_EQ(bd.amountOfStages, 0);
    EXPECT_TRUE(bd.dummyList.empty());
    bd.active = true;
    const Vec3 p = boss->transform()->position();
    Frames(60);
    EXPECT_EQ(Input(boss).state, States::IDLE);
    EXPECT_FALSE(Input(boss).primaryFire);
    EXPECT_NEAR(glm::length(boss->transform()->position() - p), 0.0f, 0.1f);
    // Below the threshold it still has nowhere to go.
    bd.switchStageHealth = 90.0f;
    Frames(5);
    EXPECT_EQ(bd.currentStage, 0);
}

TEST_F(BossTest, ADummyBelowTheBossAsksForNoNegativeJump) {
    // A raised floor the boss stands on, and the dummy down on the ground beside it.
    GameObject* deck = GameObject::Create("Deck");
    deck->transform()->SetPosition({0.0f, 1.0f, 20.0f});
    deck->AddComponent<BoxCollider>()->SetSize({6.0f, 2.0f, 6.0f});
    Stages({{{"Dummy1Move", {0.0f, 0.0f, 32.0f}}, {"Dummy2Wait", {0.0f, 0.0f, 32.0f}}}});
    Boss* boss = MakeBoss({0.0f, 2.1f, 20.0f});
    Wake(boss);
    ASSERT_EQ(Input(boss).state, States::MOVE);
    EXPECT_GE(boss->characterMotor->jumping.baseHeight, 0.0f);
    for (int i = 0; i < 300 && Input(boss).state == States::MOVE; ++i) {
        World::RunFrame();
        const Vec3 p = boss->transform()->position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "frame " << i;
        ASSERT_GE(boss->characterMotor->jumping.baseHeight, 0.0f) << "frame " << i;
    }
    EXPECT_EQ(Input(boss).state, States::WAIT);
}

TEST_F(BossTest, ATriggerWithoutItsBossWaitsForIt) {
    Stages({{{"Dummy1Attack"}}});
    GameObject* trigger = GameObject::Create("BossActivationTrigger");
    trigger->transform()->SetPosition({0.0f, 1.0f, 0.0f});
    BoxCollider* box = trigger->AddComponent<BoxCollider>();
    box->SetSize({4.0f, 3.0f, 4.0f});
    box->isTrigger = true;
    trigger->AddComponent<BossActivationTrigger>();
    Log::StartCapture();
    Frames(5);  // the hero stands in it and no boss is there
    EXPECT_TRUE(Logged("[BossActivationTrigger] no boss \"EnemyDurod_Prefab\""));
    EXPECT_TRUE(trigger->activeSelf());
    Boss* boss = MakeBoss();
    Frames(3);
    EXPECT_TRUE(boss->bossData.active);
    EXPECT_FALSE(trigger->activeSelf());
}

// ---- the names of the scene ----

struct BehaviourCase {
    const char* name;
    const char* behaviour;
};

class BossBehaviourNames : public BossTest, public ::testing::WithParamInterface<BehaviourCase> {};

TEST_P(BossBehaviourNames, FollowTheDummysNumber) {
    Boss* boss = MakeBoss();
    GameObject* g = GameObject::Create(GetParam().name);
    EXPECT_EQ(Input(boss).GetBehaviourFromDummy(g), GetParam().behaviour);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BossBehaviourNames,
    ::testing::Values(BehaviourCase{"Dummy1Move", "Move"}, BehaviourCase{"Dummy2Jump", "Jump"},
                      BehaviourCase{"Dummy3Attack", "Attack"}, BehaviourCase{"Dummy4AttackLong", "Attack"},
                      BehaviourCase{"Dummy9SpawnEnemies", "SpawnEnemies"},
                      BehaviourCase{"Dummy10Taunt", "Taunt"}, BehaviourCase{"Dummy11Wait", "Wait"},
                      BehaviourCase{"Dummy12StageSwitch", "StageSwitch"}, BehaviourCase{"Spawner", ""}));

TEST_F(BossTest, DummiesAreTakenInNumberOrderAndAThresholdCarriesOver) {
    GameObject* mission = GameObject::Find("/Mission/Mission1");
    GameObject* stages = GameObject::Create("BossDummies", GameObject::Create("BossMission1", mission));
    GameObject* one = GameObject::Create("Stage1", stages);
    GameObject::Create("Dummy1Move", one);
    GameObject* group = GameObject::Create("Ring", one);  // dummies deeper down count too
    GameObject::Create("Dummy3Attack", group);            // out of turn: skipped
    GameObject::Create("Dummy2Attack", group);
    GameObject::Create("Dummy3Wait", one);
    GameObject::Create("StageSwitchHealth60", one);
    GameObject* two = GameObject::Create("Stage2", stages);
    GameObject::Create("Dummy1Attack", two);
    Boss* boss = MakeBoss();
    CharacterBossData& bd = boss->bossData;
    ASSERT_EQ(bd.dummyList.size(), 3u);
    EXPECT_EQ(bd.dummyList[0]->name(), "Dummy1Move");
    EXPECT_EQ(bd.dummyList[1]->name(), "Dummy2Attack");
    EXPECT_EQ(bd.dummyList[2]->name(), "Dummy3Wait");
    EXPECT_EQ(bd.amountOfDummys, 4);
    EXPECT_EQ(bd.switchStageHealth, 60.0f);
    bd.currentStage = 1;
    Input(boss).GetDummys();
    ASSERT_EQ(bd.dummyList.size(), 1u);
    EXPECT_EQ(bd.switchStageHealth, 60.0f) << "a stage without a threshold keeps the one before";
}

}  // namespace
}  // namespace kx
