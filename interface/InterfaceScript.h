#pragma once
// The interface controller of the "Game" scene: which panels show, the fades between them, pause,
// cinematic shots, the achievement pop-up, links, and the hand-over to the level driver. Delayed
// steps run in scaled game time as routines of this object, so a reload of the scene drops them.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class GamePanel;
class Text;
class UiImage;

enum class ScreenState {
    None,
    Splash,
    Language,
    MainMenu,
    SubPanel,  // settings, help, shop, achievements, mission select ...
    End,
    Mission,
    Paused,
    Confirmation,
    Cinematic,
    GameOver,
    Results,
    Leaving,  // fading out before the level driver reloads the scene
};
KX_ENUM_NAMES(ScreenState, None, Splash, Language, MainMenu, SubPanel, End, Mission, Paused, Confirmation,
              Cinematic, GameOver, Results, Leaving);

class InterfaceScript : public Behaviour {
public:
    static constexpr float kSplashTime = 2.5f;
    static constexpr float kEndMenuTime = 1.0f;
    static constexpr float kLeaveTime = 0.9f;
    static constexpr float kContinueTime = 2.0f;
    static constexpr float kEndSequenceTime = 2.0f;  // game over and results
    static constexpr float kCinematicTime = 0.3f;    // game time, at a tenth of the speed
    static constexpr float kCinematicScale = 0.1f;
    static constexpr float kCinematicStep = 0.002f;
    static constexpr float kHudReturnTime = 1.0f;

    // The panels, found by name below this object when it wakes.
    Ref<GameObject> preloaderPanel, splashPanel, menuPanel, optionsPanel, missionSelectPanel, shopPanel,
        settingsPanel, helpPanel, achievementsOverviewPanel, confirmationPanel, endGamePanel, LanguagePanel,
        gamePanel, pausePanel, gameOverPanel, resultsPanel, fadePanel, achievementPanel, overlayPanel,
        weaponSelectionPanel, weaponUpgradePanel, levelSelectionPanel;
    Ref<GameObject> goToPanel;
    bool cinematicInProgress = false;
    std::string previousCameraSetting;
    Ref<GameObject> previousCameraGameObject;
    bool confirmQuitApplication = false;  // the confirmation panel asks about quitting the game
    // Touch controls.
    static constexpr std::array<std::string_view, 7> kVirtualButtons = {
        "Jump", "Fire1", "Fire2", "Crouch", "KorvexTime", "Use", "NextPrimaryWeapon"};
    Ref<GameObject> AutoShootButtonObj;  // the turret's auto-fire button; its first child shows "on"
    bool IsAutoShootAllowed = false;     // read by the turret controller
    bool AutoShootCounter = false;
    std::vector<Ref<GameObject>> PressJumpButton, PressGernnadeButton;  // tutorial markers
    // The tutorial's hints the jump and explosive clicks switch while the tutorial is not done.
    Ref<GameObject> LeftJoySTick;
    std::vector<Ref<UiImage>> ImagesToOnJump, ImagesToOffJump, ImagesToOnExplosive, ImagesToOffExplosive;
    std::vector<Ref<Text>> TextToOnJump, TextToOffJump, TextToOnExplosive, TextToOffExplosive;

    ScreenState state() const { return state_; }
    GamePanel* gamePanelScript() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void StartSplash();
    void StartMenu();
    void EndMenu();
    void StartGame();
    void BackToMenu();
    void GoToMenuPanel(GameObject* panel);
    // A sub-panel of the menu opened with the white flash, an ambient style and the menu camera at
    // the panel's anchor.
    void OpenWithFlash(GameObject* panel, std::string_view anchor, std::string_view ambient);
    // Play: the weapon shop first, then the mission list.
    void PlayPressed();
    // A name no action of the table takes: to the settings, mission-select and shop panels shown.
    void OnButton(std::string_view aButtonName);
    // After a cheat changed medals, unlocks or cash: the lists shown are built again.
    void RebuildShownPanels();
    void OpenMenuPanel();
    void EndGame();
    void RetryGame();
    void ContinueGame();
    void NextButtonPressed();
    void LevelQuitGame();
    void LevelRetryGame();
    void PauseGame();
    void UnPauseGame();
    void GameOver();
    void GameOverInvoke();
    void Results();
    void ResultsInvoke();
    void Trigger(std::string_view triggerName) { ActivateCinematicShot(triggerName); }
    void ActivateCinematicShot(std::string_view name);
    void DeactivatCinematicShot();
    void GamePanelSetActive();
    void DisplayAchievement(int number);
    void Fade(std::string_view fadeName);
    void FadeDone();
    void OpenURL(std::string_view url);
    void SetSelectedGameObject(GameObject* go);
    void language_selection_panel(int lang_id);
    void language_change();
    // A sub-panel's back button: to the pause screen while a mission runs, else the main menu.
    void SubPanelBack(GameObject* panel);
    // The pause screen's quit: asks first. Yes aborts the mission and leaves it; no returns.
    void AskQuitMission();
    void AskQuitApplication();
    void ConfirmYes();
    void ConfirmNo();
    // Desktop Escape outside a mission: presses the open panel's back button, or at the main menu
    // asks before quitting.
    void Back();

    // The HUD's touch buttons (TouchButtons.cpp): pointer down presses the button's virtual button,
    // pointer exit releases it; on touch devices only.
    void ButtonOnPointerDown(GameObject* anObject);
    void ButtonOnPointerExit(GameObject* anObject);
    // Releases every held virtual button (the results).
    void ResetDynamicallySetButtons();
    void AutoShootButton();
    // The vehicle prompt's buttons: "Use" for one frame; getting out also ends auto-fire.
    void VehicleEnterPressed();
    void VehicleExitPressed();
    // The jump and explosive clicks: their holds end, and while the tutorial runs its hints move on.
    void JumpClicked();
    void ExplosiveClicked();

    // Every button of the interface by name, with its action; ConnectButtons wires them.
    std::vector<std::pair<std::string, std::function<void()>>> ButtonActions();
    void ConnectButtons();

private:
    GameObject* Panel(std::string_view name);
    void OpenOptionsPanel(GameObject* panel, std::string_view anchor);
    void LevelPages(bool next);
    void Show(const Ref<GameObject>& panel, bool on);
    void Sfx(std::string_view name);
    void Camera(std::string_view set, GameObject* anchor);
    GameObject* HeroTarget();
    bool MissionRunning() const;
    void RegisterTouchButtons();
    void UnregisterTouchButtons();
    void ConnectTouchButtons();
    void FindTouchParts();
    bool touchButtonsRegistered_ = false;
    ScreenState state_ = ScreenState::None;
    ScreenState beforeConfirmation_ = ScreenState::None;
    bool disabled_ = false;
};
KX_FIELDS(InterfaceScript, cinematicInProgress, previousCameraSetting, IsAutoShootAllowed, AutoShootCounter);

}  // namespace kx
