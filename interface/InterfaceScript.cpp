/*
 * Moves the game between its screens, from splash and menu through a mission and back. Awake looks
 * the panels up once, and Start picks the first screen from the stored scene name. After that a
 * transition shows and hides panels, moves the camera and sets state_, which Back reads to decide
 * what Escape does. Steps that must wait for a fade or a jingle run later through Invoke. Leaving
 * a mission ends in LevelControl, and what the next start should open is handed over in Data and
 * GameData, so those fields have to be written before the timer fires.
 */
#include "interface/InterfaceScript.h"

#include <array>
#include <utility>

#include "characters/CursorManager.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/LevelControl.h"
#include "core/Scripts.h"
#include "interface/AtlasManager.h"
#include "interface/ControlsPanel.h"
#include "interface/EndPanels.h"
#include "interface/GamePanel.h"
#include "interface/Language_Changer_Manager.h"
#include "missions/MissionManager.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Storage.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraData.h"
#include "presentation/CameraManager.h"
#include "promotion/ServiceDoubles.h"

namespace kx {

namespace {

// The link buttons pass names; these are the addresses behind them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kLinks = {{
    {"BrandingURL", "https://korvex.example.org/"},
    {"BrandingSplashURL", "https://korvex.example.org/about"},
    {"BrandingMoreGamesURL", "https://korvex.example.org/games"},
}};

// The recorder lives inside the service doubles, so this is null when there are none; callers test
// it and then skip their calls.
CallRecorder* Ads() {
    ServiceDoubles* doubles = Scripts::serviceDoubles();
    return doubles ? &doubles->ads : nullptr;
}

}  // namespace

// Null until Awake has found the panel, and also when that object has no GamePanel component, so
// callers have to test the result.
GamePanel* InterfaceScript::gamePanelScript() const {
    GameObject* panel = gamePanel.get();
    return panel ? panel->GetComponent<GamePanel>() : nullptr;
}

// A missing panel is logged but stops nothing: the null goes into the field, and Show passes over
// it later.
GameObject* InterfaceScript::Panel(std::string_view name) {
    GameObject* found = GenericFunctionsScript::FindChild(gameObject(), name);
    if (!found) Log::Error("[InterfaceScript] the interface has no panel \"" + std::string(name) + "\"");
    return found;
}

void InterfaceScript::Awake() {
    if (!GameObject::Find(kStartUpObjectName)) {
        Log::Warning("[InterfaceScript] Deactivating InterfaceScript.");
        // Start returns early on this flag, so a deactivated interface opens no screen even if
        // Start is still called.
        disabled_ = true;
        gameObject()->SetActive(false);
        return;
    }
    Time::SetTimeScale(1);
    if (LevelSlots* level = Scripts::level()) level->interfaceScript = this;
    preloaderPanel = Panel("PreloaderPanel");
    splashPanel = Panel("SplashPanel");
    menuPanel = Panel("MenuPanel");
    optionsPanel = Panel("OptionsPanel");
    missionSelectPanel = Panel("MissionSelectPanel");
    shopPanel = Panel("ShopPanel");
    settingsPanel = Panel("SettingsPanel");
    helpPanel = Panel("HelpPanel");
    achievementsOverviewPanel = Panel("AchievementsPanel");
    confirmationPanel = Panel("ConfirmationPanel");
    endGamePanel = Panel("EndGamePanel");
    LanguagePanel = Panel("LanguagePanel");
    gamePanel = Panel("GamePanel");
    pausePanel = Panel("PausePanel");
    gameOverPanel = Panel("GameOverPanel");
    resultsPanel = Panel("ResultsPanel");
    fadePanel = Panel("FadePanel");
    achievementPanel = Panel("AchievementPanel");
    overlayPanel = Panel("OverlayPanel");
    weaponSelectionPanel = Panel("WeaponSelectionPanel");
    weaponUpgradePanel = Panel("WeaponUpgradePanel");
    levelSelectionPanel = Panel("LevelSelectionPanel");
    if (AtlasManager* atlases = Scripts::atlases()) atlases->Initialize();
    // Has to happen before Start opens a screen, because SetSelectedGameObject gives a button the
    // focus only when this flag is set. Finding no controller leaves the flag as it was.
    if (Input::ControllerCount() > 0)
        if (Data* data = Scripts::data()) data->controllerUseDetected = true;
    // No transition below hides these three, so they stay up beside whichever screen is open.
    // achievementPanel is a different object from achievementsOverviewPanel, which BackToMenu does
    // close.
    Show(overlayPanel, true);
    Show(fadePanel, true);
    Show(achievementPanel, true);
    ConnectButtons();
    ConnectTouchButtons();
    RegisterTouchButtons();
}

void InterfaceScript::Start() {
    if (disabled_) return;
    const Data* data = Scripts::data();
    if (!data) return;
    // Any scene name other than "Menu" starts the mission at once. After RetryGame it is "Level",
    // so the splash and the menu are both passed over.
    if (data->scene == "Menu") {
        if (data->splash)
            StartSplash();
        else
            StartMenu();
    } else {
        StartGame();
    }
}

void InterfaceScript::Update() {
    if (Application::isMobilePlatform) return;
    if (!Input::GetKeyDown(KeyCode::Escape)) return;
    // In a mission the level driver's pause keys own Escape (it pauses and resumes on release).
    const Data* data = Scripts::data();
    if (MissionRunning() || (data && data->pause)) return;
    Back();
}

void InterfaceScript::OnDestroy() {
    UnregisterTouchButtons();
    // Another instance may have registered itself by now, so the slot is cleared only while it
    // still points here.
    if (LevelSlots* level = Scripts::level(); level && level->interfaceScript.get() == this)
        level->interfaceScript = nullptr;
}

// An empty reference is passed over, which lets the transitions list their panels without testing
// each one.
void InterfaceScript::Show(const Ref<GameObject>& panel, bool on) {
    if (GameObject* go = panel.get()) go->SetActive(on);
}

void InterfaceScript::Sfx(std::string_view name) {
    if (AudioManager* audio = Scripts::audio()) audio->PlaySFX(name);
}

// Does nothing while no camera is active. A null anchor is handed on as a null transform, so
// callers can pass the result of a search straight in.
void InterfaceScript::Camera(std::string_view set, GameObject* anchor) {
    CameraManager* cameras = Scripts::cameras();
    if (!cameras || !cameras->activeCameraData) return;
    cameras->UpdateSettings(set, anchor ? anchor->transform() : nullptr);
}

// The object the camera is following, read from its "target" setting. The setting can hold several
// types, so the result is null when it is not a transform or the transform is null.
GameObject* InterfaceScript::HeroTarget() {
    CameraManager* cameras = Scripts::cameras();
    if (!cameras || !cameras->activeCameraData) return nullptr;
    const CameraSettingValue target = cameras->GetSetting("target");
    if (auto* t = std::get_if<Transform*>(&target); t && *t) return (*t)->gameObject();
    return nullptr;
}

bool InterfaceScript::MissionRunning() const {
    const MissionManager* missions = Scripts::missions();
    return missions && missions->missionInProgress;
}

// ---- menu side ----

void InterfaceScript::StartSplash() {
    // Cleared as soon as the splash begins, so a later Start with the "Menu" scene goes straight
    // to StartMenu.
    Scripts::data()->splash = false;
    Show(preloaderPanel, false);
    Show(splashPanel, true);
    state_ = ScreenState::Splash;
    Invoke([this] { StartMenu(); }, kSplashTime);
    Sfx("Interface/Submit");
}

// Opens one of four screens, the first that applies: the language question, the end-game panel,
// mission selection, or the main menu. The language question returns early, and
// language_selection_panel then carries on from there.
void InterfaceScript::StartMenu() {
    Scripts::data()->scene = "Menu";
    Show(preloaderPanel, false);
    Show(splashPanel, false);
    if (CursorManager* cursor = Scripts::cursor()) cursor->SetCursor(true);
    if (GameObject* backdrop = GameObject::Find("MenuObjects")) backdrop->SetActive(true);
    Camera("Instant", GameObject::Find("StartMenuCamera_Dummy"));
    Fade("FadeInMenu");
    KeyValueStore& store = KeyValueStore::Instance();
    const RunState* run = Scripts::runState();
    // When this is false, language 1 is stored without asking. ignoreCountry in the run state
    // brings the question back whatever country is stored.
    const bool gated = store.GetString("which_country") != "Pakistan" || (run && run->ignoreCountry);
    if (gated) {
        // A missing key means no language was ever stored. Storing 1 before the panel opens gives
        // the texts a language meanwhile, and also means the question is not put again at the next
        // start, even if the player leaves without choosing.
        if (!store.HasKey(Language_Changer_Manager::kStoreKey)) {
            store.SetInt(Language_Changer_Manager::kStoreKey, 1);
            // The table follows the stored number even if no language button is pressed.
            if (Language_Changer_Manager* languages = Scripts::languages())
                languages->language_has_been_changed();
            Show(LanguagePanel, true);
            Show(menuPanel, false);
            state_ = ScreenState::Language;
            return;
        }
    } else {
        store.SetInt(Language_Changer_Manager::kStoreKey, 1);
        if (Language_Changer_Manager* languages = Scripts::languages())
            languages->language_has_been_changed();
    }
    Show(LanguagePanel, false);
    GameData& game = *Scripts::gameData();
    if (game.skipToEndGame) {
        Show(endGamePanel, true);
        state_ = ScreenState::End;
    } else if (game.showMission) {
        // Good for one visit: were it left set, each later menu start would open mission selection
        // instead of the main menu.
        game.showMission = false;
        Show(menuPanel, false);
        Show(missionSelectPanel, true);
        state_ = ScreenState::SubPanel;
    } else {
        Show(menuPanel, true);
        Show(optionsPanel, true);
        SetSelectedGameObject(GameObject::Find("MenuPlayButton"));
        state_ = ScreenState::MainMenu;
    }
}

// Ends both the first-run question and language_change. StartMenu returned before its end-game
// check in the first case, so that check is made here. The number is stored before the manager is
// told, since the table follows the stored value.
void InterfaceScript::language_selection_panel(int lang_id) {
    KeyValueStore::Instance().SetInt(Language_Changer_Manager::kStoreKey, lang_id);
    if (Language_Changer_Manager* languages = Scripts::languages()) languages->language_has_been_changed();
    Show(LanguagePanel, false);
    if (Scripts::gameData()->skipToEndGame) {
        Show(endGamePanel, true);
        state_ = ScreenState::End;
    } else {
        Show(menuPanel, true);
        Show(optionsPanel, true);
        state_ = ScreenState::MainMenu;
    }
    // Texts already on screen take the new language when shown again.
    if (GameObject* menu = menuPanel.get()) {
        menu->SetActive(false);
        // Stays hidden when the end-game panel was opened instead, as state_ is then End.
        menu->SetActive(state_ == ScreenState::MainMenu);
    }
}

void InterfaceScript::language_change() {
    Show(LanguagePanel, true);
    Show(menuPanel, false);
    state_ = ScreenState::Language;
}

// Clears the menu at once but starts the mission only after kEndMenuTime, which leaves the fade
// and the camera move time to play. Back ignores Escape in the Leaving state, so the player cannot
// reopen a menu in between.
void InterfaceScript::EndMenu() {
    Fade("FadeOutMenu");
    Show(missionSelectPanel, false);
    Show(levelSelectionPanel, false);
    Show(weaponSelectionPanel, false);
    Show(weaponUpgradePanel, false);
    Show(menuPanel, false);
    Show(optionsPanel, false);
    Camera("MenuNoShake", GameObject::Find("EndMenuCamera_Dummy"));
    state_ = ScreenState::Leaving;
    Invoke([this] { StartGame(); }, kEndMenuTime);
}

// Reached from EndMenu's timer and also directly from Start, so it hides the menu's panels itself
// instead of counting on EndMenu having done it.
void InterfaceScript::StartGame() {
    // What a reload shows: the menu, unless a retry asks for the mission again.
    Scripts::data()->scene = "Menu";
    if (GameObject* backdrop = GameObject::Find("MenuObjects")) backdrop->SetActive(false);
    Show(menuPanel, false);
    Show(optionsPanel, false);
    Show(splashPanel, false);
    Show(LanguagePanel, false);
    // A mission launched directly (--mission N) is set up already.
    const MissionManager* missions = Scripts::missions();
    if (LevelControl* level = Scripts::levelControl(); level && !(missions && missions->missionData))
        level->StartLevel();
    Fade("FadeInGame");
    Show(gamePanel, true);
    state_ = ScreenState::Mission;
}

// Closes the sub-panels as a group, so the caller need not know which one was open. A new panel
// that opens over the menu has to be added here, or it stays up behind the menu.
void InterfaceScript::BackToMenu() {
    Show(settingsPanel, false);
    Show(helpPanel, false);
    Show(shopPanel, false);
    Show(achievementsOverviewPanel, false);
    Show(missionSelectPanel, false);
    Show(levelSelectionPanel, false);
    Show(weaponSelectionPanel, false);
    Show(weaponUpgradePanel, false);
    Show(endGamePanel, false);
    Show(confirmationPanel, false);
    Show(menuPanel, true);
    SetSelectedGameObject(GameObject::Find("MenuPlayButton"));
    Show(optionsPanel, true);
    Fade("FadeInBack");
    Camera("Instant", GameObject::Find("MenuCamera_Dummy"));
    Sfx("Interface/Back");
    state_ = ScreenState::MainMenu;
}

// The target waits in goToPanel because the opening runs from a separate, zero-delay Invoke. A
// second call before that fires replaces the target, and both timers then open the newer panel.
void InterfaceScript::GoToMenuPanel(GameObject* panel) {
    goToPanel = panel;
    Show(menuPanel, false);
    Show(pausePanel, false);
    Invoke([this] { OpenMenuPanel(); }, 0);
}

void InterfaceScript::OpenMenuPanel() {
    GameObject* panel = goToPanel.get();
    if (!panel) return;
    panel->SetActive(true);
    const std::string& name = panel->name();
    const size_t at = name.find("Panel");
    // The button's name is built from the panel's: "ShopPanel" is cut at "Panel" to "Shop" and
    // gives "ShopBackButton". A name without "Panel" is kept whole, as substr takes npos to mean
    // the rest. Panels and their back buttons therefore have to be renamed together.
    SetSelectedGameObject(GameObject::Find(name.substr(0, at) + "BackButton"));
    Sfx("Interface/Respawn");
    state_ = ScreenState::SubPanel;
}

void InterfaceScript::SubPanelBack(GameObject* panel) {
    if (panel) panel->SetActive(false);
    // Settings and help open from the main menu and from the pause screen alike; a running mission
    // or a set pause flag tells that the way back leads to the pause screen.
    if (MissionRunning() || Scripts::data()->pause) {
        Show(pausePanel, true);
        Show(optionsPanel, true);
        SetSelectedGameObject(GameObject::Find("PauseResumeButton"));
        state_ = ScreenState::Paused;
        return;
    }
    BackToMenu();
}

// ---- leaving a mission ----

void InterfaceScript::EndGame() {
    Show(resultsPanel, false);
    Show(gameOverPanel, false);
    Show(gamePanel, false);
    Show(confirmationPanel, false);
    Fade("FadeOutGame");
    Scripts::data()->scene = "Menu";
    Time::SetTimeScale(1);
    Camera("KorvexSky", HeroTarget());
    state_ = ScreenState::Leaving;
    Invoke([this] { LevelQuitGame(); }, kLeaveTime);
}

void InterfaceScript::RetryGame() {
    Show(pausePanel, false);
    Show(optionsPanel, false);
    Show(resultsPanel, false);
    Show(gameOverPanel, false);
    Show(gamePanel, false);
    Fade("FadeOutGame");
    // Makes the next Start go straight to StartGame, which sets the name back to "Menu", so one
    // retry counts for one reload.
    Scripts::data()->scene = "Level";
    Time::SetTimeScale(1);
    Camera("KorvexSky", HeroTarget());
    state_ = ScreenState::Leaving;
    Invoke([this] { LevelRetryGame(); }, kLeaveTime);
}

void InterfaceScript::ContinueGame() {
    Show(resultsPanel, false);
    Fade("FadeOutGame");
    state_ = ScreenState::Leaving;
    // Has to fire before the StartGame timer below, because the reload it brings is what discards
    // that timer.
    Invoke([this] { LevelQuitGame(); }, kLeaveTime);
    Invoke([this] { StartGame(); }, kContinueTime);  // dropped by the reload
}

void InterfaceScript::NextButtonPressed() {
    Show(resultsPanel, false);
    // Read by StartMenu after the mission has been left, which then opens mission selection in
    // place of the main menu.
    Scripts::gameData()->showMission = true;
    Fade("FadeOutGame");
    state_ = ScreenState::Leaving;
    Invoke([this] { LevelQuitGame(); }, kLeaveTime);
}

void InterfaceScript::LevelQuitGame() {
    if (LevelControl* level = Scripts::levelControl()) level->QuitGame();
}

void InterfaceScript::LevelRetryGame() {
    if (LevelControl* level = Scripts::levelControl()) level->RetryGame();
}

// ---- pause ----

void InterfaceScript::PauseGame() {
    if (CallRecorder* ads = Ads()) {
        ads->Record("Show_Banner");
        ads->Record("show_ad_without_date_checker:EngineAds");
    }
    Show(gamePanel, false);
    Show(optionsPanel, true);
    Show(pausePanel, true);
    SetSelectedGameObject(GameObject::Find("PauseResumeButton"));
    // Saved before "Pause" replaces the settings, since UnPauseGame restores the view from these
    // two fields. Reading them after the Camera call below would store the pause view itself.
    if (CameraManager* cameras = Scripts::cameras(); cameras && cameras->activeCameraData) {
        previousCameraSetting = cameras->activeCameraData->settings;
        previousCameraGameObject = HeroTarget();
    }
    Camera("Pause", previousCameraGameObject.get());
    state_ = ScreenState::Paused;
}

// Settings, help or the quit question may have taken the pause panel's place, so they are closed
// as well. An empty previousCameraSetting means no view was saved, and the camera is then left
// alone.
void InterfaceScript::UnPauseGame() {
    if (CallRecorder* ads = Ads()) ads->Record("Hide_Banner");
    Show(pausePanel, false);
    Show(optionsPanel, false);
    Show(settingsPanel, false);
    Show(helpPanel, false);
    Show(confirmationPanel, false);
    Show(gamePanel, true);
    if (!previousCameraSetting.empty()) Camera(previousCameraSetting, previousCameraGameObject.get());
    state_ = ScreenState::Mission;
}

// Both quit questions share one confirmation panel. confirmQuitApplication records which was
// asked, and ConfirmYes and ConfirmNo branch on it, so it has to be set before the panel can be
// answered.
void InterfaceScript::AskQuitMission() {
    confirmQuitApplication = false;
    beforeConfirmation_ = state_;
    Show(pausePanel, false);
    Show(confirmationPanel, true);
    SetSelectedGameObject(GameObject::Find("ConfirmationNoButton"));
    state_ = ScreenState::Confirmation;
}

void InterfaceScript::AskQuitApplication() {
    confirmQuitApplication = true;
    beforeConfirmation_ = state_;
    Show(menuPanel, false);
    Show(confirmationPanel, true);
    // With a controller the focus starts on No, so an immediate press declines.
    SetSelectedGameObject(GameObject::Find("ConfirmationNoButton"));
    state_ = ScreenState::Confirmation;
}

void InterfaceScript::ConfirmYes() {
    Show(confirmationPanel, false);
    if (confirmQuitApplication) {
        Application::RequestQuit();
        return;
    }
    // Unpausing has to come before EndGame: this class's UnPauseGame shows the game panel and sets
    // state_ to Mission, which would undo EndGame's hiding and its Leaving state if it ran
    // afterwards.
    if (LevelControl* level = Scripts::levelControl(); level && Scripts::data()->pause) level->UnPauseGame();
    if (MissionManager* missions = Scripts::missions(); missions && missions->missionInProgress)
        missions->AbortMission();
    EndGame();
}

// Each question hid a single panel, the menu or the pause panel, and left optionsPanel up, so
// showing that one again restores the screen.
void InterfaceScript::ConfirmNo() {
    Show(confirmationPanel, false);
    if (confirmQuitApplication) {
        Show(menuPanel, true);
        state_ = ScreenState::MainMenu;
        return;
    }
    Show(pausePanel, true);
    state_ = ScreenState::Paused;
}

// Acts in four states only. The others, such as Splash, Language and Leaving, ignore the call, so
// it cannot cut across a transition that is waiting for its timer.
void InterfaceScript::Back() {
    switch (state_) {
        case ScreenState::MainMenu:
            AskQuitApplication();
            return;
        case ScreenState::Confirmation:
            ConfirmNo();
            return;
        case ScreenState::SubPanel:
        case ScreenState::End:
            // The controls panel opens over settings and takes Escape itself (it may be waiting
            // for a key).
            if (GameObject* controls = GenericFunctionsScript::FindChild(gameObject(), ControlsPanel::kPanel);
                controls && controls->activeSelf()) {
                if (ControlsPanel* panel = controls->GetComponent<ControlsPanel>()) panel->Escape();
                return;
            }
            // Presses the back button of the first open panel and stops, so one Escape closes one
            // panel and the order of the list decides when two are open. Going through the button
            // runs the same handler as a click: "HelpPanel" leads to "HelpBackButton".
            for (const Ref<GameObject>* panel :
                 {&settingsPanel, &helpPanel, &shopPanel, &achievementsOverviewPanel, &missionSelectPanel,
                  &weaponUpgradePanel, &levelSelectionPanel, &weaponSelectionPanel, &endGamePanel}) {
                GameObject* go = panel->get();
                if (!go || !go->activeSelf()) continue;
                const std::string& name = go->name();
                UiSystem::PressButton(name.substr(0, name.find("Panel")) + "BackButton");
                return;
            }
            return;
        default:
            return;
    }
}

// ---- end of a mission ----

void InterfaceScript::GameOver() {
    // A finger on the grenade button would keep throwing behind the game-over panel.
    ButtonOnPointerExit(GenericFunctionsScript::FindChild(gamePanel.get(), "Explosive"));
    Show(gamePanel, false);
    if (AudioManager* audio = Scripts::audio()) audio->StopAllMusic();
    Sfx("Interface/DeathJingle");
    state_ = ScreenState::GameOver;
    // The panel with the retry button comes only after kEndSequenceTime; until then state_ is
    // already GameOver, so Back does nothing.
    Invoke([this] { GameOverInvoke(); }, kEndSequenceTime);
}

void InterfaceScript::GameOverInvoke() {
    if (CallRecorder* ads = Ads()) {
        ads->Record("Show_Banner");
        ads->Record("show_ad_without_date_checker");
    }
    Camera("KorvexGameOver", HeroTarget());
    // GameOver hid it already, but the delay leaves time for something to show it again, as
    // UnPauseGame does.
    Show(gamePanel, false);
    Show(gameOverPanel, true);
    SetSelectedGameObject(GameObject::Find("GameOverRetryButton"));
}

void InterfaceScript::Results() {
    if (Scripts::gameData()->mobile) ResetDynamicallySetButtons();
    Show(gamePanel, false);
    if (AudioManager* audio = Scripts::audio()) audio->StopAllMusic();
    Sfx("Interface/VictoryJingle");
    state_ = ScreenState::Results;
    Invoke([this] { ResultsInvoke(); }, kEndSequenceTime);
}

void InterfaceScript::ResultsInvoke() {
    Camera("KorvexResults", HeroTarget());
    Show(resultsPanel, true);
    SetSelectedGameObject(GameObject::Find("ResultsContinueButton"));
    if (CallRecorder* ads = Ads()) {
        ads->Record("Show_Banner");
        ads->Record("show_ad_without_date_checker");
    }
    const int mission = Scripts::gameData()->RunningMission;
    // Keeps replays of earlier missions out of the report. With 5 stored, mission 4 is reported
    // because 4 + 1 reaches 5, while mission 3 is not. With nothing stored the default of 0 lets
    // mission 0 through.
    if (mission + 1 >= KeyValueStore::Instance().GetInt("MISSIONS_PREF", 0))
        if (ServiceDoubles* doubles = Scripts::serviceDoubles())
            doubles->analytics.Record("push_level_complete_data:" + std::to_string(mission));
}

// ---- links, focus ----

void InterfaceScript::OpenURL(std::string_view url) {
    if (!Scripts::data()->clickLinks) return;
    // The argument may be a name from kLinks or an address: one that matches no name is opened as
    // it stands.
    std::string address(url);
    for (const auto& [name, link] : kLinks)
        if (name == url) address = link;
    Application::OpenURL(address);
}

// Without a detected controller the focus is left alone, so the transitions can call this freely.
// A button that was not found arrives here as null and is passed on.
void InterfaceScript::SetSelectedGameObject(GameObject* go) {
    if (Scripts::data()->controllerUseDetected) UiSystem::SetSelected(go);
}

KX_REGISTER_CLASS(InterfaceScript);

}  // namespace kx
