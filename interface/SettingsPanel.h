#pragma once
// The settings screen: music and sound on/off and volume, full screen and resolution, effects
// quality, mouse inversion and sensitivity. Each choice is a group of buttons found by name; the
// button of the current value is marked (its highlight on, its label grey). Changes apply and are
// saved at once.
//
// Parts: the groups "Music", "MusicVolume", "Sound", "SoundVolume", "Fullscreen",
// "FullscreenResolution", "EffectsQuality", "InvertMouse", "MouseSensitivity" (their children are
// the buttons, each with a "Label"), the sections "Graphics" and "Controls", "CashText",
// "SettingsBackButton"; the two-picture switches "MusicSwitch" and "SoundSwitch".
#include <array>
#include <string_view>
#include <utility>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"

namespace kx {

class SettingsPanel : public Behaviour {
public:
    // The sizes of the resolution buttons 0 to 5.
    static constexpr std::array<std::pair<int, int>, 6> kResolutions = {
        {{1024, 768}, {1280, 720}, {1280, 1024}, {1366, 768}, {1680, 1050}, {1920, 1080}}};
    static constexpr float kMinSensitivity = 0.05f;

    Ref<GameObject> music, musicVolume, sound, soundVolume, fullscreen, fullscreenResolution, effectsQuality,
        invertMouse, mouseSensitivity, graphics, controls, settingsBackButton, aButton, CashText;
    Color normalColor{1, 1, 1, 1};
    Color greyColor{0.55f, 0.55f, 0.55f, 1};

    void Awake() override;
    void OnEnable() override { ResetPanel(); }
    void Update() override;

    void ResetPanel();
    void OnButton(std::string_view name);
    void MusicOnOffClicked(GameObject* obj);
    void SoundOnOffClicked(GameObject* obj);
    void UpDateCashText();

    // Marked: the highlight on and the label grey.
    bool Marked(std::string_view buttonName) const;

private:
    void Mark(GameObject* button);
    void Clear(GameObject* button);
    void ClearGroup(const Ref<GameObject>& group);
    GameObject* Button(std::string_view name) const;
};
KX_FIELDS(SettingsPanel, normalColor, greyColor);

// The strip of small option buttons beside the menu and the pause screen; keeps the toggle icons
// up to date. Parts: "SettingsButton", "HelpButton", "LeaderboardsButton", "AudioToggleButton",
// "FullscreenToggleButton", "EffectsQualityToggleButton" (the toggles with a child "Icon").
class OptionsPanel : public Behaviour {
public:
    Ref<GameObject> settingsButton, helpButton, leaderboardsButton, audioToggleButton, fullscreenToggleButton,
        effectsQualityToggleButton, audioToggleIcon, fullscreenToggleIcon, effectsQualityToggleIcon;

    void Awake() override;
    void Update() override;
};
KX_FIELDS(OptionsPanel);

}  // namespace kx
