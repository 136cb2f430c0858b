// Mission set-up on the real "Game" scene, loaded from data/Scenes/Game.json.
#include <gtest/gtest.h>

#include <set>

#include "core/BuiltinData.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "missions/Mission.h"
#include "missions/MissionManager.h"
#include "platform/SceneData.h"
#include "platform/Transform.h"
#include "presentation/AmbientManager.h"
#include "tests/missions/MissionFixture.h"

namespace kx {
namespace {

// Loads the real scene on top of the fixture's data and level, then drives the mission manager
// that Scripts hands out and checks which objects it switched on and which references it kept.
// Missions are found as children of the root "Mission" object, so every test relies on the scene
// having been instantiated in SetUp. Two tests set up missions 0 to 20 one after another in the
// same world, so what one set-up leaves behind would show in the next. The last test goes on to
// play a mission through to its stored record.
class GameSceneMissionTest : public test::MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        // As in a run: the start-up object is there, so the level driver stays.
        GameObject::Create("StartUp");
        SceneData::Instantiate(
            *SceneData::Load(BuiltinData::Folder() / "Scenes/Game.json", "Scenes/Game.json"));
    }
    void TearDown() override {
        MissionFixture::TearDown();
        SceneData::Reset();
    }
    // Looks below the holder's transform because inactive missions must be found too. A missing
    // child gives nullptr, but the holder itself is used unchecked.
    static GameObject* MissionObject(int n) {
        Transform* t = GameObject::Find("/Mission")->transform()->Find("Mission" + std::to_string(n));
        return t ? t->gameObject() : nullptr;
    }
};

TEST_F(GameSceneMissionTest, EveryMissionSetsUpInItsOwnArea) {
    for (int n = 0; n <= 20; ++n) {
        SCOPED_TRACE(n);
        Scripts::missions()->SetupMission(n);
        // Checks all 21 missions after each set-up: going from 4 to 5 must switch mission 4 off as
        // well as mission 5 on.
        for (int k = 0; k <= 20; ++k) EXPECT_EQ(MissionObject(k)->activeSelf(), k == n) << k;
        const auto& c = Scripts::missions()->content;
        ASSERT_TRUE(c.spawnPoint);
        EXPECT_EQ(c.spawnPoint->name(), "KorvexSpawn");
        // Every mission has a spawn point of this name, so only the parent tells whose was chosen.
        EXPECT_EQ(c.spawnPoint->transform()->parent()->gameObject(), MissionObject(n));
        EXPECT_EQ(c.misc.get(), GameObject::Find("/Misc"));
        EXPECT_EQ(c.missionMisc->transform()->parent()->gameObject(), MissionObject(n));
        EXPECT_EQ(c.missionUnits->transform()->parent()->gameObject(), MissionObject(n));
        EXPECT_EQ(bool(c.missionTraffic), n == 4 || n == 7 || n == 11);
        EXPECT_EQ(Scripts::missions()->missionData->targetsLeft,
                  Scripts::missions()->missionData->targetAmount);
    }
    // The clock runs in this component, so 21 set-ups must share one instead of adding one each.
    EXPECT_EQ(GameObject::Find("/Mission")->GetComponents<Mission>().size(), 1u);
}

// Each mission's light is its own: set-up switches the level's ambience to the mission's style.
TEST_F(GameSceneMissionTest, EveryMissionSetsItsAmbientStyle) {
    AmbientManager* ambient = Scripts::ambient();
    ASSERT_NE(ambient, nullptr);
    EXPECT_EQ(ambient->ambientStyleString, "Level1");  // the menu's, as the scene loads
    std::set<std::string> styles;
    for (int n = 0; n <= 20; ++n) {
        SCOPED_TRACE(n);
        Scripts::missions()->SetupMission(n);
        EXPECT_EQ(ambient->ambientStyleString, Scripts::missions()->missionData->ambientStyle);
        styles.insert(ambient->ambientStyleString);
    }
    // Guards against data that gives all missions the same style, which the comparison in the loop
    // would accept.
    EXPECT_GE(styles.size(), 5u) << "day, dusk, overcast, night and morning all appear";
}

TEST_F(GameSceneMissionTest, WithoutItsOwnSpawnPointAMissionStartsAtTheDefault) {
    // Destroyed at once, so that the set-up on the next line already finds it gone.
    World::DestroyImmediate(MissionObject(5)->transform()->Find("KorvexSpawn")->gameObject());
    Scripts::missions()->SetupMission(5);
    EXPECT_EQ(Scripts::missions()->content.spawnPoint.get(), GameObject::Find("/KorvexSpawnDefault"));
}

TEST_F(GameSceneMissionTest, AFoundHiddenPackageIsRemovedFromItsMissionOnly) {
    // The record must be loaded before set-up, which reads it. The stored text has full stops
    // where JSON has commas.
    Scripts::missionProgress()->LoadMissionProgress(
        "{\"Mission3\":{\"completed\":true.\"totalTime\":70000.\"totalScore\":900.\"hiddenPackage\":true}}");
    Scripts::missions()->SetupMission(3);
    // The pick-up goes at the end of a frame, so it could still be found without this one.
    World::RunFrame();
    EXPECT_EQ(MissionObject(3)->transform()->Find("HiddenPackage"), nullptr);
    EXPECT_EQ(MissionObject(3)->transform()->Find("PickUpHiddenPackage_Prefab"), nullptr);
    EXPECT_NE(MissionObject(2)->transform()->Find("HiddenPackage"), nullptr);
    EXPECT_TRUE(Scripts::missions()->missionData->hiddenPackage);
}

TEST_F(GameSceneMissionTest, AMissionPlaysToCompletionOnTheCity) {
    Scripts::missions()->SetupMission(3);  // six red barrels
    Scripts::missions()->StartMission();
    // 60 frames of 1/60 s make the 1000 ms expected in the record.
    for (int i = 0; i < 60; ++i) World::RunFrame();
    // The sixth report brings the targets left to 0 and completes the mission without another
    // frame; 6 x 50 gives the score of 300.
    for (int i = 0; i < 6; ++i) Scripts::missions()->ProcessTarget("RedBarrel", 50);
    EXPECT_EQ(Scripts::missions()->missionResult, MissionManager::Result::Completed);
    EXPECT_EQ(
        Scripts::gameData()->missionProgress,
        "{\"Mission3\":{\"completed\":true.\"totalTime\":1000.\"totalScore\":300.\"hiddenPackage\":false}}");
}

}  // namespace
}  // namespace kx
