// Which action each button of the interface runs, by the button's name, and the openings of the
// menu's sub-panels those actions share.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Data.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/LevelControl.h"
#include "core/Scripts.h"
#include "interface/ControlsPanel.h"
#include "interface/EndPanels.h"
#include "interface/InterfaceScript.h"
#include "interface/MenuPanel.h"
#include "interface/MissionSelectPanel.h"
#include "interface/OptionToggles.h"
#include "interface/SettingsPanel.h"
#include "interface/ShopPanel.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "presentation/AmbientManager.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraManager.h"
#include "progression/level_next_controller.h"

namespace kx {

// Builds the table afresh on each call; ConnectButtons hands its actions to the buttons. Many
// actions capture this object's pointer, so it must outlive the buttons' use of them.
std::vector<std::pair<std::string, std::function<void()>>> InterfaceScript::ButtonActions() {
    std::vector<std::pair<std::string, std::function<void()>>> actions = {
        {"MenuPlayButton", [this] { PlayPressed(); }},
        {"MenuSettingsButton", [this] { GoToMenuPanel(settingsPanel.get()); }},
        {"MenuHelpButton", [this] { GoToMenuPanel(helpPanel.get()); }},
        {"MenuLanguageButton", [this] { language_change(); }},
        {"MenuQuitButton", [this] { AskQuitApplication(); }},
        {"SettingsBackButton", [this] { SubPanelBack(settingsPanel.get()); }},
        {"SettingsControlsButton",
         [this] {
             // Make can return null, and the press then does nothing. The settings panel is handed
             // to Open along with the request.
             if (ControlsPanel* controls = ControlsPanel::Make(*gameObject()))
                 controls->Open(settingsPanel.get());
         }},
        {"HelpBackButton", [this] { SubPanelBack(helpPanel.get()); }},
        {"MissionSelectBackButton", [this] { SubPanelBack(missionSelectPanel.get()); }},
        {"ShopBackButton", [this] { SubPanelBack(shopPanel.get()); }},
        {"AchievementsBackButton", [this] { SubPanelBack(achievementsOverviewPanel.get()); }},
        {"EndGameBackButton",
         [this] {
             // Clears the flag that "ResultsEndGameButton" sets, so the end-game panel is not
             // asked for again after it has been left.
             Scripts::gameData()->skipToEndGame = false;
             Show(endGamePanel, false);
             BackToMenu();
         }},
        {"MenuShopButton",
         [this] {
             // Hidden here because OpenWithFlash, unlike OpenOptionsPanel, does not hide the
             // options panel itself.
             Show(optionsPanel, false);
             OpenWithFlash(shopPanel.get(), "ShopCamera_Dummy", "Level1");
         }},
        {"MenuAchievementsButton",
         [this] {
             Show(optionsPanel, false);
             OpenWithFlash(achievementsOverviewPanel.get(), "AchievementsCamera_Dummy", "Level6");
         }},
        {"MenuMoreGamesButton", [this] { OpenURL("BrandingMoreGamesURL"); }},
        {"MenuSkipButton",
         [this] {
             if (GameObject* menu = menuPanel.get())
                 if (MenuPanel* opening = menu->GetComponent<MenuPanel>()) opening->SkipMenuPanelSequence();
         }},
        {"SettingsButton", [this] { OpenOptionsPanel(settingsPanel.get(), "SettingsCamera_Dummy"); }},
        {"HelpButton", [this] { OpenOptionsPanel(helpPanel.get(), "HelpCamera_Dummy"); }},
        {"AudioToggleButton", [] { OptionToggles::Audio(); }},
        {"FullscreenToggleButton", [] { OptionToggles::Fullscreen(); }},
        {"EffectsQualityToggleButton", [] { OptionToggles::Quality(); }},
        {"LeaderboardsButton", [] { OptionToggles::Leaderboards(); }},
        {"LevelSelectionBackButton",
         [this] {
             // Goes one step back, to the weapon selection, and not to the main menu.
             Show(levelSelectionPanel, false);
             GoToMenuPanel(weaponSelectionPanel.get());
         }},
        {"LevelNextPageButton", [this] { LevelPages(true); }},
        {"LevelPreviousPageButton", [this] { LevelPages(false); }},
        {"ResultsEndGameButton",
         [this] {
             // Set before EndGame, so that whatever EndGame starts already sees it.
             Scripts::gameData()->skipToEndGame = true;
             EndGame();
         }},
        {"ResultsSubmitButton",
         [this] {
             if (AudioManager* audio = Scripts::audio()) {
                 audio->MuteSFX(true);
                 audio->MuteMusic(true);
             }
             // Both objects are looked up below the results panel, so objects of the same name
             // elsewhere are left alone. Either may be absent.
             if (GameObject* results = resultsPanel.get()) {
                 if (GameObject* submit = GenericFunctionsScript::FindChild(results, "ResultsSubmitButton"))
                     submit->SetActive(false);
                 if (GameObject* cash = GenericFunctionsScript::FindChild(results, "Cash"))
                     cash->SetActive(false);
             }
         }},
        {"SplashButton", [this] { OpenURL("BrandingSplashURL"); }},
        {"BrandingButton", [this] { OpenURL("BrandingURL"); }},
        {"PauseButton",
         [] {
             // Pausing needs both a level and pausingAllowed. Resuming checks only for the level,
             // so a pause can still be left if pausingAllowed has been turned off in the meantime.
             if (LevelControl* level = Scripts::levelControl(); level && Scripts::data()->pausingAllowed)
                 level->PauseGame();
         }},
        {"PauseResumeButton",
         [] {
             if (LevelControl* level = Scripts::levelControl()) level->UnPauseGame();
         }},
        {"PauseRetryButton", [this] { RetryGame(); }},
        {"PauseQuitButton", [this] { AskQuitMission(); }},
        {"PauseSettingsButton", [this] { GoToMenuPanel(settingsPanel.get()); }},
        {"PauseHelpButton", [this] { GoToMenuPanel(helpPanel.get()); }},
        {"ConfirmationYesButton", [this] { ConfirmYes(); }},
        {"ConfirmationNoButton", [this] { ConfirmNo(); }},
        {"GameOverRetryButton", [this] { RetryGame(); }},
        {"GameOverQuitButton", [this] { EndGame(); }},
        {"ResultsContinueButton", [this] { ContinueGame(); }},
        {"ResultsNextButton", [this] { NextButtonPressed(); }},
        {"ResultsRetryButton", [this] { RetryGame(); }},
        {"ResultsQuitButton", [this] { EndGame(); }},
    };
    // The touch buttons' clicks end their holds; the vehicle and weapon-cycle buttons press once.
    const auto release = [](const char* input) { return [input] { Input::ReleaseVirtualButton(input); }; };
    // Several buttons can stand for one input: "PrimaryFireButton" and "Weapon" both release
    // "Fire1", so a click on either ends the same hold. The actions keep only the character
    // pointer, which stays valid after the loop because the names are string literals; a temporary
    // string's pointer would not.
    for (const auto& [name, input] : {std::pair{"DriftButton", "Jump"},
                                      {"PrimaryFireButton", "Fire1"},
                                      {"Weapon", "Fire1"},
                                      {"SecondaryFireButton", "Fire2"},
                                      {"CrouchButton", "Crouch"},
                                      {"KorvexTimeButton", "KorvexTime"}})
        actions.emplace_back(name, release(input));
    actions.emplace_back("JumpButton", [this] { JumpClicked(); });
    actions.emplace_back("Explosive", [this] { ExplosiveClicked(); });
    actions.emplace_back("CycleWeaponButton", [] { Input::PressVirtualButton("NextPrimaryWeapon"); });
    actions.emplace_back("VehicleEnter", [this] { VehicleEnterPressed(); });
    actions.emplace_back("VehicleExit", [this] { VehicleExitPressed(); });
    actions.emplace_back("AutoShootButton", [this] { AutoShootButton(); });
    // Makes "Language0Button" to "Language5Button". Capturing n by value gives each action its own
    // number; a reference would point to a loop variable that no longer exists when the button is
    // clicked.
    for (int n = 0; n < 6; ++n)
        actions.emplace_back("Language" + std::to_string(n) + "Button",
                             [this, n] { language_selection_panel(n); });
    return actions;
}

// Collects the buttons once, then matches each table entry against them by exact name. Earlier
// listeners are not removed, so this is meant to run once for an interface; a second run would add
// the same actions again.
void InterfaceScript::ConnectButtons() {
    // Every button of a name takes its action: several panels carry a branding button.
    std::vector<Button*> buttons;
    // A lambda has no name to call itself by, so it receives itself as the first argument. The
    // written return type is needed too, since the recursive call comes before one could be
    // deduced. Inactive objects are not filtered out, so buttons on hidden panels are connected as
    // well.
    const auto collect = [&](auto& self, Transform* at) -> void {
        if (Button* button = at->gameObject()->GetComponent<Button>()) buttons.push_back(button);
        for (Transform* child : at->children()) self(self, child);
    };
    collect(collect, gameObject()->transform());
    for (auto& [name, action] : ButtonActions()) {
        // The search does not stop at the first match, which is how three buttons of one name
        // would all get the action. A table name without a button is logged and the remaining
        // entries are still connected; a button without a table entry is not reported.
        bool found = false;
        for (Button* button : buttons)
            if (button->gameObject()->name() == name) {
                button->onClick.AddListener(action);
                found = true;
            }
        if (!found) Log::Error("[InterfaceScript] the interface has no button \"" + name + "\"");
    }
}

// Shared by the shop and the achievements, which differ in panel, camera anchor and ambient style:
// the shop passes "ShopCamera_Dummy" and "Level1". The anchor is looked up by name at each press,
// so no pointer is kept across scene reloads. Without an ambient manager only the mood change is
// left out.
void InterfaceScript::OpenWithFlash(GameObject* panel, std::string_view anchor, std::string_view ambient) {
    GoToMenuPanel(panel);
    Fade("FadeWhiteFlash");
    if (AmbientManager* moods = Scripts::ambient()) moods->SetAmbientStyle(ambient);
    Camera("MenuNoShake", GameObject::Find(anchor));
    Sfx("Interface/GadgetBulletTime");
    Sfx("Interface/Select");
}

// Serves both the main menu and a paused mission, which is why the menu and the pause panel are
// both hidden before the new one opens.
void InterfaceScript::OpenOptionsPanel(GameObject* panel, std::string_view anchor) {
    Show(optionsPanel, false);
    Show(menuPanel, false);
    Show(pausePanel, false);
    GoToMenuPanel(panel);
    // The flash, the mood and the camera move belong to the idle menu scene. During a mission they
    // are skipped, so the game's camera and ambience stay as they are and only the select sound is
    // played.
    if (Scripts::data()->scene == "Menu" && !MissionRunning()) {
        Fade("FadeWhiteFlash");
        if (AmbientManager* moods = Scripts::ambient()) moods->SetAmbientStyle("Level1");
        Camera("MenuNoShake", GameObject::Find(anchor));
        Sfx("Interface/GadgetBulletTime");
    }
    Sfx("Interface/Select");
}

// Opens the weapon selection directly with Show instead of GoToMenuPanel, so it also picks the
// selected button and sets state_ itself. The camera goes to the mission selection's anchor,
// although the weapons are what is shown first.
void InterfaceScript::PlayPressed() {
    Show(menuPanel, false);
    Show(optionsPanel, false);
    // Drops a skip left over from earlier, so it does not carry into this pass through the menus.
    Scripts::gameData()->skipMissionSelect = false;
    Show(weaponSelectionPanel, true);
    SetSelectedGameObject(GameObject::Find("WeaponSelectionNextButton"));
    Fade("FadeWhiteFlash");
    if (AmbientManager* moods = Scripts::ambient()) moods->SetAmbientStyle("Level1");
    Camera("MenuNoShake", GameObject::Find("MissionSelectCamera_Dummy"));
    // All four sounds are started in the same call and overlap.
    for (const char* sound :
         {"Interface/Select", "Interface/StartGame", "Weapons/FiftyCaliberFire", "Effects/JetPackIgnition"})
        Sfx(sound);
    state_ = ScreenState::SubPanel;
}

void InterfaceScript::LevelPages(bool next) {
    GameObject* panel = levelSelectionPanel.get();
    // The controller may sit on any object below the panel. Without a panel or a controller the
    // page buttons do nothing.
    level_next_controller* pages = panel ? panel->GetComponentInChildren<level_next_controller>() : nullptr;
    if (!pages) return;
    if (next)
        pages->Next();
    else
        pages->Previous();
}

// Passes a button's name on to the settings, mission and shop panels, separately from the table in
// ButtonActions. The three checks are independent, so each shown panel gets the name, even when
// another has received it already. A panel that is active itself but sits under an inactive parent
// counts as hidden.
void InterfaceScript::OnButton(std::string_view aButtonName) {
    const auto shown = [](const Ref<GameObject>& panel) {
        GameObject* go = panel.get();
        return go && go->activeInHierarchy() ? go : nullptr;
    };
    if (GameObject* go = shown(settingsPanel))
        if (SettingsPanel* settings = go->GetComponent<SettingsPanel>()) settings->OnButton(aButtonName);
    if (GameObject* go = shown(missionSelectPanel))
        if (MissionSelectPanel* list = go->GetComponent<MissionSelectPanel>()) list->OnButton(aButtonName);
    if (GameObject* go = shown(shopPanel))
        if (ShopPanel* shop = go->GetComponent<ShopPanel>()) shop->OnButton(aButtonName);
}

// Refreshes only what is on screen; hidden panels are left untouched. Each kind of panel has its
// own way of rebuilding, so a new panel needs its own branch here.
void InterfaceScript::RebuildShownPanels() {
    const auto shown = [](const Ref<GameObject>& panel) {
        GameObject* go = panel.get();
        return go && go->activeInHierarchy() ? go : nullptr;
    };
    if (GameObject* go = shown(achievementsOverviewPanel))
        if (auto* list = go->GetComponent<AchievementsOverviewPanel>()) list->ReBuildAchievements();
    if (GameObject* go = shown(missionSelectPanel))
        if (auto* list = go->GetComponent<MissionSelectPanel>()) list->ReBuildMissions();
    if (GameObject* go = shown(levelSelectionPanel)) {
        // Switching the panel off and on makes its components run OnEnable again, which serves as
        // the rebuild. The order matters: the panel has to end up active.
        go->SetActive(false);
        go->SetActive(true);
    }
    if (GameObject* go = shown(shopPanel))
        if (auto* shop = go->GetComponent<ShopPanel>()) {
            // The items are built first, then Start is called by hand, because the engine's own
            // call comes only once in a component's life and would not follow a rebuild.
            shop->BuildShopItems();
            shop->Start();
        }
}

}  // namespace kx
