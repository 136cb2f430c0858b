// The interface's cinematic shots, the achievement pop-up and the fades: the timed pieces played
// over the game, apart from the screens and buttons of InterfaceScript.cpp.
#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "core/Scripts.h"
#include "interface/EndPanels.h"
#include "interface/InterfaceScript.h"
#include "interface/Language_Changer_Manager.h"
#include "interface/QTweens.h"
#include "missions/MissionManager.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "presentation/CameraData.h"
#include "presentation/CameraManager.h"

namespace kx {

// ---- cinematic shots ----

void InterfaceScript::ActivateCinematicShot(std::string_view name) {
    // Sets up the slow-motion shot and schedules its own end. Input and pausing are closed here
    // and opened again only in DeactivatCinematicShot, so whatever is switched in one must be
    // switched back in the other.
    cinematicInProgress = true;
    std::string anchor(name);
    // A name that already contains the suffix is used as it is: "Bridge" becomes
    // "BridgeCamera_Dummy", while "BridgeCamera_Dummy" stays unchanged.
    if (anchor.find("Camera_Dummy") == std::string::npos) anchor += "Camera_Dummy";
    Show(gamePanel, false);
    // Must come before the "Cinematic" settings are applied, since this is the value the end of
    // the shot goes back to.
    if (CameraManager* cameras = Scripts::cameras(); cameras && cameras->activeCameraData)
        previousCameraSetting = cameras->activeCameraData->settings;
    Camera("Cinematic", GameObject::Find(anchor));
    if (GameObject* bars = overlayPanel.get())
        if (OverlayPanel* overlay = bars->GetComponent<OverlayPanel>()) overlay->ActivateOverlay("BarsIn");
    Sfx("Interface/GadgetBulletTime");
    if (MissionManager* missions = Scripts::missions()) missions->MissionInput(false);
    Scripts::data()->pausingAllowed = false;
    Time::SetTimeScale(kCinematicScale);
    // The physics step shrinks with the time scale: 0.002 game seconds at a tenth of the speed is
    // one step every 0.02 real seconds, so motion stays smooth in slow motion.
    Time::SetFixedDeltaTime(kCinematicStep);
    state_ = ScreenState::Cinematic;
    // The delay counts scaled time, so 0.3 game seconds last about 3 real seconds at a scale of
    // 0.1. Changing kCinematicScale therefore also changes how long the player watches.
    Invoke([this] { DeactivatCinematicShot(); }, kCinematicTime);
}

void InterfaceScript::DeactivatCinematicShot() {
    // The saved setting is empty if no active camera has been found by a shot so far; the camera
    // is then left as it is.
    if (CameraManager* cameras = Scripts::cameras();
        cameras && cameras->activeCameraData && !previousCameraSetting.empty())
        cameras->UpdateSettings(previousCameraSetting);
    Sfx("Interface/Unlocked");
    if (GameObject* bars = overlayPanel.get())
        if (OverlayPanel* overlay = bars->GetComponent<OverlayPanel>()) overlay->ActivateOverlay("BarsOut");
    Time::SetTimeScale(1);
    Time::SetFixedDeltaTime(Time::DefaultFixedDeltaTime);
    Scripts::data()->pausingAllowed = true;
    if (MissionManager* missions = Scripts::missions()) missions->MissionInput(true);
    // Normal speed is already restored, so this wait is about one real second. The state becomes
    // Mission at once, which means the mission runs for that second without its HUD.
    Invoke([this] { GamePanelSetActive(); }, kHudReturnTime);
    cinematicInProgress = false;
    state_ = ScreenState::Mission;
}

void InterfaceScript::GamePanelSetActive() {
    // The camera's "lerp" setting is switched off only here, a second after the earlier settings
    // came back, and not together with them.
    if (CameraManager* cameras = Scripts::cameras(); cameras && cameras->activeCameraData)
        cameras->UpdateSetting("lerp", FieldValue(false));
    Show(gamePanel, true);
}

// ---- pop-up, fades ----

void InterfaceScript::DisplayAchievement(int number) {
    GameObject* panel = achievementPanel.get();
    GameObject* popup = panel ? GenericFunctionsScript::FindChildSimple(panel, "Achievement") : nullptr;
    if (!popup) return;
    popup->SetActive(true);
    // Switching each tween off and on takes it through being enabled again, even if the pop-up is
    // still active from an earlier achievement.
    for (QTweener* tween : popup->GetComponents<QTweener>()) {
        tween->SetEnabled(false);
        tween->SetEnabled(true);
    }
    const std::string n = std::to_string(number);
    Language_Changer_Manager* languages = Scripts::languages();
    // Without a language service the key itself is shown. For number 7 the header's key is
    // "Achievement7HeaderText".
    const auto text = [&](std::string_view child, const std::string& key) {
        GameObject* go = GenericFunctionsScript::FindChild(popup, child);
        Text* t = go ? go->GetComponent<Text>() : nullptr;
        if (t) t->text = languages ? languages->GetText(key) : key;
    };
    text("Header", "Achievement" + n + "HeaderText");
    text("Description", "Achievement" + n + "DescriptionText");
    text("Progress", "AchievementUnlockedText");
    if (GameObject* icon = GenericFunctionsScript::FindChild(popup, "Icon"))
        if (UiImage* image = icon->GetComponent<UiImage>()) {
            image->spriteSheet = "Sprites/Korvex2Achievements";
            image->sprite = "Achievement" + n;
        }
    Sfx("Interface/Achievement");
}

void InterfaceScript::Fade(std::string_view fadeName) {
    GameObject* panel = fadePanel.get();
    if (!panel) return;
    // Every fade is hidden first, so at most one shows at a time; an unknown name leaves them all
    // hidden.
    for (Transform* child : panel->transform()->children()) child->gameObject()->SetActive(false);
    GameObject* fade = GenericFunctionsScript::FindChildSimple(panel, fadeName);
    if (!fade) return;
    fade->SetActive(true);
    QTweenAlpha* tween = fade->GetComponent<QTweenAlpha>();
    if (!tween) return;
    tween->SetEnabled(false);
    tween->SetEnabled(true);
    // The tween's own duration sets when the panel is cleared, so a changed fade length needs no
    // change here. A fade without a QTweenAlpha has returned above and stays visible until the
    // children are next hidden.
    Invoke([this] { FadeDone(); }, tween->duration);
}

void InterfaceScript::FadeDone() {
    if (GameObject* panel = fadePanel.get())
        for (Transform* child : panel->transform()->children()) child->gameObject()->SetActive(false);
}

}  // namespace kx
