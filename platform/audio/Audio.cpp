/*
 * Keeps the scene's sources and listeners in one registry and, once per render-phase hook, turns
 * them into voice states for the output device. Update measures the listener, then runs each
 * source: the level and place its voices share are worked out once, each voice's clock advances,
 * and the voice is started or updated on the device, or dropped when its clip has ended. The
 * clocks are kept here and not read back from the device, so voices keep their position when the
 * device is swapped.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenALDevice.h"
#include "platform/audio/SilentDevice.h"

namespace kx {

namespace {

struct State {
    std::unique_ptr<AudioDevice> device = std::make_unique<SilentDevice>();
    std::vector<AudioSource*> sources;
    std::vector<AudioListener*> listeners;
    int hookId = 0;
    Vec3 lastListenerPosition{0.0f};
    bool hasLastListener = false;
    bool warnedListeners = false;
    bool exiting = false;  // the world is being torn down by the static destructors
};

// Never destroyed: sources still in the world at exit leave it after static destructors have run.
State& S() {
    static State* s = new State;
    return *s;
}

// Called after each registration change, so the hook exists exactly while a source or listener
// does. Once exiting is set it returns early, leaving the world untouched.
void KeepHook() {
    State& s = S();
    if (s.exiting) return;
    const bool wanted = !s.sources.empty() || !s.listeners.empty();
    if (wanted && !s.hookId) {
        s.hookId = World::AddHook(HookPhase::Render, [] { Audio::Update(Time::unscaledDeltaTime()); });
        // Registered after the world's state exists, so it runs before that state is destroyed at
        // exit: the sources and listeners it then destroys must not reach back into the world.
        static const bool registered = std::atexit([] { S().exiting = true; }) == 0;
        (void)registered;
    } else if (!wanted && s.hookId) {
        World::RemoveHook(s.hookId);
        s.hookId = 0;
    }
}

// Level from distance: 1 within minDistance, no further change beyond maxDistance.
float FallOff(const AudioSource& s, float distance) {
    // The floor keeps the division below away from zero, and far is never less than near. With
    // minDistance 1, maxDistance 11 and distance 6, the linear mode gives 1 - 5/10 = 0.5 and the
    // other gives 1/6.
    const float near = std::max(s.minDistance, 1e-4f);
    const float far = std::max(s.maxDistance, near);
    const float d = std::clamp(distance, near, far);
    if (s.rolloffMode == AudioRolloffMode::Linear)
        return far > near ? 1.0f - (d - near) / (far - near) : 1.0f;
    return near / d;
}

}  // namespace

// The frame's work on one source (it reaches the source's voices).
struct AudioStep {
    struct Ears {
        bool present = false;
        Vec3 position{0.0f};
        Quat inverseRotation{1, 0, 0, 0};
        Vec3 velocity{0.0f};
    };
    static VoiceState FrameOf(AudioSource& src, const Ears& ears, float dt);
    static bool Advance(AudioSource::Voice& v, bool loop, float pitch, float dt);
    static void Send(AudioDevice& device, AudioSource::Voice& v, int priority, VoiceState st, bool loop);
    static void Run(AudioSource& src, const Ears& ears, float dt);
};

// The frame's state shared by every voice of a source; one-shots differ in level, clock and loop.
VoiceState AudioStep::FrameOf(AudioSource& src, const Ears& ears, float dt) {
    VoiceState st;
    const float blend = std::clamp(src.spatialBlend, 0.0f, 1.0f);
    const Vec3 position = src.transform()->position();
    Vec3 velocity{0.0f};
    // Velocity needs a position from an earlier step; without one, or with no time passed, it
    // stays zero.
    if (src.hasLastPosition_ && dt > 0) velocity = (position - src.lastPosition_) / dt;
    src.lastPosition_ = position;
    src.hasLastPosition_ = true;

    float gain = src.mute || !ears.present ? 0.0f : src.volume * AudioListener::volume;
    if (ears.present) {
        const Vec3 local = ears.inverseRotation * (position - ears.position);
        // Blends between no fall-off (blend 0) and full fall-off (blend 1): a fall-off of 0.2 at
        // blend 0.5 gives a factor of 1 - 0.8 * 0.5 = 0.6.
        gain *= 1.0f + (FallOff(src, glm::length(local)) - 1.0f) * blend;
        if (blend > 0) {
            st.position = local;
            st.velocity = ears.inverseRotation * (velocity - ears.velocity) * (src.dopplerLevel * blend);
        }
    }
    const float spread = std::clamp(src.spread, 0.0f, 360.0f);
    // A flat sound always reaches 360 degrees, whatever its own spread: spread 60 at blend 0.5
    // gives 60 + 300 * 0.5 = 210.
    st.spreadDegrees = spread + (360.0f - spread) * (1.0f - blend);
    st.gain = std::max(gain, 0.0f);
    st.pitch = src.pitch;
    return st;
}

// Advances a voice; false when its clip has ended.
bool AudioStep::Advance(AudioSource::Voice& v, bool loop, float pitch, float dt) {
    const float length = v.clip ? v.clip->length() : 0.0f;
    // The first step leaves the clock alone, so the clip is sent from its starting position and
    // not one frame into it.
    if (v.fresh) {
        v.fresh = false;
        return length > 0;
    }
    // A negative pitch counts as zero here: the clock holds still and never runs backwards.
    v.time += dt * std::max(pitch, 0.0f);
    if (length <= 0) return false;
    if (v.time < length) return true;
    if (!loop) return false;
    // Keeps the overshoot so loops don't drift, even when one step spans several passes: length 2
    // and time 4.3 continue at 0.3.
    v.time = std::fmod(v.time, length);
    return true;
}

// The state is taken by value because each voice writes its own level, time and loop into it,
// while the source's frame is reused for the next voice. A deviceId of 0 means the voice has none
// on the device yet, so it starts at v.time.
void AudioStep::Send(AudioDevice& device, AudioSource::Voice& v, int priority, VoiceState st, bool loop) {
    st.gain *= v.volumeScale;
    st.time = v.time;
    st.loop = loop;
    if (!v.deviceId)
        v.deviceId = device.Start(v.clip, priority, st);
    else
        device.Update(v.deviceId, st);
}

void AudioStep::Run(AudioSource& src, const Ears& ears, float dt) {
    if (!src.isPlaying()) {
        // Forgets the position while idle; otherwise a source moved between two sounds would begin
        // the second with a false burst of Doppler velocity.
        src.hasLastPosition_ = false;
        return;
    }
    AudioDevice& device = Audio::Device();
    const VoiceState frame = FrameOf(src, ears, dt);
    if (src.main_) {
        AudioSource::Voice& v = *src.main_;
        if (Advance(v, src.loop, src.pitch, dt)) {
            Send(device, v, src.priority, frame, src.loop);
        } else {
            src.StopVoice(v);
            src.main_.reset();
        }
    }
    for (size_t i = 0; i < src.shots_.size();) {
        AudioSource::Voice& v = src.shots_[i];
        // One-shots ignore the source's loop flag, so they end after one pass. The index only
        // moves on when the voice stays, because erasing shifts the next one into its place.
        if (Advance(v, false, src.pitch, dt)) {
            Send(device, v, src.priority, frame, false);
            ++i;
        } else {
            src.StopVoice(v);
            src.shots_.erase(src.shots_.begin() + long(i));
        }
    }
}

void Audio::Open(AudioOutput output, const char* deviceName) {
    if (output == AudioOutput::Silent) {
        UseDevice(std::make_unique<SilentDevice>());
        return;
    }
    // OpenAL Soft's own error lines would repeat our one warning
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    std::string error;
    std::unique_ptr<OpenALDevice> device = OpenALDevice::Open(deviceName, error);
    if (!device) {
        Log::Warning("[Audio] " + error + "; the game runs without sound");
        UseDevice(std::make_unique<SilentDevice>());
        return;
    }
    // The name is read before the move below empties the pointer.
    Log::Info("[Audio] Sound through " + std::string(device->name()));
    UseDevice(std::move(device));
}

// Voices are stopped while the old device is still in place, since their ids belong to it. A null
// device is replaced by a silent one, so Device() has something to refer to.
void Audio::UseDevice(std::unique_ptr<AudioDevice> device) {
    State& s = S();
    // voices move to the new device on the next step, where they are
    for (AudioSource* src : s.sources) {
        if (src->main_) src->StopVoice(*src->main_);
        for (AudioSource::Voice& v : src->shots_) src->StopVoice(v);
    }
    s.device = device ? std::move(device) : std::make_unique<SilentDevice>();
}

AudioDevice& Audio::Device() {
    return *S().device;
}

SilentDevice* Audio::Silent() {
    return dynamic_cast<SilentDevice*>(S().device.get());
}

AudioListener* Audio::Listener() {
    // Registration order decides: the first active and enabled listener is heard, and disabling it
    // hands over to the next.
    for (AudioListener* l : S().listeners)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

const std::vector<AudioSource*>& Audio::Sources() {
    return S().sources;
}

void Audio::Update(float dt) {
    State& s = S();
    AudioStep::Ears ears;
    const long heard = std::count_if(s.listeners.begin(), s.listeners.end(),
                                     [](AudioListener* l) { return l->isActiveAndEnabled(); });
    if (heard > 1 && !s.warnedListeners)
        Log::Warning("[Audio] There are " + std::to_string(heard) +
                     " audio listeners in the scene; only the first one is heard");
    // Rearms the warning once the count drops to one or none, so it appears once per occurrence
    // and not every frame.
    s.warnedListeners = heard > 1;
    if (AudioListener* l = Listener()) {
        ears.present = true;
        ears.position = l->transform()->position();
        ears.inverseRotation = glm::inverse(l->transform()->rotation());
        if (s.hasLastListener && dt > 0) ears.velocity = (ears.position - s.lastListenerPosition) / dt;
        s.lastListenerPosition = ears.position;
        s.hasLastListener = true;
    } else {
        // With no listener the old position is dropped, so the next one to appear starts with zero
        // velocity.
        s.hasLastListener = false;
    }

    for (AudioSource* src : s.sources) AudioStep::Run(*src, ears, dt);
}

void Audio::Reset() {
    State& s = S();
    // Sources stop before their device is replaced. They stay registered, as does the hook, so
    // they can play again on the silent device.
    for (AudioSource* src : s.sources) src->Stop();
    s.device = std::make_unique<SilentDevice>();
    s.hasLastListener = false;
    s.warnedListeners = false;
    AudioListener::volume = 1.0f;
}

void Audio::Add(AudioSource* source) {
    S().sources.push_back(source);
    KeepHook();
}

void Audio::Remove(AudioSource* source) {
    std::erase(S().sources, source);
    KeepHook();
}

void Audio::Add(AudioListener* listener) {
    S().listeners.push_back(listener);
    KeepHook();
}

void Audio::Remove(AudioListener* listener) {
    std::erase(S().listeners, listener);
    KeepHook();
}

}  // namespace kx
