#pragma once
// A sound emitter on a scene object. Placed in 3D at its object's position (spatialBlend 1) or flat
// (0); it stops when disabled and dies with its object. The frame's audio step (Audio) advances what
// plays and hands it to the device.
#include <memory>
#include <optional>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/audio/Synth.h"

namespace kx {

enum class AudioRolloffMode { Logarithmic, Linear };

class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    int priority = 128;  // 0 matters most, 256 least
    float volume = 1.0f;
    bool mute = false;
    float pitch = 1.0f;
    float spatialBlend = 0.0f;   // 0 flat, 1 fully placed
    float minDistance = 1.0f;    // full volume within
    float maxDistance = 500.0f;  // no further fall-off beyond
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float dopplerLevel = 1.0f;
    float spread = 0.0f;  // degrees, 0 to 360
    bool loop = false;
    bool playOnAwake = true;  // plays the clip whenever it is enabled

    AudioSource();
    ~AudioSource() override;

    // Starts the clip from the beginning (a playing one restarts). A source without a clip or not
    // active and enabled does not play (logged).
    void Play();
    void Stop();  // the clip and every one-shot
    // Plays a clip over whatever plays, once, without touching the source's own clip.
    void PlayOneShot(std::shared_ptr<const AudioClip> shot, float volumeScale = 1.0f);
    bool isPlaying() const { return main_.has_value() || !shots_.empty(); }
    float time() const { return main_ ? main_->time : 0.0f; }  // play position of the clip
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;

    // A clip playing on the source, for the audio step.
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        float volumeScale = 1.0f;
        float time = 0.0f;
        bool fresh = true;  // started this frame: its clock starts next frame
        int deviceId = 0;   // 0 until the device has it
    };

private:
    friend class Audio;
    friend struct AudioStep;
    bool CanPlay(const char* what) const;
    void StopVoice(Voice& v);

    std::optional<Voice> main_;
    std::vector<Voice> shots_;
    Vec3 lastPosition_{0.0f};
    bool hasLastPosition_ = false;
};

}  // namespace kx
