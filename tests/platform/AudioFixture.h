#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentDevice.h"

namespace kx::test {

// An empty world on the silent device, frames of a quarter second (exact in binary, so clocks add
// up without rounding).
class AudioTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.25f;
    void SetUp() override {
        ResetWorld();
        Audio::Reset();
        AudioClips::Reset();
        Log::Reset();
    }
    // A world reset also puts the frame time back to its default.
    static void ResetWorld() {
        World::Reset();
        World::SetFrameTime(kFrame);
    }
    void TearDown() override {
        World::Reset();
        Audio::Reset();
        AudioClips::Reset();
        Log::Reset();
    }

    // A clip of exactly `seconds` at 1000 samples a second, a steady tone.
    static std::shared_ptr<const AudioClip> Clip(std::string name, float seconds, int rate = 1000) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = std::move(name);
        clip->sampleRate = rate;
        clip->samples.resize(size_t(seconds * float(rate)));
        for (size_t i = 0; i < clip->samples.size(); ++i) clip->samples[i] = (i / 10) % 2 ? 0.5f : -0.5f;
        return clip;
    }

    static SilentDevice& Silent() { return *Audio::Silent(); }
    // The one voice the silent device has; fails the test when there is not exactly one.
    static const SilentDevice::Voice& OnlyVoice() {
        EXPECT_EQ(Silent().voiceCount(), 1);
        static const SilentDevice::Voice none;
        return Silent().voices().empty() ? none : Silent().voices().begin()->second;
    }
};

}  // namespace kx::test
