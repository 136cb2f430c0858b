#pragma once
// The headless device: plays nothing, keeps every voice it was given with its latest state.
#include <map>
#include <memory>

#include "platform/audio/AudioDevice.h"

namespace kx {

class SilentDevice : public AudioDevice {
public:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        int priority = 0;
        VoiceState state;
    };

    std::string_view name() const override { return "Silent"; }
    bool silent() const override { return true; }
    int Start(std::shared_ptr<const AudioClip> clip, int priority, const VoiceState& state) override;
    void Update(int voice, const VoiceState& state) override;
    void Stop(int voice) override;
    int voiceCount() const override { return static_cast<int>(voices_.size()); }

    const std::map<int, Voice>& voices() const { return voices_; }
    const Voice* Find(int voice) const;
    int started() const { return started_; }  // voices started since the device was made

private:
    std::map<int, Voice> voices_;
    int lastId_ = 0;
    int started_ = 0;
};

}  // namespace kx
