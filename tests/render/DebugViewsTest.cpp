// The window's debug views without a window: their keys and mouse come from Input's frame, so a
// recorded session replays them.
#include "platform/render/DebugViews.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/input/InputTimeline.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameClock.h"
#include "tests/TempFolder.h"

namespace kx {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kFrames = 64;

struct Outcome {
    bool flying = false, stats = false, wireframe = false;
    Vec3 position{0.0f}, euler{0.0f};
};

// The session: F1 at frame 0, W for 30 frames, the mouse 100 px right, W for 30 more frames, then
// the mouse 20 px up with F3 and F4.
void Feed(int frame) {
    DeviceInput& d = Input::Devices();
    switch (frame) {
        case 0:
            d.OnKey(KeyCode::F1, true);
            break;
        case 1:
            d.OnKey(KeyCode::F1, false);
            d.OnKey(KeyCode::W, true);
            break;
        case 31:
            d.OnKey(KeyCode::W, false);
            d.OnMouseMove({740, 360}, {100, 0});
            break;
        case 32:
            d.OnKey(KeyCode::W, true);
            break;
        case 62:
            d.OnKey(KeyCode::W, false);
            d.OnMouseMove({740, 380}, {0, 20});
            d.OnKey(KeyCode::F3, true);
            d.OnKey(KeyCode::F4, true);
            break;
        case 63:
            d.OnKey(KeyCode::F3, false);
            d.OnKey(KeyCode::F4, false);
            break;
        default:
            break;
    }
}

class DebugViewsTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() {
        World::Reset();
        Input::Reset();
        Log::Reset();
    }
    // A fresh world with a game camera at (0, 10, 0) looking along +Z, then the frames.
    static Outcome Run(const std::function<void()>& beforeFirstFrame, const std::function<void(int)>& feed) {
        Clean();
        Input::Install();
        GameObject* main = GameObject::Create("GameCamera");
        main->SetTag("MainCamera");
        main->transform()->SetPosition({0, 10, 0});
        main->AddComponent<Camera>();
        Outcome out;
        {
            DebugViews views;
            beforeFirstFrame();
            for (int frame = 0; frame < kFrames; ++frame) {
                feed(frame);
                World::RunFrame(Input::ReplayFrameTime(kDt));
            }
            out.flying = views.freeFly;
            out.stats = views.stats;
            out.wireframe = views.wireframe;
            if (GameObject* fly = GameObject::Find("DebugFlyCamera")) {
                out.position = fly->transform()->position();
                out.euler = fly->transform()->eulerAngles();
            }
        }
        Input::StopRecording();
        return out;
    }
};

void ExpectNear(Vec3 got, Vec3 want, float tolerance, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << what << " [" << i << "]";
}

TEST_F(DebugViewsTest, ARecordedSessionReplaysToTheSameFreeCameraAndViews) {
    test::TempFolder folder;
    const auto file = folder / "session.txt";
    const Outcome live = Run([&] { Input::StartRecording(file); }, Feed);

    // Known answer: 30 frames at 20 m/s along +Z, then 30 along the forward turned 15 degrees right,
    // then looking 3 degrees up.
    const float s = std::sin(15.0f * 3.14159265f / 180.0f), c = std::cos(15.0f * 3.14159265f / 180.0f);
    ASSERT_TRUE(live.flying);
    EXPECT_TRUE(live.stats);
    EXPECT_TRUE(live.wireframe);
    ExpectNear(live.position, {10 * s, 10, 10 + 10 * c}, 1e-3f, "live position");
    ExpectNear(live.euler, {357, 15, 0}, 1e-2f, "live rotation");

    // The replay, with devices that keep sending other things: the timeline alone counts.
    const Outcome replay = Run([&] { Input::PlayTimeline(InputTimeline::Load(file)); },
                               [](int frame) {
                                   if (frame == 10) Input::Devices().OnKey(KeyCode::F1, true);
                               });
    EXPECT_TRUE(replay.flying);
    EXPECT_EQ(replay.stats, live.stats);
    EXPECT_EQ(replay.wireframe, live.wireframe);
    ExpectNear(replay.position, live.position, 1e-4f, "replayed position");
    ExpectNear(replay.euler, live.euler, 1e-3f, "replayed rotation");
}

TEST(FrameClockTest, ShowsTheFullIntervalBesideTheWork) {
    using namespace std::chrono;
    FrameClock clock;
    const FrameClock::Clock::time_point t0{};
    // Frames start every 21 ms and work for 11 of them (the rest is the swap and the wait).
    for (int i = 0; i < 200; ++i) {
        clock.Begin(t0 + milliseconds(21 * i));
        clock.End(t0 + milliseconds(21 * i + 11));
    }
    EXPECT_NEAR(clock.intervalMs(), 21.0, 1e-6);
    EXPECT_NEAR(clock.workMs(), 11.0, 1e-6);
    EXPECT_EQ(clock.Line(), "FRAME 21.00 MS (48 FPS)  WORK 11.00 MS");

    // One slow frame moves the smoothed interval a tenth of the way.
    clock.Begin(t0 + milliseconds(21 * 199 + 121));
    EXPECT_NEAR(clock.intervalMs(), 21.0 + 10.0, 1e-6);
    FrameClock fresh;
    EXPECT_EQ(fresh.Line(), "FRAME 0.00 MS (0 FPS)  WORK 0.00 MS");
}

}  // namespace
}  // namespace kx
