#pragma once
// Where sound goes: the speakers (OpenAL Soft) or nowhere (the silent device, which still keeps what
// plays). The frame's audio step (Audio::Update) works out every voice's state; a device only renders.
#include <memory>
#include <string_view>

#include "platform/Math.h"
#include "platform/audio/Synth.h"

namespace kx {

// One playing clip as the listener hears it.
struct VoiceState {
    float gain = 1.0f;  // final level: volume, mute, distance fall-off and listener volume applied
    float pitch = 1.0f;
    bool loop = false;
    float time = 0.0f;  // play position, seconds into the clip
    // Listener space in our own frame (x right, y up, z forward); zero for a flat sound.
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};  // listener space, already scaled by the Doppler level
    // How widely the sound is smeared round the listener: 0 a point, 360 all round (flat).
    float spreadDegrees = 360.0f;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual std::string_view name() const = 0;
    virtual bool silent() const { return false; }

    // Starts a voice and returns its id (never 0). Lower priority numbers matter more when the
    // device runs out of channels.
    virtual int Start(std::shared_ptr<const AudioClip> clip, int priority, const VoiceState& state) = 0;
    virtual void Update(int voice, const VoiceState& state) = 0;
    virtual void Stop(int voice) = 0;
    virtual int voiceCount() const = 0;
};

}  // namespace kx
