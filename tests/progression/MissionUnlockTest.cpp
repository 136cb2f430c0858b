// The mission list of the menu: which mission each button starts, what is locked and marked, the
// one-mission weapon trial, and where the page switcher and the scroller open.
#include <gtest/gtest.h>

#include <string>

#include "core/GameData.h"
#include "core/Scripts.h"
#include "interface/QTweens.h"
#include "missions/MissionManager.h"
#include "platform/GameObject.h"
#include "platform/PhysicsEvents.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/LevelSelectionScroll.h"
#include "progression/MissionLockUnlock.h"
#include "progression/TutorialHints.h"
#include "progression/WeaponMangerCustom.h"
#include "progression/WeaponTrial.h"
#include "progression/level_next_controller.h"
#include "tests/missions/MissionFixture.h"

namespace kx {
namespace {

// Drives the mission list, the weapon trial, the page switcher, the scroller and the tutorial
// cubes on small object trees made in code. A test that opens a screen builds it inactive, writes
// the stored values and only then activates it, because activation is when the components read
// those values. Results are read back from active flags, component fields, the key-value store and
// the game data. SetUp puts the stored values in one known state, so each test writes only what it
// varies.
class MissionUnlockTest : public test::MissionFixture {
protected:
    KeyValueStore& store() { return KeyValueStore::Instance(); }
    WeaponData& trialWeapon() { return *gameRun->weaponProgress.Weapon(WeaponTrial::kWeapon); }
    void SetUp() override {
        MissionFixture::SetUp();
        gameRun->gameData.Start();
        // "Dynamic" gives the default records, in which only weapon 0 is bought, so the trial
        // weapon starts unbought and can be offered.
        gameRun->weaponProgress.LoadWeaponProgress("Dynamic");
        store().SetInt("MISSIONS_PREF", 1);
        // With 1 stored, the first button stands for mission 2; with 0 it would stand for mission
        // 0.
        store().SetInt("TUT_PREF", 1);
        store().SetInt("GUNDEMO", 0);
        store().SetInt("DEMOAVAILED", 0);
    }
    // A screen with `count` button pairs, inactive until the test opens it.
    static GameObject* Screen(int count) {
        GameObject* screen = GameObject::Create("LevelSelection");
        // Kept off while it is filled, so nothing on it starts before all the buttons and their
        // parts exist and the test has stored its unlocked count.
        screen->SetActive(false);
        for (int k = 1; k <= count; ++k)
            for (const char* suffix : {"", "Locked"}) {
                // Each place has two objects, for example "Level3" and "Level3Locked"; after
                // opening, exactly one of them should be active.
                GameObject* button = GameObject::Create("Level" + std::to_string(k) + suffix, screen);
                button->AddComponent<Button>();
                button->AddComponent<MissionSelection>();
                for (const char* part : {"Number", "Header", "Description", "Tick", "New"})
                    GameObject::Create(part, button)->AddComponent<Text>();
                // Only the open variant has the scale tween, and it starts disabled, so a tween
                // found enabled later was switched on by opening the screen.
                if (!*suffix) button->AddComponent<QTweenScale>()->SetEnabled(false);
            }
        screen->AddComponent<MissionLockUnlock>();
        return screen;
    }
    static bool Active(const char* path) {
        // A path that finds nothing counts as inactive. The flag read is the object's own.
        const GameObject* go = GameObject::Find(path);
        return go && go->activeSelf();
    }
};

TEST_F(MissionUnlockTest, EachButtonStartsTheMissionOfItsPlaceAndTheFirstTheTutorialUntilItWasPlayed) {
    struct Case {
        int button, tutPref, mission;
    };
    // Buttons do not follow mission numbers: place 3 starts mission 11 and place 4 mission 1.
    // Missions also come round again, as button 22 starts mission 2 like button 1, and 42 starts 7
    // like 21.
    for (const Case& c : {Case{1, 0, 0}, Case{1, 1, 2}, Case{2, 0, 5}, Case{3, 1, 11}, Case{4, 1, 1},
                          Case{21, 1, 7}, Case{22, 1, 2}, Case{24, 1, 3}, Case{42, 1, 7}}) {
        // Stored before each call because the answer for button 1 depends on it. The last case
        // leaves 1 behind, so the loop below checks button 1 as mission 2.
        store().SetInt("TUT_PREF", c.tutPref);
        EXPECT_EQ(MissionLockUnlock::ActualMission(c.button), c.mission) << c.button << " " << c.tutPref;
    }
    // Every mission the first 42 buttons start is one the data has.
    for (int k = 1; k <= 42; ++k)
        EXPECT_TRUE(MissionManager::HasMission(MissionLockUnlock::ActualMission(k))) << k;
}

TEST_F(MissionUnlockTest, ButtonsPastTheUnlockedCountAreLockedAndTheNewestCarriesTheMark) {
    struct Case {
        int unlocked;
    };
    // The cases cover one open button, which is then both first and newest, a mixed list, and a
    // list with nothing locked.
    for (const Case& c : {Case{1}, Case{3}, Case{5}}) {
        SCOPED_TRACE(c.unlocked);
        // Drops the previous case's screen, since the buttons are looked up by name and every case
        // uses the same names.
        World::Reset();
        store().SetInt("MISSIONS_PREF", c.unlocked);
        GameObject* screen = Screen(5);
        screen->SetActive(true);
        EXPECT_EQ(Scripts::gameData()->unlockedMissions, c.unlocked) << "the paged list counts the same";
        for (int k = 1; k <= 5; ++k) {
            const std::string n = std::to_string(k);
            // With 3 unlocked, places 1 to 3 show the open variant and 4 and 5 the locked one.
            // Place 3 carries "New" and the running tween, while 1 and 2 carry "Tick".
            const bool locked = k > c.unlocked;
            EXPECT_EQ(Active(("Level" + n).c_str()), !locked) << k;
            EXPECT_EQ(Active(("Level" + n + "Locked").c_str()), locked) << k;
            const GameObject* button =
                GameObject::Find((locked ? "Level" + n + "Locked" : "Level" + n).c_str());
            const MissionSelection* selection = button->GetComponent<MissionSelection>();
            // The place in the list and the mission it starts are separate fields; for button 3
            // they hold 3 and 11.
            EXPECT_EQ(selection->MissionNumber, k);
            EXPECT_EQ(selection->ActualMissionToSpawn, MissionLockUnlock::ActualMission(k));
            const std::string header =
                GameObject::Find(("Level" + n + (locked ? "Locked" : "") + "/Header").c_str())
                    ->GetComponent<Text>()
                    ->text;
            // The header is built from the mission, not from the place: button 3 reads
            // "Mission11HeaderText". This holds for locked buttons too.
            EXPECT_EQ(header, "Mission" + std::to_string(selection->ActualMissionToSpawn) + "HeaderText");
            // The marks are checked on open buttons only; a locked variant has no QTweenScale to
            // ask.
            if (locked) continue;
            const bool newest = k == c.unlocked;
            EXPECT_EQ(Active(("Level" + n + "/New").c_str()), newest) << k;
            EXPECT_EQ(Active(("Level" + n + "/Tick").c_str()), !newest) << k;
            EXPECT_EQ(button->GetComponent<QTweenScale>()->enabled(), newest) << k;
        }
    }
}

TEST_F(MissionUnlockTest, ChoosingAButtonSetsTheMissionToPlayAndTheButtonItCameFrom) {
    store().SetInt("MISSIONS_PREF", 3);
    GameObject* screen = Screen(3);
    screen->SetActive(true);
    ASSERT_TRUE(GameObject::Find("Level3")->GetComponent<Button>()->Press());
    // RunningMission keeps the place of the button and mission the one to play, so both must be
    // set by a press. Button 3 tells them apart because its mission is 11.
    EXPECT_EQ(Scripts::gameData()->RunningMission, 3);
    EXPECT_EQ(Scripts::gameData()->mission, 11);
}

TEST_F(MissionUnlockTest, TheTrialLendsTheWeaponOnceAndItsEndWritesTheNormalFactorsBack) {
    // Levels other than the default 1, and different from each other, so a factor taken from the
    // wrong field or left over from the trial shows up.
    trialWeapon().ammo = 2;
    trialWeapon().accuracy = 3;
    trialWeapon().rof = 4;
    const std::string name(WeaponTrial::kName);
    EXPECT_FALSE(WeaponTrial::Offer(1)) << "only the second button offers it";
    EXPECT_FALSE(WeaponTrial::Running());
    ASSERT_TRUE(WeaponTrial::Offer(2));
    EXPECT_TRUE(WeaponTrial::Running());
    EXPECT_TRUE(trialWeapon().bought);
    // The lent weapon gets factors of its own: 200 rounds where ammo level 2 normally gives 100,
    // and fractions of 5 instead of kTotalUpgration. Accuracy 3 gives 0.6 and rof 4 gives 1 - 0.8
    // = 0.2.
    EXPECT_EQ(store().GetInt(name + "ammo"), 200);
    EXPECT_FLOAT_EQ(store().GetFloat(name + "accuracy"), 3.0f / 5);
    EXPECT_FLOAT_EQ(store().GetFloat(name + "rof"), 1 - 4.0f / 5);
    // The loan reaches the saved text as well as the record in memory, so ending the trial has to
    // take back ownership that was already saved.
    EXPECT_NE(Scripts::gameData()->WeaponProgress.find("\"Weapon2\":{\"bought\":true"), std::string::npos)
        << "saved while lent";
    WeaponTrial::End();
    EXPECT_FALSE(WeaponTrial::Running());
    EXPECT_FALSE(trialWeapon().bought);
    // The trial is now used up. This is why the second Offer(2) below is refused although the
    // weapon is unbought again.
    EXPECT_EQ(store().GetInt("GUNDEMO"), 1);
    // Its own levels' factors again, not the trial's.
    EXPECT_EQ(store().GetInt(name + "ammo"), 2 * WeaponMangerCustom::kAmmoPerLevel);
    EXPECT_FLOAT_EQ(store().GetFloat(name + "accuracy"), 3.0f / WeaponMangerCustom::kTotalUpgration);
    EXPECT_FLOAT_EQ(store().GetFloat(name + "rof"), 1 - 4.0f / WeaponMangerCustom::kTotalUpgration);
    EXPECT_FALSE(WeaponTrial::Offer(2)) << "offered once";
    EXPECT_FALSE(trialWeapon().bought);
}

TEST_F(MissionUnlockTest, AWeaponAlreadyBoughtIsNotLentAndOpeningTheListEndsATrial) {
    trialWeapon().bought = true;
    // Refused because the weapon is owned. The refusal must not use up the trial, which the
    // accepted offer below confirms once bought is false again.
    EXPECT_FALSE(WeaponTrial::Offer(2));
    EXPECT_EQ(store().GetInt("GUNDEMO"), 0) << "the trial is still to come for later";
    trialWeapon().bought = false;
    ASSERT_TRUE(WeaponTrial::Offer(2));
    GameObject* screen = Screen(2);
    // Activating the list is enough to end the loan; no button is pressed and End() is not called
    // here.
    screen->SetActive(true);
    EXPECT_FALSE(WeaponTrial::Running());
    EXPECT_FALSE(trialWeapon().bought);
}

TEST_F(MissionUnlockTest, APlayedRunOfTheTrialButtonEndsTheTrialAnAbortedOneKeepsIt) {
    BuildScene(1);
    struct Case {
        const char* how;
        bool ends;
    };
    for (const Case& c : {Case{"complete", true}, Case{"fail", true}, Case{"abort", false}}) {
        SCOPED_TRACE(c.how);
        // The previous case used up the offer, so the flag and the ownership are put back before
        // offering again; otherwise the ASSERT below would stop the test.
        store().SetInt("GUNDEMO", 0);
        trialWeapon().bought = false;
        ASSERT_TRUE(WeaponTrial::Offer(2));
        // Set by hand because no button is pressed here. It marks the run as coming from button 2,
        // the one that offers the trial, and has to be in place before the mission starts.
        Scripts::gameData()->RunningMission = 2;
        Start(1);
        const std::string how = c.how;
        if (how == "complete") missions().CompleteMission();
        if (how == "fail") missions().FailMission();
        if (how == "abort") missions().AbortMission();
        // Completing and failing both count as a played run and end the loan. Aborting leaves the
        // weapon lent, so the player can still use the trial.
        EXPECT_EQ(WeaponTrial::Running(), !c.ends);
        EXPECT_EQ(trialWeapon().bought, !c.ends);
        // Clears the loan the aborted case leaves running, so that each case starts without one.
        // In the other two cases the trial is already over by now.
        WeaponTrial::End();
        NewLevel();
    }
}

TEST_F(MissionUnlockTest, ThePageSwitcherOpensOnTheNewestButtonsPageAndClampsPastTheLast) {
    struct Case {
        int level, perPage, pages, page;
    };
    // Pages count from 1 and a partly filled page counts as one: with 7 per page, level 7 is on
    // page 1, 8 on page 2 and 15 on page 3. Level 22 would need page 4 and is held at 3.
    for (const Case& c :
         {Case{1, 7, 3, 1}, Case{7, 7, 3, 1}, Case{8, 7, 3, 2}, Case{15, 7, 3, 3}, Case{21, 7, 3, 3},
          Case{22, 7, 3, 3}, Case{30, 7, 3, 3}, Case{7, 5, 3, 2}, Case{12, 5, 3, 3}, Case{3, 5, 1, 1}})
        EXPECT_EQ(level_next_controller::PageFor(c.level, c.perPage, c.pages), c.page)
            << c.level << "/" << c.perPage << " of " << c.pages;
    // On the screen: the unlocked count of the cheat (30) past the last of three pages.
    GameObject* pages = GameObject::Create("Pages");
    // Off until the page size and the unlocked count are set, since the opening page is worked out
    // from both.
    pages->SetActive(false);
    for (int i = 1; i <= 3; ++i) GameObject::Create("Page" + std::to_string(i), pages);
    pages->AddComponent<level_next_controller>()->how_many_level_in_one_panel = 7;
    store().SetInt("MISSIONS_PREF", 30);
    pages->SetActive(true);
    level_next_controller& switcher = *pages->GetComponent<level_next_controller>();
    // count is the number of the page shown, not how many there are. Level 30 at 7 per page would
    // be page 5, which is held at 3.
    EXPECT_EQ(switcher.count, 3);
    EXPECT_TRUE(Active("Page3"));
    // All three pages were created active, so opening must also switch off the ones not shown.
    EXPECT_FALSE(Active("Page1"));
    switcher.Next();
    EXPECT_EQ(switcher.count, 1) << "wraps to the first";
    EXPECT_TRUE(Active("Page1"));
    EXPECT_FALSE(Active("Page3"));
    switcher.Previous();
    EXPECT_EQ(switcher.count, 3) << "wraps to the last";
}

TEST_F(MissionUnlockTest, TheScrollerBringsTheNewestButtonToTheReferenceAndRemembersWhereItStood) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* reference = GameObject::Create("Com1", canvas);
    // The reference marks where the newest button should come to rest; the content is moved, not
    // the buttons or the reference.
    reference->AddComponent<RectTransform>()->anchoredPosition = {-300, 0};
    GameObject* content = GameObject::Create("Content", canvas);
    content->AddComponent<RectTransform>();
    GameObject* holder = GameObject::Create("Scroller", canvas);
    // Inactive while the buttons, reference, panel and duration are filled in below, so the
    // scroller starts with all of them set.
    holder->SetActive(false);
    LevelSelectionScroll* scroll = holder->AddComponent<LevelSelectionScroll>();
    for (int k = 1; k <= 5; ++k) {
        GameObject* button = GameObject::Create("Button" + std::to_string(k), content);
        button->AddComponent<RectTransform>()->anchoredPosition = {float(k) * 200, 0};
        // The list is in button order, so index 0 holds button 1.
        scroll->Levels_Unlocked.emplace_back(button);
    }
    scroll->Com1 = reference;
    scroll->panel = content;
    scroll->frames = 2;  // half a second
    store().SetInt("MISSIONS_PREF", 3);
    EXPECT_FALSE(store().HasKey(LevelSelectionScroll::kSavedPos));
    holder->SetActive(true);
    // A few frames only: enough for the saved position to be written, but too few for the scroll
    // to finish.
    World::RunFrames(2);
    EXPECT_TRUE(store().HasKey(LevelSelectionScroll::kSavedPos)) << "written when missing";
    EXPECT_TRUE(scroll->scrolling());
    World::RunFrames(40);
    EXPECT_FALSE(scroll->scrolling());
    // Button 3 stood at 600, the reference at -300: the content moved 900 to the left.
    EXPECT_NEAR(content->GetComponent<RectTransform>()->anchoredPosition.x, -900, 0.01);
    // Closing stores where the content stands now, replacing the value written at the first
    // opening.
    holder->SetActive(false);
    EXPECT_NEAR(store().GetFloat(LevelSelectionScroll::kSavedPos), -900, 0.01);
    // An unlocked count past the buttons aims at the first.
    store().SetInt("MISSIONS_PREF", 9);
    holder->SetActive(true);
    World::RunFrames(40);
    // Only 5 buttons exist, so 9 falls back to button 1. It stands at 200 inside the content, and
    // -300 - 200 = -500, whatever position the first scroll left.
    EXPECT_NEAR(content->GetComponent<RectTransform>()->anchoredPosition.x, -500, 0.01);
    EXPECT_EQ(scroll->UnLocked_Level, 1);
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// The first mission's hints: only the hero moves them on, the grenade-jump cube brings up the fire
// cube, the fire cube goes once reached.
TEST_F(MissionUnlockTest, TutorialCubesMoveTheHintsOnWhenTheHeroReachesThem) {
    GameObject* joystick = GameObject::Create("JoystickPanel");
    GameObject* jump = GameObject::Create("GernadeJumpPanel");
    GameObject* fire = GameObject::Create("FirePanel");
    GameObject* oldHint = GameObject::Create("OldHint");
    GameObject* newHint = GameObject::Create("NewHint");
    // The objects start in the opposite state to the one expected at the end, so every check below
    // proves a switch that really happened.
    jump->SetActive(false);
    fire->SetActive(false);
    newHint->SetActive(false);
    GameObject* fireCube = GameObject::Create("FireCube");
    // The second cube stays off until the first one is reached, which keeps the hints in order.
    fireCube->SetActive(false);
    // Both cubes share the same panels and images and differ only in type, so the second handler
    // continues from the state the first one left.
    const auto handler = [&](GameObject* cube, TutorialHandler::ColliderType type) {
        TutorialHandler* h = cube->AddComponent<TutorialHandler>();
        h->Type = type;
        h->JoystickPanel = joystick;
        h->GernadeJumpPanel = jump;
        h->FirePanel = fire;
        h->FireCubeCollider = fireCube;
        h->ImagesToOff = {Ref<GameObject>(oldHint)};
        h->ImagesToOn = {Ref<GameObject>(newHint)};
        return h;
    };
    GameObject* jumpCube = GameObject::Create("JumpCube");
    TutorialHandler* first = handler(jumpCube, TutorialHandler::ColliderType::GernadeJump);
    handler(fireCube, TutorialHandler::ColliderType::Fire);
    GameObject* stranger = GameObject::Create("Enemy");
    stranger->SetLayer(11);
    GameObject* hero = GameObject::Create("Korvex");
    hero->SetLayer(10);
    // The contact is filled in by hand and passed straight to the handler, so no physics step is
    // needed. The same object is reused with another gameObject.
    Collision touch;
    touch.gameObject = stranger;
    first->OnCollisionEnter(touch);
    EXPECT_TRUE(joystick->activeSelf()) << "an enemy moves nothing on";
    touch.gameObject = hero;
    first->OnCollisionEnter(touch);
    EXPECT_FALSE(joystick->activeSelf());
    EXPECT_TRUE(jump->activeSelf());
    EXPECT_TRUE(fireCube->activeSelf());
    EXPECT_FALSE(oldHint->activeSelf());
    EXPECT_TRUE(newHint->activeSelf());
    // The handler is removed only once a frame has run, so it is looked up afterwards. The pointer
    // in first must not be used from here on.
    World::RunFrames(1);
    EXPECT_EQ(jumpCube->GetComponent<TutorialHandler>(), nullptr) << "the cube's handler is gone";
    // touch still names the hero. This step undoes the panel the first cube opened, and the fire
    // cube switches itself off.
    fireCube->GetComponent<TutorialHandler>()->OnCollisionEnter(touch);
    EXPECT_FALSE(jump->activeSelf());
    EXPECT_TRUE(fire->activeSelf());
    EXPECT_FALSE(fireCube->activeSelf());
}

}  // namespace
}  // namespace kx
