// The boss missions on the real city: the hero (in god mode) walks into the arena's trigger, and
// a scripted fight takes a fifth of the boss's health every six seconds. The boss wakes, goes
// through every stage of its arena, releases its men at its SpawnEnemies dummies, and its death
// completes the mission.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "characters/Boss.h"
#include "characters/CharacterBossInput.h"
#include "characters/Korvex.h"
#include "flow/LaunchMission.h"
#include "missions/MissionManager.h"
#include "missions/Spawner.h"
#include "platform/Collider.h"
#include "tests/missions/CityRunFixture.h"

namespace kx {
namespace {

class BossArenaTest : public test::CityRunFixture {
protected:
    static Boss* FindBoss() {
        GameObject* object = GameObject::Find(Scripts::missions()->missionData->target + "_Prefab");
        return object ? object->GetComponent<Boss>() : nullptr;
    }
    // The spawners of the boss's men still waiting below its dummies.
    static size_t Escorts(int mission) {
        GameObject* dummies = GameObject::Find("BossMission" + std::to_string(mission) + "/BossDummies");
        return dummies ? dummies->GetComponentsInChildren<Spawner>(true).size() : 0;
    }
};

TEST_F(BossArenaTest, EachBossWakesGoesThroughItsStagesAndItsDeathWinsTheMission) {
    struct Case {
        int mission;
        const char* boss;
        int stages;
    };
    for (const Case c :
         {Case{8, "EnemyDurod", 3}, Case{17, "EnemyJuggernaut", 3}, Case{20, "EnemyBigBoss", 4}}) {
        SCOPED_TRACE(c.boss);
        StartGame(11);
        LaunchMission(c.mission);
        World::RunFrames(60);
        Boss* boss = FindBoss();
        ASSERT_NE(boss, nullptr) << "its spawner made no boss";
        EXPECT_EQ(boss->type, c.boss);
        EXPECT_EQ(boss->bossData.amountOfStages, c.stages);
        EXPECT_FALSE(boss->bossData.active);

        Korvex* hero = Scripts::korvex();
        ASSERT_NE(hero, nullptr);
        hero->characterData.godMode = true;
        GameObject* trigger = GameObject::Find("BossActivationTrigger");
        ASSERT_NE(trigger, nullptr);
        const BoxCollider* box = trigger->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        hero->transform()->SetPosition(trigger->transform()->TransformPoint(box->center) -
                                       Vec3(0.0f, 1.0f, 0.0f));
        World::RunFrames(10);
        ASSERT_TRUE(boss->bossData.active);
        EXPECT_FALSE(trigger->activeSelf());

        Ref<Boss> alive = boss;
        std::set<int> stages;
        std::set<CharacterBossInput::States> states;
        const size_t escorts = Escorts(c.mission);
        EXPECT_GT(escorts, 0u);
        for (int second = 0; second < 60 && alive; ++second) {
            for (int f = 0; f < 60 && alive; ++f) {
                World::RunFrame();
                if (!alive) break;
                stages.insert(alive->bossData.currentStage);
                states.insert(static_cast<CharacterBossInput*>(alive->controller.get())->state);
            }
            if (alive && second % 6 == 5) {
                ProjectileData p;
                p.damage = alive->characterData.maxHealth * 0.2f;
                alive->Damage(p, HitData{});
            }
        }
        EXPECT_FALSE(alive) << "still alive after the fight";
        EXPECT_EQ(int(stages.size()), c.stages);
        for (const auto s : {CharacterBossInput::States::MOVE, CharacterBossInput::States::ATTACK})
            EXPECT_TRUE(states.count(s)) << "never in state " << int(s);
        // A released spawner makes its men and goes.
        EXPECT_LT(Escorts(c.mission), escorts) << "the boss released none of its men";
        EXPECT_FALSE(Scripts::missions()->missionInProgress);
        EXPECT_EQ(Scripts::missions()->targetProgress[c.boss], 1);
    }
}

}  // namespace
}  // namespace kx
