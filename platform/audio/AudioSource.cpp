/*
 * Keeps the sounds of one source as voices, one for its own clip and a list of one-shots, and
 * leaves the sounding to the audio device. Play and PlayOneShot only record a voice with device id
 * 0, while Stop and disabling silence and drop them all. Sources and listeners add themselves to
 * Audio when made and remove themselves when destroyed.
 */
#include "platform/audio/AudioSource.h"

#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioListener.h"

namespace kx {

AudioSource::AudioSource() {
    Audio::Add(this);
}

AudioSource::~AudioSource() {
    Stop();
    Audio::Remove(this);
}

bool AudioSource::CanPlay(const char* what) const {
    const std::string where = gameObject() ? gameObject()->name() : std::string("?");
    if (!isActiveAndEnabled()) {
        Log::Warning(std::string("[AudioSource] ") + where + ": " + what +
                     " on a source that is not active and enabled");
        return false;
    }
    return true;
}

// A voice the device does not have carries id 0 and needs no call; clearing the id makes a second
// stop harmless.
void AudioSource::StopVoice(Voice& v) {
    if (v.deviceId) Audio::Device().Stop(v.deviceId);
    v.deviceId = 0;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    if (!clip) {
        Log::Warning("[AudioSource] " + gameObject()->name() + ": Play without a clip");
        return;
    }
    // The old voice is stopped first, as overwriting it would lose the id needed to silence it.
    if (main_) StopVoice(*main_);
    main_ = Voice{clip};
}

void AudioSource::Stop() {
    if (main_) StopVoice(*main_);
    main_.reset();
    for (Voice& v : shots_) StopVoice(v);
    shots_.clear();
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> shot, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    if (!shot) {
        Log::Warning("[AudioSource] " + gameObject()->name() + ": PlayOneShot without a clip");
        return;
    }
    shots_.push_back(Voice{std::move(shot), volumeScale});
}

void AudioSource::SetTime(float seconds) {
    if (!main_ || !main_->clip) return;
    main_->time = std::clamp(seconds, 0.0f, main_->clip->length());
    // the device restarts the voice at the new place
    StopVoice(*main_);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

AudioListener::AudioListener() {
    Audio::Add(this);
}

AudioListener::~AudioListener() {
    Audio::Remove(this);
}

}  // namespace kx
