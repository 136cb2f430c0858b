#pragma once
// Sound through OpenAL Soft: a buffer per clip, a pool of sources shared by the voices. Positions
// arrive in listener space in our left-handed frame; OpenAL's frame is right-handed, so z is flipped
// on the way in.
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace kx {

class OpenALDevice : public AudioDevice {
public:
    // At most this many voices sound at once; the rest play on unheard (their clocks still run).
    static constexpr int kMaxChannels = 64;

    // The named output device (nullptr: the default one); none when it cannot be opened, with the
    // reason in `error`.
    static std::unique_ptr<OpenALDevice> Open(const char* deviceName, std::string& error);
    // A device that mixes into memory (float; 2 channels: left, right; 4: front left, front right,
    // back left, back right) instead of the speakers: lets tests listen to the real OpenAL mix on
    // machines without sound hardware.
    static std::unique_ptr<OpenALDevice> OpenLoopback(int sampleRate, int channels, std::string& error);
    ~OpenALDevice() override;

    std::string_view name() const override { return name_; }
    int Start(std::shared_ptr<const AudioClip> clip, int priority, const VoiceState& state) override;
    void Update(int voice, const VoiceState& state) override;
    void Stop(int voice) override;
    int voiceCount() const override;

    int channelsInUse() const;  // voices that own an OpenAL source
    bool Audible(int voice) const;
    // Loopback devices only: mixes `frames` frames of interleaved channels.
    void Render(float* out, int frames);

    struct Impl;

private:
    explicit OpenALDevice(std::unique_ptr<Impl> impl, std::string name);
    std::unique_ptr<Impl> impl_;
    std::string name_;
};

}  // namespace kx
