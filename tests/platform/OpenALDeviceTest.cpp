// The OpenAL path, heard through a loopback device (OpenAL Soft mixes into memory): needs no sound
// hardware, so it runs on servers too.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "AudioFixture.h"
#include "platform/GameObject.h"
#include "platform/audio/OpenALDevice.h"

namespace kx::test {
namespace {

constexpr int kRate = 22050;

std::shared_ptr<const AudioClip> Sine(float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "Sine";
    clip->sampleRate = kRate;
    clip->samples.resize(size_t(seconds * kRate));
    for (size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = 0.5f * std::sin(2.0f * std::numbers::pi_v<float> * 440.0f * float(i) / kRate);
    return clip;
}

// RMS per channel: stereo left, right; quad front left, front right, back left, back right.
struct Levels {
    std::vector<double> rms;
    double left() const { return rms[0]; }
    double right() const { return rms[1]; }
    double front() const { return rms[0] + rms[1]; }
    double back() const { return rms[2] + rms[3]; }
};

class OpenALDeviceTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        std::string error;
        std::unique_ptr<OpenALDevice> device = OpenALDevice::OpenLoopback(kRate, Channels(), error);
        if (!device) GTEST_SKIP() << "no OpenAL loopback device: " << error;
        device_ = device.get();
        Audio::UseDevice(std::move(device));
    }

    virtual int Channels() const { return 2; }

    // RMS of each channel over `frames` frames of the mix, after `skip` frames in which OpenAL
    // glides to the new levels.
    Levels Listen(int frames = 4096, int skip = 8192) {
        const size_t n = size_t(Channels());
        std::vector<float> mix(size_t(skip + frames) * n);
        device_->Render(mix.data(), skip + frames);
        Levels l;
        l.rms.assign(n, 0.0);
        for (size_t i = size_t(skip); i < size_t(skip + frames); ++i)
            for (size_t c = 0; c < n; ++c) l.rms[c] += double(mix[i * n + c]) * mix[i * n + c];
        for (double& r : l.rms) r = std::sqrt(r / frames);
        return l;
    }

    AudioSource* Speaker(Vec3 position, float blend) {
        GameObject* go = GameObject::Create("Speaker");
        go->transform()->SetPosition(position);
        AudioSource* s = go->AddComponent<AudioSource>();
        s->clip = Sine(3.0f);
        s->spatialBlend = blend;
        s->minDistance = 10.0f;
        s->Play();
        return s;
    }

    OpenALDevice* device_ = nullptr;
};

TEST_F(OpenALDeviceTest, PlacedSoundComesFromItsSideOfTheListener) {
    GameObject* ears = GameObject::Create("Ears");
    ears->AddComponent<AudioListener>();
    AudioSource* source = Speaker(Vec3(5, 0, 0), 1.0f);  // on the right of a listener looking along +Z
    World::RunFrame();
    ASSERT_TRUE(device_->Audible(1));
    Levels l = Listen();
    EXPECT_GT(l.right(), 0.05) << "the clip is heard";
    EXPECT_GT(l.right(), 1.5 * l.left()) << "from the right";

    // turned to look along +X, a sound at +Z is on the left: the z flip into OpenAL's frame
    ears->transform()->SetRotation(Math::Euler(Vec3(0, 90, 0)));
    source->transform()->SetPosition(Vec3(0, 0, 5));
    World::RunFrame();
    l = Listen();
    EXPECT_GT(l.left(), 1.5 * l.right()) << "left " << l.left() << " right " << l.right();
}

class OpenALQuadTest : public OpenALDeviceTest {
protected:
    int Channels() const override { return 4; }
};

TEST_F(OpenALQuadTest, FrontAndBackSurviveTheChangeOfHandedness) {
    // Our +Z is ahead; OpenAL's ahead is -Z. A missed flip swaps front and back.
    GameObject* ears = GameObject::Create("Ears");
    ears->AddComponent<AudioListener>();
    AudioSource* source = Speaker(Vec3(0, 0, 5), 1.0f);
    World::RunFrame();
    Levels l = Listen();
    EXPECT_GT(l.front(), 1.5 * l.back()) << "ahead";

    source->transform()->SetPosition(Vec3(0, 0, -5));
    World::RunFrame();
    l = Listen();
    EXPECT_GT(l.back(), 1.5 * l.front()) << "behind";

    // turned to look along +X, the same sound (at -Z) is on the right
    ears->transform()->SetRotation(Math::Euler(Vec3(0, 90, 0)));
    World::RunFrame();
    l = Listen();
    EXPECT_GT(l.rms[1] + l.rms[3], 1.5 * (l.rms[0] + l.rms[2])) << "right";
}

TEST_F(OpenALDeviceTest, FlatSoundIsCentredAndStopOrMuteSilencesIt) {
    GameObject::Create("Ears")->AddComponent<AudioListener>();
    AudioSource* source = Speaker(Vec3(50, 0, 0), 0.0f);
    World::RunFrame();
    Levels l = Listen();
    EXPECT_GT(l.left(), 0.05);
    EXPECT_NEAR(l.left(), l.right(), 0.02 * l.left());

    source->mute = true;
    World::RunFrame();
    l = Listen();
    EXPECT_LT(l.left() + l.right(), 1e-4);

    source->mute = false;
    World::RunFrame();
    EXPECT_GT(Listen().left(), 0.05);
    source->Stop();
    EXPECT_EQ(device_->voiceCount(), 0);
    l = Listen();
    EXPECT_LT(l.left() + l.right(), 1e-4);
}

TEST_F(OpenALDeviceTest, ChannelsGoToTheMostImportantVoices) {
    std::shared_ptr<const AudioClip> clip = Sine(1.0f);
    std::vector<int> voices;
    for (int i = 0; i < OpenALDevice::kMaxChannels; ++i)
        voices.push_back(device_->Start(clip, 128, VoiceState{}));
    EXPECT_EQ(device_->channelsInUse(), OpenALDevice::kMaxChannels);
    const int music = device_->Start(clip, 1, VoiceState{});
    EXPECT_TRUE(device_->Audible(music)) << "takes the channel of a less important voice";
    const int minor = device_->Start(clip, 200, VoiceState{});
    EXPECT_FALSE(device_->Audible(minor)) << "nothing less important to take from";
    EXPECT_EQ(device_->channelsInUse(), OpenALDevice::kMaxChannels);
    EXPECT_EQ(device_->voiceCount(), OpenALDevice::kMaxChannels + 2);
    device_->Stop(music);
    EXPECT_EQ(device_->channelsInUse(), OpenALDevice::kMaxChannels - 1);
    EXPECT_TRUE(device_->Audible(device_->Start(clip, 128, VoiceState{}))) << "a freed channel is reused";
}

}  // namespace
}  // namespace kx::test
