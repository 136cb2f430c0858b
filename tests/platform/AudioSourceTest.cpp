// Sources, the listener and the frame's audio step, heard through the silent device.
#include <gtest/gtest.h>

#include <cmath>

#include "AudioFixture.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace kx::test {
namespace {

using AudioSourceTest = AudioTest;

// Plays sources in a small world and reads back what reached the silent device: gain, pitch,
// place, velocity and the number of live voices. A typical test makes a listener and a source,
// calls Play, runs quarter-second frames and inspects the voice. Property changes are checked
// after a further frame, while disabling or stopping a source is checked at once. World and device
// are static, so tests that loop over cases reset the world after each row.
struct Ears {
    GameObject* object;
    AudioListener* listener;
};

// The defaults stand at the origin with the identity rotation (w comes first). The object is
// returned too, so that a test can switch it off.
Ears MakeListener(Vec3 position = Vec3(0.0f), Quat rotation = Quat(1, 0, 0, 0)) {
    GameObject* go = GameObject::Create("Ears");
    go->transform()->SetPosition(position);
    go->transform()->SetRotation(rotation);
    return {go, go->AddComponent<AudioListener>()};
}

// The clip may be null, which the refused-play test relies on. The object's name, Speaker, appears
// in the log messages that test compares. The returned pointer is good until the object is
// destroyed or the world is reset.
AudioSource* MakeSource(std::shared_ptr<const AudioClip> clip, Vec3 position = Vec3(0.0f)) {
    GameObject* go = GameObject::Create("Speaker");
    go->transform()->SetPosition(position);
    AudioSource* source = go->AddComponent<AudioSource>();
    source->clip = std::move(clip);
    return source;
}

// A clip plays for length / (0.25 * pitch) frames, rounded up. At pitch 2 a one-second clip stands
// at 0 and 0.5 on its two frames and reaches its end on the third. The 0.1 s clip still gets its
// first frame, at time 0.
TEST_F(AudioSourceTest, ClipPlaysForItsLengthTimesPitchThenEnds) {
    struct Case {
        float length, pitch;
        bool loop;
        int framesPlaying;  // frames after Play during which it still plays (-1: keeps playing)
    };
    // The first frame starts the clip at 0; each later one moves it by a frame times the pitch.
    const Case cases[] = {{1.0f, 1.0f, false, 4},
                          {1.0f, 2.0f, false, 2},
                          {1.0f, 0.5f, false, 8},
                          {0.1f, 1.0f, false, 1},
                          {1.0f, 1.0f, true, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "length " << c.length << " pitch " << c.pitch << " loop " << c.loop);
        MakeListener();
        AudioSource* source = MakeSource(Clip("Tone", c.length));
        source->pitch = c.pitch;
        source->loop = c.loop;
        source->Play();
        EXPECT_TRUE(source->isPlaying()) << "playing from the call on";
        // Forty frames are 10 s, ten rounds of the one-second loop.
        const int frames = c.framesPlaying < 0 ? 40 : c.framesPlaying;
        for (int f = 0; f < frames; ++f) {
            World::RunFrame();
            ASSERT_TRUE(source->isPlaying()) << "frame " << f;
            ASSERT_EQ(Silent().voiceCount(), 1);
            // Source and device each report a time; the two must not drift apart, whatever the
            // pitch.
            EXPECT_NEAR(OnlyVoice().state.time, source->time(), 1e-6f);
        }
        if (c.framesPlaying >= 0) {
            World::RunFrame();
            EXPECT_FALSE(source->isPlaying());
            EXPECT_EQ(Silent().voiceCount(), 0) << "the device let the voice go";
        } else {
            EXPECT_GE(source->time(), 0.0f);
            EXPECT_LT(source->time(), c.length) << "a loop wraps round";
        }
        // Clears this row's listener and source; a leftover looping voice would break the next
        // row's count of one.
        ResetWorld();
    }
}

TEST_F(AudioSourceTest, DeviceKeepsLevelPitchLoopAndMute) {
    MakeListener();
    AudioSource* source = MakeSource(Clip("Tone", 5.0f));
    source->volume = 0.5f;
    source->pitch = 1.25f;
    source->loop = true;
    source->priority = 7;
    source->Play();
    World::RunFrame();
    const SilentDevice::Voice& voice = OnlyVoice();
    EXPECT_EQ(voice.clip->name, "Tone");
    EXPECT_EQ(voice.priority, 7);
    EXPECT_FLOAT_EQ(voice.state.gain, 0.5f);
    EXPECT_FLOAT_EQ(voice.state.pitch, 1.25f);
    EXPECT_TRUE(voice.state.loop);

    source->mute = true;
    World::RunFrame();
    EXPECT_FLOAT_EQ(OnlyVoice().state.gain, 0.0f) << "muted: silent but still playing";
    EXPECT_TRUE(source->isPlaying());

    source->mute = false;
    // Set on the class, not on one listener, and multiplied with the source's volume: 0.5 * 0.5 =
    // 0.25.
    AudioListener::volume = 0.5f;
    World::RunFrame();
    EXPECT_FLOAT_EQ(OnlyVoice().state.gain, 0.25f) << "the listener volume scales everything";
}

TEST_F(AudioSourceTest, NothingIsHeardWithoutAnActiveListener) {
    Ears ears = MakeListener();
    AudioSource* source = MakeSource(Clip("Tone", 5.0f));
    source->Play();
    // The voice stays alive at gain 0, so the sound comes back with the listener without another
    // Play.
    ears.object->SetActive(false);
    World::RunFrame();
    EXPECT_FLOAT_EQ(OnlyVoice().state.gain, 0.0f);
    ears.object->SetActive(true);
    World::RunFrame();
    EXPECT_FLOAT_EQ(OnlyVoice().state.gain, 1.0f);
}

TEST_F(AudioSourceTest, FallOffWithDistanceFollowsTheRolloffAndTheBlend) {
    struct Case {
        AudioRolloffMode mode;
        float blend, distance, gain;
    };
    const auto Linear = AudioRolloffMode::Linear;
    const auto Log = AudioRolloffMode::Logarithmic;
    // min distance 5, max 50
    const Case cases[] = {
        {Linear, 1.0f, 2.0f, 1.0f},   {Linear, 1.0f, 5.0f, 1.0f},   {Linear, 1.0f, 27.5f, 0.5f},
        {Linear, 1.0f, 50.0f, 0.0f},  {Linear, 1.0f, 500.0f, 0.0f}, {Log, 1.0f, 10.0f, 0.5f},
        {Log, 1.0f, 20.0f, 0.25f},    {Log, 1.0f, 500.0f, 0.1f},    {Linear, 0.0f, 500.0f, 1.0f},
        {Linear, 0.5f, 27.5f, 0.75f}, {Log, 0.5f, 10.0f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << int(c.mode) << " blend " << c.blend << " at " << c.distance);
        MakeListener();
        // straight ahead of the listener, tilted off the axes so every component counts
        const Vec3 where = glm::normalize(Vec3(1, 2, 3)) * c.distance;
        AudioSource* source = MakeSource(Clip("Tone", 5.0f), where);
        source->spatialBlend = c.blend;
        source->minDistance = 5.0f;
        source->maxDistance = 50.0f;
        source->rolloffMode = c.mode;
        source->Play();
        World::RunFrame();
        EXPECT_NEAR(OnlyVoice().state.gain, c.gain, 1e-5f);
        if (c.blend == 0.0f) {
            EXPECT_EQ(OnlyVoice().state.position, Vec3(0.0f)) << "a flat sound has no place";
            EXPECT_FLOAT_EQ(OnlyVoice().state.spreadDegrees, 360.0f);
        }
        ResetWorld();
    }
}

TEST_F(AudioSourceTest, PlaceIsRelativeToTheListenerAndFollowsTheObject) {
    // The listener at (10, 0, 0) looks along +X: world +Z is on its left.
    MakeListener(Vec3(10, 0, 0), Math::Euler(Vec3(0, 90, 0)));
    // Five metres along world +Z from the listener. In the listener's space x is to the right and
    // z is ahead, so this comes out as x = -5.
    AudioSource* source = MakeSource(Clip("Tone", 5.0f), Vec3(10, 0, 5));
    source->spatialBlend = 1.0f;
    source->spread = 90.0f;
    source->Play();
    World::RunFrame();
    Vec3 p = OnlyVoice().state.position;
    EXPECT_NEAR(p.x, -5.0f, 1e-4f) << "left of the listener";
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(OnlyVoice().state.spreadDegrees, 90.0f);

    // one frame later the object is 2 m ahead of the listener: it moved 5 m left-to-ahead in 0.25 s
    source->transform()->SetPosition(Vec3(12, 0, 0));
    World::RunFrame();
    p = OnlyVoice().state.position;
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, 2.0f, 1e-4f) << "ahead";
    // The listener stands still, so the velocity is the source's own move: world (2, 0, -5) in
    // 0.25 s is (8, 0, -20) per second, which on the listener's axes is x = 20, z = 8.
    const Vec3 v = OnlyVoice().state.velocity;
    EXPECT_NEAR(v.x, 20.0f, 1e-3f) << "moved right at 5 m / 0.25 s";
    EXPECT_NEAR(v.z, 8.0f, 1e-3f) << "and ahead at 2 m / 0.25 s";

    source->dopplerLevel = 0.0f;
    // Moves another 8 m, so the zero velocity below comes from the Doppler level and not from
    // standing still.
    source->transform()->SetPosition(Vec3(20, 0, 0));
    World::RunFrame();
    EXPECT_EQ(OnlyVoice().state.velocity, Vec3(0.0f)) << "no Doppler, no velocity";
}

TEST_F(AudioSourceTest, SourceStopsWhenDisabledAndDiesWithItsObject) {
    MakeListener();
    AudioSource* source = MakeSource(Clip("Tone", 5.0f));
    source->Play();
    World::RunFrame();
    // The voice must go at once; no frame runs before the checks.
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Silent().voiceCount(), 0);

    // playOnAwake: enabling again restarts the clip
    source->SetEnabled(true);
    EXPECT_TRUE(source->isPlaying());
    World::RunFrame();
    EXPECT_EQ(Silent().voiceCount(), 1);

    // The raw pointer dangles once the object is gone, whereas the handle can still be tested and
    // then reads false.
    Ref<AudioSource> handle = source;
    Destroy(source->gameObject());
    World::RunFrame();
    EXPECT_FALSE(handle);
    EXPECT_EQ(Silent().voiceCount(), 0);
    // The audio step's list of sources must drop the dead one as well.
    EXPECT_EQ(Audio::Sources().size(), 0u);
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipAndEndOnTheirOwn) {
    MakeListener();
    AudioSource* source = MakeSource(Clip("Engine", 10.0f));
    source->volume = 0.5f;
    source->loop = true;
    source->Play();
    // Gain is 0.5 * 0.5 = 0.25; the next shot leaves the scale out and plays at the source's 0.5.
    source->PlayOneShot(Clip("Bang", 0.5f), 0.5f);
    source->PlayOneShot(Clip("Bang", 0.5f));
    World::RunFrame();
    ASSERT_EQ(Silent().voiceCount(), 3);
    std::vector<float> gains;
    // The expected list relies on voices being walked in the order they started: the clip, the
    // scaled shot, the full one.
    for (const auto& [id, v] : Silent().voices()) gains.push_back(v.state.gain);
    EXPECT_EQ(gains, (std::vector<float>{0.5f, 0.25f, 0.5f})) << "the shot's scale times the source volume";
    // The half-second shots stood at 0 on the first frame; two more bring them to 0.5, their end.
    World::RunFrames(2);
    EXPECT_EQ(Silent().voiceCount(), 1) << "the shots are over";
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Silent().voiceCount(), 0);
}

TEST_F(AudioSourceTest, RefusedPlaysAreLogged) {
    MakeListener();
    // Capture starts before the sources are made, so the count of two also shows that creating a
    // source without a clip, or deactivating one, logs nothing.
    Log::StartCapture();
    AudioSource* noClip = MakeSource(nullptr);
    noClip->Play();
    EXPECT_FALSE(noClip->isPlaying());
    AudioSource* hidden = MakeSource(Clip("Tone", 1.0f));
    hidden->gameObject()->SetActive(false);
    hidden->Play();
    EXPECT_FALSE(hidden->isPlaying());
    const auto lines = Log::StopCapture();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].message, "[AudioSource] Speaker: Play without a clip");
    EXPECT_EQ(lines[1].message, "[AudioSource] Speaker: Play on a source that is not active and enabled");
}

TEST_F(AudioSourceTest, ASecondListenerIsWarnedOnce) {
    MakeListener();
    MakeListener();
    Log::StartCapture();
    // Three frames with both listeners present must still give a single line, not one per frame.
    World::RunFrames(3);
    const auto lines = Log::StopCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_NE(lines[0].message.find("2 audio listeners"), std::string::npos) << lines[0].message;
}

TEST_F(AudioSourceTest, AudioStepSurvivesAWorldReset) {
    // the frame hook goes with the world and must come back with the next source
    MakeListener();
    MakeSource(Clip("Tone", 5.0f))->Play();
    World::RunFrame();
    ResetWorld();
    EXPECT_EQ(Silent().voiceCount(), 0);
    MakeListener();
    AudioSource* source = MakeSource(Clip("Tone", 0.5f));
    source->Play();
    // The half-second clip stands at 0 and then 0.25, and ends on the third frame. If the audio
    // step had not come back, its clock would stand still and the last check would fail.
    World::RunFrames(2);
    EXPECT_TRUE(source->isPlaying());
    World::RunFrame();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, AnUnopenableSoundDeviceGivesOneWarningAndSilence) {
    Log::StartCapture();
    // Opening falls back to the silent device, which is why Audio::Silent() is expected to be
    // non-null below.
    Audio::Open(AudioOutput::Speakers, "korvex-no-such-sound-device");
    const auto lines = Log::StopCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_EQ(
        lines[0].message,
        "[Audio] cannot open the sound device 'korvex-no-such-sound-device'; the game runs without sound");
    ASSERT_NE(Audio::Silent(), nullptr);

    MakeListener();
    AudioSource* source = MakeSource(Clip("Tone", 0.5f));
    source->Play();
    World::RunFrames(3);
    EXPECT_FALSE(source->isPlaying()) << "the silent device still runs the clocks";
    // Counts voices ever started, so it still reads 1 after the clip has ended.
    EXPECT_EQ(Silent().started(), 1);
}

}  // namespace
}  // namespace kx::test
