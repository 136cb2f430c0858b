// Which action each button of the interface runs, by the button's name.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "core/LevelControl.h"
#include "core/Scripts.h"
#include "interface/ControlsPanel.h"
#include "interface/InterfaceScript.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"

namespace kx {

std::vector<std::pair<std::string, std::function<void()>>> InterfaceScript::ButtonActions() {
    std::vector<std::pair<std::string, std::function<void()>>> actions = {
        {"MenuPlayButton", [this] { EndMenu(); }},
        {"MenuSettingsButton", [this] { GoToMenuPanel(settingsPanel.get()); }},
        {"MenuHelpButton", [this] { GoToMenuPanel(helpPanel.get()); }},
        {"MenuLanguageButton", [this] { language_change(); }},
        {"MenuQuitButton", [this] { AskQuitApplication(); }},
        {"SettingsBackButton", [this] { SubPanelBack(settingsPanel.get()); }},
        {"SettingsControlsButton",
         [this] {
             if (ControlsPanel* controls = ControlsPanel::Make(*gameObject()))
                 controls->Open(settingsPanel.get());
         }},
        {"HelpBackButton", [this] { SubPanelBack(helpPanel.get()); }},
        {"MissionSelectBackButton", [this] { SubPanelBack(missionSelectPanel.get()); }},
        {"ShopBackButton", [this] { SubPanelBack(shopPanel.get()); }},
        {"AchievementsBackButton", [this] { SubPanelBack(achievementsOverviewPanel.get()); }},
        {"EndGameBackButton", [this] { BackToMenu(); }},
        {"SplashButton", [this] { OpenURL("BrandingSplashURL"); }},
        {"BrandingButton", [this] { OpenURL("BrandingURL"); }},
        {"PauseButton",
         [] {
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
    for (const auto& [name, input] : {std::pair{"JumpButton", "Jump"},
                                      {"DriftButton", "Jump"},
                                      {"Explosive", "Fire2"},
                                      {"PrimaryFireButton", "Fire1"},
                                      {"Weapon", "Fire1"},
                                      {"SecondaryFireButton", "Fire2"},
                                      {"CrouchButton", "Crouch"},
                                      {"KorvexTimeButton", "KorvexTime"}})
        actions.emplace_back(name, release(input));
    actions.emplace_back("CycleWeaponButton", [] { Input::PressVirtualButton("NextPrimaryWeapon"); });
    for (int n = 0; n < 6; ++n)
        actions.emplace_back("Language" + std::to_string(n) + "Button",
                             [this, n] { language_selection_panel(n); });
    return actions;
}

void InterfaceScript::ConnectButtons() {
    for (auto& [name, action] : ButtonActions()) {
        GameObject* go = GenericFunctionsScript::FindChild(gameObject(), name);
        Button* button = go ? go->GetComponent<Button>() : nullptr;
        if (!button) {
            Log::Error("[InterfaceScript] the interface has no button \"" + name + "\"");
            continue;
        }
        button->onClick.AddListener(std::move(action));
    }
}

}  // namespace kx
