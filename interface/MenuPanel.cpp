/*
 * Opens the main menu and links its buttons for directional navigation. Start launches Opening,
 * which goes straight to SkipMenuPanelSequence when the flag in the game data is set, and
 * otherwise through Sequence, which moves the camera first. Both paths end in the same method,
 * which shows the buttons and sets that flag, so a later opening takes the short path. Desktop and
 * mobile differ in one slot, filled by either the quit or the more-games button.
 */
#include "interface/MenuPanel.h"

#include <string>

#include "core/GameData.h"
#include "core/Scripts.h"
#include "interface/InterfaceScript.h"
#include "interface/PanelParts.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "presentation/CameraData.h"
#include "presentation/CameraManager.h"

namespace kx {

bool MenuPanel::DesktopHost() {
    const GameData* game = Scripts::gameData();
    // Either sign of mobile is enough; without game data the platform alone decides.
    return !Application::isMobilePlatform && !(game && game->mobile);
}

void MenuPanel::Awake() {
    GameObject* root = gameObject();
    playButton = panel::Part(root, "MenuPlayButton");
    achievementsButton = panel::Part(root, "MenuAchievementsButton");
    shopButton = panel::Part(root, "MenuShopButton");
    moreGamesButton = panel::Part(root, "MenuMoreGamesButton");
    quitApplicationButton = panel::Part(root, "MenuQuitButton");
    menuSkipButton = panel::Part(root, "MenuSkipButton");
    CashText = panel::Part(root, "CashText");
}

void MenuPanel::OnEnable() {
    // Written at each enable, so cash that changed while the menu was hidden is up to date when it
    // returns.
    panel::SetText(CashText.get(), std::to_string(Scripts::gameData()->cash));
}

void MenuPanel::Start() {
    StartRoutine(Opening());
}

Routine MenuPanel::Opening() {
    // Lets the rest of this frame's work finish before the sound is silenced and the menu music
    // starts.
    co_await WaitEndOfFrame();
    panel::Silence();
    if (Scripts::gameData()->skipMenuPanelSequence) {
        // The opening ran once this run; the music goes on as the menu's own.
        panel::Music("MainTheme", panel::MusicVolume());
        SkipMenuPanelSequence();
        co_return;
    }
    StartRoutine(Sequence());
}

Routine MenuPanel::Sequence() {
    panel::Music("MainTheme", panel::MusicVolume());
    co_await WaitFrames(1);
    // With no active camera or no anchor the move is left out, and the menu still opens.
    if (CameraManager* cameras = Scripts::cameras(); cameras && cameras->activeCameraData)
        if (GameObject* anchor = GameObject::Find("MenuCamera_Dummy"))
            cameras->UpdateSettings("Menu", anchor->transform());
    SkipMenuPanelSequence();
}

void MenuPanel::SkipMenuPanelSequence() {
    panel::Show(menuSkipButton.get(), false);
    // Opening and Sequence are routines of this object and both call this method as their last
    // step, so steps added after that call should not be relied on to run.
    StopAllRoutines();
    if (CameraManager* cameras = Scripts::cameras(); cameras && cameras->activeCameraData)
        cameras->activeCameraData->shakeIntensity = 0;
    panel::Sfx("Weapons/FiftyCaliberFire");
    panel::Sfx("Effects/JetPackIgnition");
    panel::Show(playButton.get(), true);
    panel::Focus(playButton.get());
    panel::Show(achievementsButton.get(), true);
    panel::Show(moreGamesButton.get(), true);
    panel::Show(shopButton.get(), true);
    if (InterfaceScript* ui = Scripts::interfaceScript()) panel::Show(ui->optionsPanel.get(), true);
    // Has to follow the Show calls above: it hides the more-games button again on desktop.
    ChangeNavigation();
    Scripts::gameData()->skipMenuPanelSequence = true;
}

void MenuPanel::ChangeNavigation() {
    const bool desktop = DesktopHost();
    panel::Show(quitApplicationButton.get(), desktop);
    panel::Show(moreGamesButton.get(), !desktop);
    GameObject* shown = desktop ? quitApplicationButton.get() : moreGamesButton.get();
    // The button in the shared slot. On desktop, right from achievements and down from the shop
    // both lead to quit; on mobile, both lead to more games.
    Selectable* beside = shown ? shown->GetComponent<Button>() : nullptr;
    const auto selectable = [](const Ref<GameObject>& go) -> Selectable* {
        GameObject* g = go.get();
        return g ? g->GetComponent<Button>() : nullptr;
    };
    if (Selectable* achievements = selectable(achievementsButton)) {
        // Explicit navigation uses just the four links set here, so a null link means the focus
        // does not move that way.
        achievements->navigation = NavigationMode::Explicit;
        achievements->selectOnUp = selectable(playButton);
        achievements->selectOnDown = nullptr;
        achievements->selectOnRight = beside;
        achievements->selectOnLeft = nullptr;
    }
    if (Selectable* shop = selectable(shopButton)) {
        InterfaceScript* ui = Scripts::interfaceScript();
        // The settings button belongs to the options panel, not to this one, so it is reached
        // through the interface script; if either is absent, up from the shop leads nowhere.
        GameObject* settings = ui ? panel::Part(ui->optionsPanel.get(), "SettingsButton") : nullptr;
        shop->navigation = NavigationMode::Explicit;
        shop->selectOnUp = settings ? settings->GetComponent<Button>() : nullptr;
        shop->selectOnDown = beside;
        shop->selectOnLeft = selectable(playButton);
        shop->selectOnRight = nullptr;
    }
}

KX_REGISTER_CLASS(MenuPanel);

}  // namespace kx
