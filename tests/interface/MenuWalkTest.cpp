// One way through the menus on the real "Game" scene, headless, pressing buttons by name: every
// sub-panel and back, the weapon shop and its upgrade screen, the mission list into a mission, and
// after a won mission the list again with the next mission unlocked.
#include <gtest/gtest.h>

#include <string>

#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/Scripts.h"
#include "flow/StartUpRunner.h"
#include "interface/EndPanels.h"
#include "interface/GamePanel.h"
#include "interface/InterfaceScript.h"
#include "interface/Language_Changer_Manager.h"
#include "interface/MissionSelectPanel.h"
#include "interface/ResultsPanel.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "missions/ShopItemManager.h"
#include "platform/GameObject.h"
#include "platform/Storage.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "progression/WeaponMangerCustom.h"
#include "progression/WeaponTrial.h"
#include "tests/core/CoreFixture.h"

namespace kx {
namespace {

class MenuWalkTest : public test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        Time::Reset();
        Scripts::runState()->scriptedConsent = false;
        KeyValueStore::Instance().SetInt(Language_Changer_Manager::kStoreKey, 0);
    }
    static bool Shown(const std::string& name) {
        GameObject* go = name.find('/') != std::string::npos
                             ? GameObject::Find(name)
                             : GenericFunctionsScript::FindChild(GameObject::Find("Interface"), name);
        return go && go->activeInHierarchy();
    }
    static void Seconds(float s) {
        for (int i = 0, n = int(s * 60 + 0.5f); i < n; ++i) World::RunFrame(1.0f / 60);
    }
    // Presses a button and lets the panel it opens come up (openings wait a frame).
    static void Press(const std::string& button, const std::string& shows) {
        ASSERT_TRUE(UiSystem::PressButton(button)) << button;
        World::RunFrames(3);
        EXPECT_TRUE(Shown(shows)) << button << " should show " << shows;
    }
    static InterfaceScript& ui() { return *Scripts::interfaceScript(); }
};

TEST_F(MenuWalkTest, EveryScreenIsReachedAndLeftByItsButtonsAndAWinUnlocksTheNextMission) {
    StartUpRunner::RunToGame();
    World::RunFrames(3);
    ASSERT_EQ(ui().state(), ScreenState::MainMenu);
    Scripts::gameData()->cash = 5000;

    // Each sub-panel of the menu, and back.
    struct Visit {
        const char* open;
        const char* panel;
        const char* back;
    };
    for (const Visit& v : {Visit{"MenuShopButton", "ShopPanel", "ShopBackButton"},
                           Visit{"MenuAchievementsButton", "AchievementsPanel", "AchievementsBackButton"},
                           Visit{"SettingsButton", "SettingsPanel", "SettingsBackButton"},
                           Visit{"HelpButton", "HelpPanel", "HelpBackButton"},
                           Visit{"MenuSettingsButton", "SettingsPanel", "SettingsBackButton"}}) {
        SCOPED_TRACE(v.open);
        Press(v.open, v.panel);
        EXPECT_FALSE(Shown("MenuPanel"));
        Seconds(2.5f);  // lists fill in turn
        Press(v.back, "MenuPanel");
        EXPECT_FALSE(Shown(v.panel));
        EXPECT_EQ(ui().state(), ScreenState::MainMenu);
    }
    // The shop sells through the shop items; the achievements list has its ten entries.
    Press("MenuShopButton", "ShopPanel");
    Press("ShopItem3", "ShopItem3/Selector");
    ASSERT_TRUE(UiSystem::PressButton("BuyButton"));
    EXPECT_TRUE(ShopItemManager::IsBought("ShopItem3"));
    EXPECT_EQ(Scripts::gameData()->cash, 3000);
    Press("ShopBackButton", "MenuPanel");
    Press("MenuAchievementsButton", "AchievementsPanel");
    Seconds(2.5f);
    EXPECT_TRUE(Shown("Achievement10"));
    Press("AchievementsBackButton", "MenuPanel");

    // Play: the weapon shop, a weapon bought and upgraded, the mission list, and back again.
    Press("MenuPlayButton", "WeaponSelectionPanel");
    EXPECT_TRUE(Shown("Gun1"));
    Press("WeaponNextButton", "Gun2");
    Press("WeaponPreviousButton", "Gun1");
    Press("WeaponPreviousButton", "Gun4");  // wraps to the last
    Press("WeaponNextButton", "Gun1");
    EXPECT_TRUE(Shown("Gun1/Locked"));
    Press("Gun1/Locked/BuyWeaponButton", "Gun1/Unlocked");
    EXPECT_TRUE(Scripts::weaponProgress()->Weapon(1)->bought);
    EXPECT_EQ(Scripts::gameData()->cash, 2500);
    Press("Gun1/Unlocked/UpgradeWeaponButton", "WeaponUpgradePanel");
    EXPECT_FALSE(Shown("WeaponSelectionPanel"));
    Press("UpgradeGun1/AmmoTrack/UpgradeButton", "WeaponUpgradePanel");
    EXPECT_EQ(Scripts::weaponProgress()->Weapon(1)->ammo, 2);
    EXPECT_EQ(KeyValueStore::Instance().GetInt("Magnumammo"), 100);
    Press("WeaponUpgradeBackButton", "WeaponSelectionPanel");
    Press("WeaponSelectionBackButton", "MenuPanel");
    Press("MenuPlayButton", "WeaponSelectionPanel");
    Press("WeaponSelectionNextButton", "LevelSelectionPanel");
    Press("LevelSelectionBackButton", "WeaponSelectionPanel");  // back to where it came from
    Press("WeaponSelectionNextButton", "LevelSelectionPanel");
    EXPECT_TRUE(Shown("Level1"));
    EXPECT_FALSE(Shown("Level2"));
    EXPECT_TRUE(Shown("Level2Locked"));

    // Button 1 starts the tutorial mission first; a won run of it leaves button 2 locked.
    Press("Level1", "FadePanel");
    EXPECT_EQ(Scripts::gameData()->mission, 0);
    Seconds(InterfaceScript::kEndMenuTime + 0.1f);
    Seconds(2 * GamePanel::kGetReadyTime + GamePanel::kShowGetReady + GamePanel::kShowGo + 0.2f);
    ASSERT_TRUE(Scripts::missions()->missionInProgress);
    Scripts::missions()->CompleteMission();
    Seconds(InterfaceScript::kEndSequenceTime + 4.0f);
    ASSERT_TRUE(Shown("ResultsPanel"));
    EXPECT_TRUE(GameObject::Find("ResultsPanel")->GetComponent<ResultsPanel>()->sequenceDone);
    EXPECT_EQ(KeyValueStore::Instance().GetInt("MISSIONS_PREF"), 1);
    EXPECT_EQ(KeyValueStore::Instance().GetInt("TUT_PREF"), 1);
    ASSERT_TRUE(UiSystem::PressButton("ResultsQuitButton"));
    Seconds(InterfaceScript::kLeaveTime + 0.3f);
    ASSERT_EQ(ui().state(), ScreenState::MainMenu);

    // Now button 1 starts mission 2; winning it unlocks button 2.
    Press("MenuPlayButton", "WeaponSelectionPanel");
    Press("WeaponSelectionNextButton", "LevelSelectionPanel");
    Press("Level1", "FadePanel");
    EXPECT_EQ(Scripts::gameData()->mission, 2);
    EXPECT_EQ(Scripts::gameData()->RunningMission, 1);
    Seconds(InterfaceScript::kEndMenuTime + 0.1f);
    Seconds(2 * GamePanel::kGetReadyTime + GamePanel::kShowGetReady + GamePanel::kShowGo + 0.2f);
    ASSERT_TRUE(Scripts::missions()->missionInProgress);
    Scripts::missions()->CompleteMission();
    EXPECT_EQ(KeyValueStore::Instance().GetInt("MISSIONS_PREF"), 2);
    EXPECT_EQ(Scripts::gameData()->unlockedMissions, 2);
    Seconds(InterfaceScript::kEndSequenceTime + 4.0f);
    // "Next" returns to the paged list, which counts the same two.
    ASSERT_TRUE(UiSystem::PressButton("ResultsNextButton"));
    Seconds(InterfaceScript::kLeaveTime + 0.3f);
    ASSERT_TRUE(Shown("MissionSelectPanel"));
    Seconds(MissionSelectPanel::kPerPage * MissionSelectPanel::kButtonStep + 0.3f);
    ASSERT_TRUE(GameObject::Find("MissionSelectPanel")->GetComponent<MissionSelectPanel>()->pageBuilt);
    EXPECT_TRUE(Shown("2/New"));
    EXPECT_TRUE(UiSystem::FindButton("2")->interactable);
    EXPECT_FALSE(UiSystem::FindButton("3")->interactable);
    Press("MissionSelectBackButton", "MenuPanel");

    // The menu's list: button 2 is open, and the first choice of it lends the trial weapon.
    Press("MenuPlayButton", "WeaponSelectionPanel");
    Press("WeaponSelectionNextButton", "LevelSelectionPanel");
    EXPECT_TRUE(Shown("Level2"));
    EXPECT_TRUE(Shown("Level2/New"));
    EXPECT_TRUE(Shown("Level1/Tick"));
    ASSERT_FALSE(Scripts::weaponProgress()->Weapon(WeaponTrial::kWeapon)->bought);
    Press("Level2", "FadePanel");
    EXPECT_EQ(Scripts::gameData()->mission, 5);
    EXPECT_TRUE(WeaponTrial::Running());
    Seconds(InterfaceScript::kEndMenuTime + 0.1f);
    EXPECT_EQ(ui().state(), ScreenState::Mission);
}

}  // namespace
}  // namespace kx
