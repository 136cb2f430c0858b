/*
 * Static handlers that flip a setting, apply it at once and confirm it with a click. Audio and
 * Quality change the shared Data, which must exist, and then save it; Fullscreen and Leaderboards
 * only touch the window.
 */
#include "interface/OptionToggles.h"

#include "core/Data.h"
#include "core/Scripts.h"
#include "core/UserData.h"
#include "interface/PanelParts.h"
#include "platform/Application.h"
#include "presentation/AudioManager.h"
#include "presentation/Options.h"

namespace kx {

void OptionToggles::Audio() {
    Data& data = *Scripts::data();
    AudioManager* audio = Scripts::audio();
    // The old mute state is the new on state: muted gives on = true, so both channels are unmuted.
    // Separate sfx and music choices are overwritten.
    const bool on = data.muteAllSound;
    data.muteAllSound = !on;
    data.sfx = on;
    data.music = on;
    if (audio) {
        audio->MuteSFX(!on);
        audio->MuteMusic(!on);
    }
    // The click only when the sound came back on.
    if (on) panel::Sfx("Interface/Select");
    UserData::Save();
}

void OptionToggles::Fullscreen() {
    Application::SetFullScreen(!Application::fullScreen());
    panel::Sfx("Interface/Select");
}

void OptionToggles::Quality() {
    Data& data = *Scripts::data();
    // An unknown quality stays as it is, yet the visuals are still set and the data saved.
    if (data.quality == "Fantastic")
        data.quality = "Fastest";
    else if (data.quality == "Fastest")
        data.quality = "Simple";
    else if (data.quality == "Simple")
        data.quality = "Fantastic";
    if (Options* options = Scripts::options()) options->SetVisuals();
    UserData::Save();
    panel::Sfx("Interface/Select");
}

void OptionToggles::Leaderboards() {
    panel::Sfx("Interface/Select");
    if (Application::fullScreen()) Application::SetFullScreen(false);
}

}  // namespace kx
