/*
 * Connects the settings buttons to the stored options and keeps the highlights in step with them.
 * Awake finds the groups and routes each choice button's click to OnButton by name; OnButton
 * stores the choice, applies it, moves the highlight within the group and saves. ResetPanel works
 * in the other direction, rebuilding the highlights from the stored values and the real screen
 * state. The second panel here changes no settings: it compares its toggle icons with the shared
 * data on each update, so changes made elsewhere show up there too.
 */
#include "interface/SettingsPanel.h"

#include <charconv>
#include <string>

#include "core/Data.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "core/UserData.h"
#include "interface/AtlasManager.h"
#include "interface/PanelParts.h"
#include "interface/SpriteSwitch.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "presentation/AudioManager.h"
#include "presentation/Options.h"

namespace kx {

namespace {

// True on a mobile platform, or anywhere when the game data is flagged as mobile.
bool Phone() {
    const GameData* game = Scripts::gameData();
    return Application::isMobilePlatform || (game && game->mobile);
}

int LabelNumber(GameObject* button) {
    const Text* label = panel::TextOf(button);
    // Stays 0 when there is no label or the text does not start with a number. Parsing stops at
    // the first other character, so "7%" gives 7, but a leading space gives 0.
    int n = 0;
    if (label) std::from_chars(label->text.data(), label->text.data() + label->text.size(), n);
    return n;
}

// The button's highlight: its child "Highlight" (so the button keeps a picture to be clicked on),
// else its own image.
UiImage* Highlight(GameObject* button) {
    if (UiImage* image = panel::ImageOf(panel::Part(button, "Highlight"))) return image;
    return panel::ImageOf(button);
}

// Builds the names the number buttons must have in the scene: "MusicVolume" and 7 give
// "MusicVolume7Button".
std::string Numbered(std::string_view group, int n) {
    return std::string(group) + std::to_string(n) + "Button";
}

}  // namespace

void SettingsPanel::Awake() {
    GameObject* root = gameObject();
    music = panel::Part(root, "Music");
    musicVolume = panel::Part(root, "MusicVolume");
    sound = panel::Part(root, "Sound");
    soundVolume = panel::Part(root, "SoundVolume");
    fullscreen = panel::Part(root, "Fullscreen");
    fullscreenResolution = panel::Part(root, "FullscreenResolution");
    effectsQuality = panel::Part(root, "EffectsQuality");
    invertMouse = panel::Part(root, "InvertMouse");
    mouseSensitivity = panel::Part(root, "MouseSensitivity");
    graphics = panel::Part(root, "Graphics");
    controls = panel::Part(root, "Controls");
    settingsBackButton = panel::Part(root, "SettingsBackButton");
    CashText = panel::Part(root, "CashText");
    // Every choice button reaches OnButton with its name.
    for (const Ref<GameObject>* group :
         {&music, &musicVolume, &sound, &soundVolume, &fullscreen, &fullscreenResolution, &effectsQuality,
          &invertMouse, &mouseSensitivity}) {
        GameObject* g = group->get();
        if (!g) continue;
        // The component type is written kx::Button because plain Button names the lookup method
        // inside this class.
        for (Transform* child : g->transform()->children())
            if (auto* button = child->gameObject()->GetComponent<kx::Button>())
                button->onClick.AddListener(
                    [self = Ref<SettingsPanel>(this), name = child->gameObject()->name()] {
                        // The listener holds a reference to the panel rather than a bare pointer,
                        // so a click after the panel is gone does nothing.
                        if (SettingsPanel* settings = self.get()) settings->OnButton(name);
                    });
    }
}

GameObject* SettingsPanel::Button(std::string_view name) const {
    return panel::Part(gameObject(), name);
}

void SettingsPanel::Mark(GameObject* button) {
    if (!button) return;
    // The highlight may be a child picture, while the tint below goes to the button itself.
    if (UiImage* image = Highlight(button)) image->SetEnabled(true);
    panel::SetColor(button, greyColor);
}

void SettingsPanel::Clear(GameObject* button) {
    if (!button) return;
    if (UiImage* image = Highlight(button)) image->SetEnabled(false);
    panel::SetColor(button, normalColor);
}

// Affects all direct children of the group, including the button just clicked, so Mark has to come
// after it.
void SettingsPanel::ClearGroup(const Ref<GameObject>& group) {
    if (GameObject* g = group.get())
        for (Transform* child : g->transform()->children()) Clear(child->gameObject());
}

// The highlight image is the only record of the selection, so its enabled state is the answer.
bool SettingsPanel::Marked(std::string_view buttonName) const {
    GameObject* button = Button(buttonName);
    const UiImage* image = Highlight(button);
    return image && image->enabled();
}

void SettingsPanel::UpDateCashText() {
    panel::SetText(CashText.get(), std::to_string(Scripts::gameData()->cash));
}

void SettingsPanel::ResetPanel() {
    Data& data = *Scripts::data();
    const GameData& game = *Scripts::gameData();
    UpDateCashText();
    // All groups are cleared before anything is marked; otherwise the previous choice would stay
    // lit beside the current one.
    for (const Ref<GameObject>* group :
         {&music, &musicVolume, &sound, &soundVolume, &fullscreen, &fullscreenResolution, &effectsQuality,
          &invertMouse, &mouseSensitivity})
        ClearGroup(*group);
    Mark(Button(data.music ? "MusicOnButton" : "MusicOffButton"));
    // The conversion to int truncates, and float rounding can leave a product just short of a
    // whole number. 6.99995 would become 6; with the small addition it is 7.00005 and button 7 is
    // marked.
    Mark(Button(Numbered("MusicVolume", int(data.musicVolume * 10.0f + 1e-4f))));
    Mark(Button(data.sfx ? "SoundOnButton" : "SoundOffButton"));
    Mark(Button(Numbered("SoundVolume", int(data.sfxVolume * 10.0f + 1e-4f))));
    Mark(Button(Application::fullScreen() ? "FullscreenOnButton" : "FullscreenOffButton"));
    // The stored size is replaced by the actual one, so the mark shows what is really in use. A
    // size outside kResolutions leaves the whole group unmarked.
    data.fullScreenWidth = Application::screenWidth();
    data.fullScreenHeight = Application::screenHeight();
    for (size_t n = 0; n < kResolutions.size(); ++n)
        if (kResolutions[n].first == data.fullScreenWidth && kResolutions[n].second == data.fullScreenHeight)
            Mark(Button(Numbered("FullscreenResolution", int(n))));
    Mark(Button(game.invertMouse ? "InvertMouseOnButton" : "InvertMouseOffButton"));
    Mark(Button(Numbered("MouseSensitivity", int(game.mouseSensitivity * 10.0f + 1e-4f))));
    // The three stored quality names map to low, medium and high; another value marks none of
    // them.
    if (data.quality == "Fastest") Mark(Button("EffectsQualityLowButton"));
    if (data.quality == "Simple") Mark(Button("EffectsQualityMediumButton"));
    if (data.quality == "Fantastic") Mark(Button("EffectsQualityHighButton"));
    // Phones have no use for the graphics group, so it is hidden and the controls group is placed
    // at height 60.
    if (Phone()) {
        panel::Show(graphics.get(), false);
        if (RectTransform* rect = controls ? controls->GetComponent<RectTransform>() : nullptr)
            rect->anchoredPosition.y = 60;
    }
}

void SettingsPanel::OnButton(std::string_view name) {
    Data& data = *Scripts::data();
    GameData& game = *Scripts::gameData();
    AudioManager* audio = Scripts::audio();
    // Looked up before the branches because the volume and sensitivity choices read their number
    // from this button's label.
    aButton = Button(name);
    if (name == "MusicOffButton" || name == "MusicOnButton") {
        ClearGroup(music);
        data.music = name == "MusicOnButton";
        if (audio) audio->MuteMusic(!data.music);
    } else if (name == "SoundOffButton" || name == "SoundOnButton") {
        ClearGroup(sound);
        data.sfx = name == "SoundOnButton";
        if (audio) audio->MuteSFX(!data.sfx);
    } else if (name == "FullscreenOnButton" || name == "FullscreenOffButton") {
        Application::SetFullScreen(name == "FullscreenOnButton");
        ClearGroup(fullscreen);
    } else if (name == "InvertMouseOnButton" || name == "InvertMouseOffButton") {
        game.invertMouse = name == "InvertMouseOnButton";
        ClearGroup(invertMouse);
    } else if (name.find("MusicVolume") != std::string_view::npos) {
        // The label supplies the value, so 7 is stored as 0.7. ResetPanel finds the same button by
        // the number in its name, so label and name must agree.
        data.musicVolume = float(LabelNumber(aButton.get())) * 0.1f;
        if (audio) audio->SetAllMusicVolume(data.musicVolume);
        ClearGroup(musicVolume);
    } else if (name.find("SoundVolume") != std::string_view::npos) {
        data.sfxVolume = float(LabelNumber(aButton.get())) * 0.1f;
        if (audio) audio->SetAllSFXVolume(data.sfxVolume);
        ClearGroup(soundVolume);
    } else if (name.find("FullscreenResolution") != std::string_view::npos) {
        // One digit from 0 to 5 selects the entry: "FullscreenResolution3Button" takes
        // kResolutions[3], so the table needs six entries in the order of the buttons. A name
        // without such a digit keeps the current size.
        const size_t digit = name.find_first_of("012345");
        if (digit != std::string_view::npos) {
            const auto [w, h] = kResolutions[size_t(name[digit] - '0')];
            data.fullScreenWidth = w;
            data.fullScreenHeight = h;
            // Passes the current full-screen state on, so choosing a size does not switch the
            // mode.
            Application::SetResolution(w, h, Application::fullScreen());
        }
        ClearGroup(fullscreenResolution);
    } else if (name.find("EffectsQuality") != std::string_view::npos) {
        if (name == "EffectsQualityHighButton") data.quality = "Fantastic";
        if (name == "EffectsQualityMediumButton") data.quality = "Simple";
        if (name == "EffectsQualityLowButton") data.quality = "Fastest";
        // The new quality is stored first, so it is in place when the visuals are set.
        if (Options* options = Scripts::options()) options->SetVisuals();
        ClearGroup(effectsQuality);
    } else if (name.find("MouseSensitivity") != std::string_view::npos) {
        // The larger of the two is kept: a label of 0, or one that is not a number, ends at
        // kMinSensitivity if that is above 0.
        game.mouseSensitivity = std::max(kMinSensitivity, float(LabelNumber(aButton.get())) * 0.1f);
        ClearGroup(mouseSensitivity);
    }
    // Comes after the branches because ClearGroup has just removed the highlight from the whole
    // group, this button included.
    Mark(aButton.get());
    panel::Sfx("Interface/Select");
    UserData::Save();
}

void SettingsPanel::MusicOnOffClicked(GameObject* obj) {
    Data& data = *Scripts::data();
    // Uses the value from before the flip: music that is on passes true and is muted, then the
    // flag turns false. Swapping the two lines would reverse the effect.
    if (AudioManager* audio = Scripts::audio()) audio->MuteMusic(data.music);
    data.music = !data.music;
    if (SpriteSwitch* pictures = obj ? obj->GetComponent<SpriteSwitch>() : nullptr)
        pictures->Show(data.music);
}

void SettingsPanel::SoundOnOffClicked(GameObject* obj) {
    Data& data = *Scripts::data();
    // The same order as for the music: the old flag says whether to mute, and only then is it
    // flipped.
    if (AudioManager* audio = Scripts::audio()) audio->MuteSFX(data.sfx);
    data.sfx = !data.sfx;
    if (SpriteSwitch* pictures = obj ? obj->GetComponent<SpriteSwitch>() : nullptr) pictures->Show(data.sfx);
}

void SettingsPanel::Update() {
    // Goes through the back button, so the key takes the same path as a click on it.
    if (Input::GetKeyUp(KeyCode::Escape)) UiSystem::PressButton("SettingsBackButton");
}

void OptionsPanel::Awake() {
    GameObject* root = gameObject();
    settingsButton = panel::Part(root, "SettingsButton");
    helpButton = panel::Part(root, "HelpButton");
    leaderboardsButton = panel::Part(root, "LeaderboardsButton");
    audioToggleButton = panel::Part(root, "AudioToggleButton");
    fullscreenToggleButton = panel::Part(root, "FullscreenToggleButton");
    effectsQualityToggleButton = panel::Part(root, "EffectsQualityToggleButton");
    // The three icons share the name "Icon", so each is searched below its own button, which must
    // be found first.
    audioToggleIcon = panel::Part(audioToggleButton.get(), "Icon");
    fullscreenToggleIcon = panel::Part(fullscreenToggleButton.get(), "Icon");
    effectsQualityToggleIcon = panel::Part(effectsQualityToggleButton.get(), "Icon");
    if (Phone()) {
        root->transform()->SetLocalScale(Vec3(1));
        panel::Show(leaderboardsButton.get(), false);
        panel::Show(fullscreenToggleButton.get(), false);
        panel::Show(effectsQualityToggleButton.get(), false);
    }
}

void OptionsPanel::Update() {
    const Data& data = *Scripts::data();
    const AtlasManager* atlases = Scripts::atlases();
    // Until the atlases are ready there are no sprites to show, and the icons keep their scene
    // pictures.
    if (!atlases || !atlases->initialized()) return;
    const Atlas& icons = atlases->korvex2OptionsAtlas;
    const auto show = [&](const Ref<GameObject>& icon, std::string_view sprite) {
        UiImage* image = panel::ImageOf(icon.get());
        // The comparison avoids setting a sprite the image already has, since this runs on every
        // update.
        if (image && image->sprite != sprite) icons.Show(*image, sprite);
    };
    // Sound counts as off when everything is muted or when effects and music are both off; with
    // just one of them on, the icon is still "SoundOn".
    show(audioToggleIcon, data.muteAllSound || (!data.sfx && !data.music) ? "SoundOff" : "SoundOn");
    if (Phone()) return;
    panel::Show(leaderboardsButton.get(), false);
    // The picture names the other mode, not the current one: full screen shows "Windowed".
    show(fullscreenToggleIcon, Application::fullScreen() ? "Windowed" : "Fullscreen");
    // An unlisted quality name matches none of the three, and the icon stays as it was.
    if (data.quality == "Fantastic") show(effectsQualityToggleIcon, "QualityHigh");
    if (data.quality == "Simple") show(effectsQualityToggleIcon, "QualityMedium");
    if (data.quality == "Fastest") show(effectsQualityToggleIcon, "QualityLow");
}

KX_REGISTER_CLASS(SettingsPanel);
KX_REGISTER_CLASS(OptionsPanel);

}  // namespace kx
