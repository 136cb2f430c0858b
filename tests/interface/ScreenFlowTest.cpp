// The interface on the real "Game" scene, headless: screen states by (state, event), the pause
// and its camera set, game over and results timing, cinematic shots, fades, the pop-up, links and
// every named button.
#include <algorithm>
#include <string>
#include <vector>

#include "characters/Jetpack.h"
#include "characters/Korvex.h"
#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/InputSetup.h"
#include "core/Scripts.h"
#include "flow/LevelScript.h"
#include "flow/StartUpRunner.h"
#include "interface/EndPanels.h"
#include "interface/GamePanel.h"
#include "interface/InterfaceScript.h"
#include "interface/Language_Changer_Manager.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "missions/ShopItemManager.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/LinkOpener.h"
#include "platform/Log.h"
#include "platform/Storage.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "presentation/CameraData.h"
#include "presentation/CameraManager.h"
#include "promotion/ServiceDoubles.h"
#include "tests/core/CoreFixture.h"

namespace kx {
namespace {

// Boots the whole game in-process and checks what the player would see after each action. Start
// writes the preferences, runs the start-up and returns the live interface; Play walks the menu's
// panels; ToMission chains both and waits out the fade and the get-ready sequence. The tests then
// act by pressing named buttons, sending device events or calling a script, step frames of 1/60 s,
// and read back screen state, visible objects, camera set and recorded service calls. The
// preferences must be stored before the start-up runs, because the first screen depends on them.
class ScreenFlowTest : public test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        // Time is reached through static calls, so a slowed scale or a changed fixed step could
        // otherwise outlive the test that set it.
        Time::Reset();
        Scripts::runState()->scriptedConsent = false;
    }
    // Starts the game to its first screen; with a language stored, the menu.
    InterfaceScript& Start(bool languageStored = true) {
        // Having a stored value is what skips the language screen, so even 0 leads to the main
        // menu. With nothing stored the start-up stops at the language panel.
        if (languageStored) KeyValueStore::Instance().SetInt(Language_Changer_Manager::kStoreKey, 0);
        // Past the tutorial: the list's first button starts a mission with enemies.
        KeyValueStore::Instance().SetInt("TUT_PREF", 1);
        StartUpRunner::RunToGame();
        // What the app's input set-up does: the table with the player's choices over it.
        Input::LoadBindings(BuiltinData::Folder() / "Input" / "Bindings.json");
        gameRun->controls.Start(Storage::DataFolder());
        // Two frames let the loaded scene's scripts run before its interface is fetched and its
        // state is read.
        World::RunFrames(2);
        InterfaceScript* ui = Scripts::interfaceScript();
        EXPECT_NE(ui, nullptr);
        return *ui;
    }
    // Looks below the "Interface" root only, and counts an object as shown only when all its
    // parents are active too. A name that is not found also gives false, so only a true result
    // proves that the object exists.
    static bool Shown(const char* name) {
        GameObject* go = GenericFunctionsScript::FindChild(GameObject::Find("Interface"), name);
        return go && go->activeInHierarchy();
    }
    // Turns seconds into whole frames, rounded to the nearest: 2.9 s gives 174 frames and 0.2 s
    // gives 12. The step handed to each frame is unscaled, so a slow-motion time scale does not
    // change how many frames run.
    static void Seconds(float s) {
        for (int i = 0, n = int(s * 60 + 0.5f); i < n; ++i) World::RunFrame(1.0f / 60);
    }
    // PressButton returns false when it could not press, which fails the test under the button's
    // name but lets it go on. The two frames afterwards let the panels react, so callers can check
    // them at once.
    static void Press(const char* button) {
        EXPECT_TRUE(UiSystem::PressButton(button)) << button;
        World::RunFrames(2);
    }
    // Play, then on through the weapon shop and the mission list's first button: the way a player
    // leaves the menu.
    static void Play() {
        // Each press has its two frames behind it, so every check below sees the panel that the
        // press before it opened.
        Press("MenuPlayButton");
        EXPECT_TRUE(Shown("WeaponSelectionPanel"));
        Press("WeaponSelectionNextButton");
        EXPECT_TRUE(Shown("LevelSelectionPanel"));
        // Returns while the menu is still leaving: callers that need the mission must first wait
        // for kEndMenuTime.
        Press("Level1");
    }
    // From the menu into a running mission, through the play button and the get-ready sequence.
    InterfaceScript& ToMission() {
        InterfaceScript& ui = Start();
        Play();
        // The first wait covers the menu's departure and the second the whole sequence on the HUD:
        // two waits of kGetReadyTime, then the "Get ready" text, then "Go". The small extras keep
        // the checks clear of the frame on which a stage ends.
        Seconds(InterfaceScript::kEndMenuTime + 0.1f);
        Seconds(2 * GamePanel::kGetReadyTime + GamePanel::kShowGetReady + GamePanel::kShowGo + 0.2f);
        EXPECT_TRUE(Scripts::missions()->missionInProgress);
        EXPECT_FALSE(ui.gamePanelScript()->gamePanelSequenceInProgress);
        return ui;
    }
    // Returns a copy, so a name noted before a pause or a shot can still be compared after the
    // active camera data has changed.
    static std::string CameraSet() { return Scripts::cameras()->activeCameraData->settings; }
};

TEST_F(ScreenFlowTest, AFirstStartAsksForTheLanguageAndKeepsThePickedNumber) {
    InterfaceScript& ui = Start(false);
    EXPECT_EQ(ui.state(), ScreenState::Language);
    // The gate stores language 1 at once, and the table follows it.
    EXPECT_EQ(Scripts::languages()->GetText("BulletTime"), "Bullet time");
    EXPECT_TRUE(Shown("LanguagePanel"));
    EXPECT_FALSE(Shown("MenuPanel"));
    Press("Language3Button");
    EXPECT_EQ(ui.state(), ScreenState::MainMenu);
    // The number in the button's name is what gets stored: Language3Button replaces the 1 that the
    // gate had written with 3.
    EXPECT_EQ(KeyValueStore::Instance().GetInt(Language_Changer_Manager::kStoreKey), 3);
    EXPECT_TRUE(Shown("MenuPanel"));
    // The menu's texts were shown again in the new language.
    const GameObject* play = GenericFunctionsScript::FindChild(GameObject::Find("MenuPlayButton"), "Label");
    EXPECT_EQ(play->GetComponent<Text>()->text, "Jouer");
}

// One row of a walk through the screens. Rows run on the same interface, so each starts in the
// state that the row before it left, and their order matters.
struct Step {
    const char* event;  // a button name, or "!Escape", "!EscapeKey" (the key itself), "!Wait<seconds>"
    ScreenState want;
    const char* shown;  // a panel that must show after the step ("" none)
};

// Performs each row's event, then checks the state and, if one is named, the panel. Events
// starting with "!" are commands and all others are button names; "!Wait2.5" runs 150 frames. A
// failed check does not stop the walk, and its message carries the event's text.
void RunSteps(const std::vector<Step>& steps, InterfaceScript& ui) {
    for (const Step& s : steps) {
        const std::string e = s.event;
        if (e == "!Escape") {
            // Calls the interface directly, so this event tests what going back does without
            // depending on any key binding.
            ui.Back();
        } else if (e == "!EscapeKey") {
            // The key goes in at the device level and stays down for one whole frame, so it passes
            // through the bindings. It is then let go, or the next "!EscapeKey" would not count as
            // a new press.
            Input::Devices().OnKey(KeyCode::Escape, true);
            World::RunFrame(1.0f / 60);
            Input::Devices().OnKey(KeyCode::Escape, false);
        } else if (e.starts_with("!Wait"))
            for (int i = 0, n = int(std::stof(e.substr(5)) * 60 + 0.5f); i < n; ++i)
                World::RunFrame(1.0f / 60);
        else
            EXPECT_TRUE(UiSystem::PressButton(e)) << e;
        // Runs after every kind of event, so a "!Wait" row lasts two frames longer than its number
        // says.
        World::RunFrames(2);
        EXPECT_EQ(ui.state(), s.want) << e;
        if (*s.shown) {
            // The null test turns a missing panel into a failed check with the event's name rather
            // than a crash.
            GameObject* go = GenericFunctionsScript::FindChild(GameObject::Find("Interface"), s.shown);
            EXPECT_TRUE(go && go->activeInHierarchy()) << e << ": " << s.shown;
        }
    }
}

TEST_F(ScreenFlowTest, MenuSideStatesFollowTheirButtonsAndEscape) {
    InterfaceScript& ui = Start();
    EXPECT_EQ(ui.state(), ScreenState::MainMenu);
    // Several panels share the SubPanel state, so the state alone cannot tell settings from
    // controls; the panel name in each row does. The controls' back button has to lead to the
    // settings it was opened from, not straight to the menu.
    RunSteps({{"MenuSettingsButton", ScreenState::SubPanel, "SettingsPanel"},
              {"SettingsControlsButton", ScreenState::SubPanel, "ControlsPanel"},
              {"ControlsBackButton", ScreenState::SubPanel, "SettingsPanel"},
              {"SettingsBackButton", ScreenState::MainMenu, "MenuPanel"},
              {"MenuHelpButton", ScreenState::SubPanel, "HelpPanel"},
              {"!Escape", ScreenState::MainMenu, "MenuPanel"},  // Escape presses the open panel's back button
              {"!Escape", ScreenState::Confirmation, "ConfirmationPanel"},  // at the main menu: asks first
              {"ConfirmationNoButton", ScreenState::MainMenu, "MenuPanel"},
              {"MenuLanguageButton", ScreenState::Language, "LanguagePanel"},
              {"Language1Button", ScreenState::MainMenu, "MenuPanel"},
              {"MenuQuitButton", ScreenState::Confirmation, "ConfirmationPanel"}},
             ui);
    // The walk ends with the question open after MenuQuitButton. Asking must not quit by itself;
    // only the yes button below does.
    EXPECT_FALSE(Application::quitRequested());
    Press("ConfirmationYesButton");
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(ScreenFlowTest, PlayFadesOutTheMenuStartsTheMissionAfterTheGetReadySequenceAndKeepsTheMenuForReloads) {
    InterfaceScript& ui = Start();
    Play();
    // Play returns during the fade, so this is the state between menu and mission: the menu's
    // panel is already gone while the mission has not begun.
    EXPECT_EQ(ui.state(), ScreenState::Leaving);
    EXPECT_FALSE(Shown("MenuPanel"));
    EXPECT_EQ(CameraSet(), "MenuNoShake");
    Seconds(InterfaceScript::kEndMenuTime + 0.1f);
    EXPECT_EQ(ui.state(), ScreenState::Mission);
    EXPECT_TRUE(Shown("GamePanel"));
    // This value names the scene state that a reload opens in, not what is on screen now. It
    // therefore reads "Menu" although the mission is up; a retry sets it to "Level" for one
    // reload.
    EXPECT_EQ(Scripts::data()->scene, "Menu");
    GamePanel* hud = ui.gamePanelScript();
    // Stops the test here if there is no HUD, since the lines below read through the pointer.
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->gamePanelSequenceInProgress);
    EXPECT_FALSE(Scripts::missions()->missionInProgress) << "the mission waits for the get-ready sequence";
    // Pausing stays locked for the whole get-ready sequence and is checked again at the end, once
    // "Go" has gone.
    EXPECT_FALSE(Scripts::data()->pausingAllowed);
    Seconds(2 * GamePanel::kGetReadyTime + 0.2f);
    EXPECT_TRUE(Shown("GetReady"));
    EXPECT_EQ(hud->TextOf("GetReady"), "Get ready");
    // The 0.2 s of slack from the wait before carries over, so this lands shortly after the change
    // from "Get ready" to "Go". That change is also the moment the mission starts.
    Seconds(GamePanel::kShowGetReady);
    EXPECT_TRUE(Scripts::missions()->missionInProgress);
    EXPECT_TRUE(Shown("Go"));
    Seconds(GamePanel::kShowGo + 0.1f);
    EXPECT_FALSE(hud->gamePanelSequenceInProgress);
    EXPECT_TRUE(Shown("Health"));
    EXPECT_TRUE(Scripts::data()->pausingAllowed);
}

TEST_F(ScreenFlowTest, PauseShowsItsPanelSwapsTheCameraSetAndResumeRestoresIt) {
    InterfaceScript& ui = ToMission();
    // Noted while the mission runs, because resuming has to bring back whichever set was active
    // before, not a fixed one.
    const std::string before = CameraSet();
    Scripts::levelScript()->PauseGame();
    World::RunFrames(2);
    EXPECT_EQ(ui.state(), ScreenState::Paused);
    EXPECT_EQ(CameraSet(), "Pause");
    EXPECT_FALSE(Shown("GamePanel"));
    const std::vector<std::string> ads = Scripts::serviceDoubles()->ads.calls;
    // Guards the index below: the size is unsigned, so subtracting 2 from a shorter list would
    // wrap round to a huge number.
    ASSERT_GE(ads.size(), 2u);
    // The banner is the last but one call, as one more advertising call follows it when the game
    // pauses.
    EXPECT_EQ(ads[ads.size() - 2], "Show_Banner");
    // Settings from the pause screen go back to the pause screen, not the menu.
    RunSteps({{"PauseSettingsButton", ScreenState::SubPanel, "SettingsPanel"},
              {"SettingsBackButton", ScreenState::Paused, "PausePanel"},
              {"PauseQuitButton", ScreenState::Confirmation, "ConfirmationPanel"},
              {"ConfirmationNoButton", ScreenState::Paused, "PausePanel"},
              {"PauseResumeButton", ScreenState::Mission, "GamePanel"}},
             ui);
    EXPECT_FALSE(Shown("MenuPanel"));
    // Checked after a tour through settings and the quit question, so those side trips must
    // neither overwrite the remembered camera set nor leave time stopped.
    EXPECT_EQ(CameraSet(), before);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Scripts::serviceDoubles()->ads.calls.back(), "Hide_Banner");
}

// The key, not the back buttons: what a desktop player presses over the pause screen.
TEST_F(ScreenFlowTest, EscapeOverThePauseScreenGoesBackToItAndOnlyThereResumes) {
    InterfaceScript& ui = ToMission();
    // Input is static, so it is cleared before the set-up binds the keys, and cleared again at the
    // end to keep these bindings out of later tests.
    Input::Reset();
    InputSetup::Start({});
    // The first press opens the pause from the running mission. After that the key is pressed over
    // a settings panel, the help and the quit question in turn, and each time it has to land on
    // the pause screen.
    RunSteps({{"!EscapeKey", ScreenState::Paused, "PausePanel"},
              {"PauseSettingsButton", ScreenState::SubPanel, "SettingsPanel"},
              {"!EscapeKey", ScreenState::Paused, "PausePanel"},
              {"PauseHelpButton", ScreenState::SubPanel, "HelpPanel"},
              {"!EscapeKey", ScreenState::Paused, "PausePanel"},
              {"PauseQuitButton", ScreenState::Confirmation, "ConfirmationPanel"},
              {"!EscapeKey", ScreenState::Paused, "PausePanel"}},
             ui);
    // Three trips later the game must still be paused and the mission alive: Escape over the quit
    // question counts as a no.
    EXPECT_TRUE(Scripts::data()->pause);
    EXPECT_FALSE(Shown("SettingsPanel"));
    EXPECT_FALSE(Shown("HelpPanel"));
    EXPECT_FALSE(Shown("MenuPanel"));
    EXPECT_TRUE(Scripts::missions()->missionInProgress);
    // A walk of its own, so that the flags above are read while the game is still paused. Here
    // nothing lies over the pause screen, and the same key resumes.
    RunSteps({{"!EscapeKey", ScreenState::Mission, "GamePanel"}}, ui);
    EXPECT_FALSE(Scripts::data()->pause);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Input::Reset();
}

// The pad's A is both the interface's submit and the hero's jump (and his jetpack while held): on a
// focused button it is only the button's.
TEST_F(ScreenFlowTest, APadsAOnTheResumeButtonResumesWithoutAJumpOrTheJetpack) {
    InterfaceScript& ui = ToMission();
    Input::Reset();
    InputSetup::Start({});
    // The pad is added before the pause, so that it has been detected by the time the panel opens
    // and chooses its focus. The 1 is the pad's id, which the button events below repeat.
    Input::Devices().OnControllerAdded(1);
    World::RunFrames(2);
    ASSERT_TRUE(Scripts::data()->controllerUseDetected);
    Scripts::levelScript()->PauseGame();
    World::RunFrames(2);
    // With the focus already on the resume button, A reaches it without any move of the stick
    // first.
    ASSERT_EQ(UiSystem::selected(), GameObject::Find("PauseResumeButton"));
    Korvex* hero = Scripts::korvex();
    ASSERT_NE(hero, nullptr);
    // The hero gets the jetpack before the first press; without it, a jetpack that stays off would
    // prove nothing.
    ShopItemManager::CreateJetpack();
    Jetpack* jetpack = hero->GetComponent<Jetpack>();
    ASSERT_NE(jetpack, nullptr);
    // How high the hero gets within a second of holding A for half of it, and whether the jetpack
    // fired.
    const auto press = [&] {
        // Heights are measured from where the hero stands at the start of each press, and the
        // highest point counts rather than the last. A jump that has already landed again is
        // therefore still seen.
        const float y0 = hero->transform()->position().y;
        float top = y0;
        bool thrust = false;
        Input::Devices().OnControllerButton(1, KeyCode::GamepadA, true);
        for (int i = 0; i < 60; ++i) {
            // The release comes before frame 30 runs, so A is down for frames 0 to 29, half a
            // second. The other 30 frames let a jump reach its top.
            if (i == 30) Input::Devices().OnControllerButton(1, KeyCode::GamepadA, false);
            World::RunFrame(1.0f / 60);
            top = std::max(top, hero->transform()->position().y);
            // Stays true once the jetpack has fired in any frame, even if it is off again by the
            // end.
            thrust = thrust || jetpack->jetpackOn;
        }
        return std::pair{top - y0, thrust};
    };
    // A stays down long after the resume has gone through, so this also covers the frames in which
    // the mission runs again with the button still held.
    const auto [resumeRise, resumeThrust] = press();
    EXPECT_LT(resumeRise, 0.1f) << "the press that resumed also lifted the hero";
    EXPECT_FALSE(resumeThrust);
    EXPECT_EQ(ui.state(), ScreenState::Mission);
    EXPECT_FALSE(Scripts::data()->pause);
    // The same press with nothing focused. It shows that the measurement does notice a jump and
    // the jetpack, which gives the two quiet results above their meaning.
    const auto [playRise, playThrust] = press();
    EXPECT_GT(playRise, 0.5f) << "the next press is the hero's";
    EXPECT_TRUE(playThrust);
    Input::Reset();
}

TEST_F(ScreenFlowTest, LostAndWonMissionsShowTheirPanelTwoSecondsLater) {
    for (bool won : {false, true}) {
        SCOPED_TRACE(won ? "won" : "lost");
        // Each outcome needs a game of its own, as a mission can end only one way. The first
        // TearDown closes the set-up made by the test framework, and the framework's own TearDown
        // closes the last SetUp made here.
        TearDown();
        SetUp();
        InterfaceScript& ui = ToMission();
        if (won)
            Scripts::missions()->CompleteMission();
        else
            Scripts::missions()->FailMission();
        const char* panel = won ? "ResultsPanel" : "GameOverPanel";
        // The state changes at once and the HUD goes with it; only the panel waits for the end
        // sequence.
        EXPECT_EQ(ui.state(), won ? ScreenState::Results : ScreenState::GameOver);
        EXPECT_FALSE(Shown("GamePanel"));
        // Brackets the moment: 0.2 s before the end of the sequence the panel must be hidden, and
        // 0.1 s after it must be up.
        Seconds(InterfaceScript::kEndSequenceTime - 0.2f);
        EXPECT_FALSE(Shown(panel));
        Seconds(0.3f);
        EXPECT_TRUE(Shown(panel));
        EXPECT_EQ(CameraSet(), won ? "KorvexResults" : "KorvexGameOver");
        if (won) {
            const auto& calls = Scripts::serviceDoubles()->analytics.calls;
            // Must hold before back() is used, which has no defined result on an empty list.
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.back(),
                      "push_level_complete_data:" + std::to_string(Scripts::gameData()->RunningMission));
        }
    }
}

TEST_F(ScreenFlowTest, RetryReloadsIntoTheMissionAndQuitIntoTheMenu) {
    struct Case {
        const char* button;
        const char* scene;
        ScreenState after;
    };
    // Both buttons reload the scene; what differs is the scene name they store first, and that
    // decides whether the new interface opens in the mission or in the menu.
    for (const Case& c : {Case{"GameOverRetryButton", "Level", ScreenState::Mission},
                          Case{"GameOverQuitButton", "Menu", ScreenState::MainMenu}}) {
        SCOPED_TRACE(c.button);
        TearDown();
        SetUp();
        ToMission();
        Scripts::missions()->FailMission();
        // The panel's own reveal brings the buttons up.
        Seconds(InterfaceScript::kEndSequenceTime + GameOverPanel::kHeaderTime + GameOverPanel::kCommentTime +
                0.1f);
        Press(c.button);
        // Read right after the press, before the leave time is over: the choice has to be stored
        // by the time the reload reads it.
        EXPECT_EQ(Scripts::data()->scene, c.scene);
        Seconds(InterfaceScript::kLeaveTime + 0.2f);
        // The interface is fetched again because the reload builds a new one. A reference kept
        // from ToMission would belong to the old scene.
        InterfaceScript* fresh = Scripts::interfaceScript();
        ASSERT_NE(fresh, nullptr) << "the reloaded scene's interface";
        EXPECT_EQ(fresh->state(), c.after);
        EXPECT_EQ(Scripts::data()->scene, "Menu") << "the mission put the menu back for the next reload";
    }
}

TEST_F(ScreenFlowTest, ACinematicShotSlowsTimeForThreeRealSecondsThenRestoresItAndTheHud) {
    InterfaceScript& ui = ToMission();
    // Noted before the shot replaces it, to compare once the shot is over.
    const std::string before = CameraSet();
    ui.Trigger("BigBoss");
    EXPECT_EQ(ui.state(), ScreenState::Cinematic);
    EXPECT_EQ(Time::timeScale(), InterfaceScript::kCinematicScale);
    // The physics step changes together with the time scale, so both have to be put back when the
    // shot ends.
    EXPECT_EQ(Time::fixedDeltaTime(), InterfaceScript::kCinematicStep);
    EXPECT_FALSE(Scripts::data()->pausingAllowed);
    EXPECT_EQ(CameraSet(), "Cinematic");
    // 174 frames, just short of the end; the 12 frames after the next check bring it to 3.1 s. A
    // timer that counted slowed time would still be far from done then.
    Seconds(2.9f);
    EXPECT_EQ(ui.state(), ScreenState::Cinematic);
    Seconds(0.2f);
    EXPECT_EQ(ui.state(), ScreenState::Mission);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Time::fixedDeltaTime(), Time::DefaultFixedDeltaTime);
    EXPECT_TRUE(Scripts::data()->pausingAllowed);
    EXPECT_EQ(CameraSet(), before);
    // The mission state is back before the HUD is: the HUD returns after a delay of its own, which
    // the next wait covers.
    EXPECT_FALSE(Shown("GamePanel"));
    Seconds(InterfaceScript::kHudReturnTime + 0.1f);
    EXPECT_TRUE(Shown("GamePanel"));
}

TEST_F(ScreenFlowTest, ASecondFadeIsCutShortByTheFirstFadesEnd) {
    InterfaceScript& ui = Start();
    Seconds(1);
    ui.Fade("FadeOutGame");  // 0.9 s
    Seconds(0.5f);
    ui.Fade("FadeInBack");  // 0.4 s, hides the first at once
    EXPECT_FALSE(Shown("FadeOutGame"));
    EXPECT_TRUE(Shown("FadeInBack"));
    // 0.7 s after the first fade began, so its end at 0.9 s has not come yet and the second fade
    // must still show.
    Seconds(0.2f);
    EXPECT_TRUE(Shown("FadeInBack"));
    Seconds(0.3f);  // the first fade's end at 0.9 s hides every fade
    EXPECT_FALSE(Shown("FadeInBack"));
    // An unknown name must not fall back on some other fade.
    ui.Fade("NoSuchFade");
    EXPECT_FALSE(Shown("FadeInMenu"));
}

TEST_F(ScreenFlowTest, AchievementPopUpShowsItsLocalisedTexts) {
    InterfaceScript& ui = Start();
    // The number picks both the header's text and the sprite's name, as the checks on "Medal 3"
    // and "Achievement3" show.
    ui.DisplayAchievement(3);
    World::RunFrames(2);
    EXPECT_TRUE(Shown("Achievement"));
    // The header is searched for below the pop-up itself, so an object of the same name elsewhere
    // in the interface cannot answer for it.
    const GameObject* header = GenericFunctionsScript::FindChild(GameObject::Find("Achievement"), "Header");
    EXPECT_EQ(header->GetComponent<Text>()->text, "Medal 3");
    const GameObject* icon = GenericFunctionsScript::FindChild(GameObject::Find("Achievement"), "Icon");
    EXPECT_EQ(icon->GetComponent<UiImage>()->sprite, "Achievement3");
}

TEST_F(ScreenFlowTest, LinksOpenOnlyWhenAllowedAndOnlyWebAddressesReachTheOpener) {
    InterfaceScript& ui = Start();
    std::vector<std::string> opened;
    // Records addresses instead of opening a browser. Each is copied into a string, since a
    // string_view does not own its characters.
    Application::SetUrlOpener([&](std::string_view url) { opened.emplace_back(url); });
    Scripts::data()->clickLinks = false;
    // Called directly rather than through the button, so the setting has to be respected inside
    // OpenURL itself.
    ui.OpenURL("BrandingURL");
    EXPECT_TRUE(opened.empty());
    Scripts::data()->clickLinks = true;
    Press("BrandingButton");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(LinkOpener::IsWebLink(opened[0])) << opened[0];
    struct Case {
        const char* url;
        bool web;
    };
    for (const Case& c : {Case{"https://a.example/x?y=1", true}, Case{"http://a.example", true},
                          Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                          Case{"https://", false}, Case{"https:///path", false},
                          Case{"https://a.example/ b", false}, Case{"https://a.example/\n", false},
                          Case{"HTTPS://upper.example", false}, Case{"-https://a.example", false}})
        EXPECT_EQ(LinkOpener::IsWebLink(c.url), c.web) << c.url;
    std::string error;
    // The opener checks the address itself and says why it refused, so the rule also holds for a
    // caller that never asked IsWebLink.
    EXPECT_FALSE(LinkOpener::OpenOnDesktop("file:///etc/passwd", &error));
    EXPECT_NE(error.find("not an http(s) link"), std::string::npos);
}

TEST_F(ScreenFlowTest, EveryNamedButtonExistsAndEveryBackButtonFollowsTheNamingRule) {
    // Capture begins before the start, because the interface reports missing objects while it is
    // being set up.
    Log::StartCapture();
    InterfaceScript& ui = Start();
    for (const auto& line : Log::Captured())
        EXPECT_EQ(line.message.find("[InterfaceScript] the interface has no"), std::string::npos)
            << line.message;
    GameObject* root = GameObject::Find("Interface");
    // An action whose name matches no object could never be triggered, so every entry must have
    // its button.
    for (auto& [name, action] : ui.ButtonActions())
        EXPECT_NE(GenericFunctionsScript::FindChild(root, name), nullptr) << name;
    for (const char* panel : {"SettingsPanel", "HelpPanel", "ShopPanel", "AchievementsPanel",
                              "MissionSelectPanel", "EndGamePanel"}) {
        // Cuts the name at "Panel" and adds the ending: "SettingsPanel" becomes
        // "SettingsBackButton". Escape relies on this rule to find the button of the open panel.
        std::string back(panel);
        back = back.substr(0, back.find("Panel")) + "BackButton";
        // Searches inside the panel, so a back button with the right name under the wrong panel
        // still fails.
        EXPECT_NE(GenericFunctionsScript::FindChild(GenericFunctionsScript::FindChild(root, panel), back),
                  nullptr)
            << back;
    }
}

TEST_F(ScreenFlowTest, TheHudMirrorsDamageAKillStreakAPickUpAndCash) {
    InterfaceScript& ui = ToMission();
    GamePanel& hud = *ui.gamePanelScript();
    MissionManager& missions = *Scripts::missions();
    // Noted before the kills, as each of them takes one off.
    const int32_t targets = missions.missionData->targetsLeft;
    World::RunFrames(2);
    const auto times = [](int32_t n) {
        std::string t = "x ";
        t += std::to_string(n);
        return t;
    };
    EXPECT_EQ(hud.TextOf("TargetValue"), times(targets));
    // Two enemy kills: a streak of two, announced once the streak's time runs out.
    missions.ProcessTarget("EnemySoldier", 10);
    // Follows with no frame in between, well within the streak's time, so the two kills count as
    // one streak.
    missions.ProcessTarget("EnemySoldier", 10);
    World::RunFrames(2);
    EXPECT_EQ(hud.killStreakAmount, 2);
    EXPECT_EQ(hud.TextOf("Text"), "x2");
    EXPECT_EQ(hud.TextOf("TargetValue"), times(targets - 2));
    // Taken after both kills were paid but before the streak ends, so the difference of 200 below
    // is the bonus alone.
    const int32_t score = missions.missionData->score;
    EXPECT_EQ(hud.TextOf("ScoreValue"), std::to_string(score));
    Seconds(GamePanel::kKillStreakTime + 0.1f);
    EXPECT_EQ(hud.lastNotice, "DoubleKill");
    EXPECT_EQ(hud.killStreakAmount, 0);
    EXPECT_EQ(missions.missionData->score, score + 200) << "the streak's bonus, once";
    EXPECT_EQ(hud.TextOf("NoticeHeader"), "Double kill");
    // A pick-up pays cash and shows it.
    const int32_t cash = Scripts::gameData()->cash;
    hud.PickUp("CashBig");
    World::RunFrames(2);
    // The payment is multiplied: with a cashMultiplier of 2 the pick-up is worth 1000, and the
    // notice reads "$ 1000".
    EXPECT_EQ(Scripts::gameData()->cash, cash + 500 * hud.cashMultiplier);
    std::string paid = "$ ";
    paid += std::to_string(500 * hud.cashMultiplier);
    EXPECT_EQ(hud.TextOf("NoticeDescription"), paid);
    // The running total is written differently from the notice, with no space after the sign and
    // with commas between thousands.
    std::string shownCash = "$";
    shownCash += GenericFunctionsScript::AddSeparatorInInt(Scripts::gameData()->cash, ",");
    EXPECT_EQ(hud.TextOf("CashValue"), shownCash);
    // "CashForKills" counts its value once.
    const int32_t before = missions.missionData->score;
    hud.PickUp("CashForKills");
    EXPECT_EQ(missions.missionData->score, before + 50);
    // The hidden package is found for this mission.
    EXPECT_FALSE(missions.missionData->hiddenPackage);
    hud.PickUp("HiddenPackage");
    EXPECT_TRUE(missions.missionData->hiddenPackage);
    // Damage flashes the screen.
    if (Korvex* hero = Scripts::korvex()) {
        Log::StartCapture();
        // Only the health value is changed and nothing tells the HUD, which has to notice the drop
        // by itself.
        hero->characterData.health -= 10;
        World::RunFrames(2);
        EXPECT_TRUE(Shown("Hit"));
        // The plain red tint (no sheet) fades in steps; it names no sprite, which no sheet would draw.
        const UiImage* tint = GameObject::Find("Hit")->GetComponent<UiImage>();
        // Twelve frames, 0.2 s, follow the tint through its fade, so a sprite name set halfway
        // would be caught as well.
        for (int frame = 0; frame < 12; ++frame) {
            EXPECT_TRUE(tint->sprite.empty()) << tint->sprite;
            World::RunFrame(1.0f / 60);
        }
        for (const Log::Line& line : Log::StopCapture())
            EXPECT_EQ(line.message.find("[UiImage]"), std::string::npos) << line.message;
        EXPECT_EQ(hud.TextOf("HealthValue"), std::to_string(int(hero->characterData.health)));
    } else {
        // Without this a mission lacking its hero would pass with the damage checks silently
        // skipped.
        ADD_FAILURE() << "the mission has no hero";
    }
}

}  // namespace
}  // namespace kx
