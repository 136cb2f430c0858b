// Tweens frame by frame: delay, Once / Loop / PingPong, the step cap, the time scale, a pass of no
// length, blinking, and the gradient that follows the tweens.
#include <gtest/gtest.h>

#include <vector>

#include "interface/QGradient.h"
#include "interface/QTweens.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"

namespace kx {
namespace {

// Builds small scenes in code, steps World frame by frame with a chosen dt, and compares the
// property a tween drives with values worked out by hand. Most tests go through AlphaTween, which
// makes an image with a fade, and Run, which steps frames and records that image's alpha; the rest
// add their components directly and call SetValue before ChangeValue or Sample, so no frame is
// needed. World and Log are shared by the whole process, so both are reset around each test.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        Log::Reset();
    }
    void TearDown() override {
        World::Reset();
        Log::Reset();
    }
    // An image with an alpha tween, added disabled and enabled after the set-up, as the screens do.
    QTweenAlpha* AlphaTween(float duration, float delay, QTweener::Style style, float from = 0,
                            float to = 1) {
        // Every field is set while the tween is disabled, because enabling it shows `from` and
        // starts the delay. Each call also points `image` at the new object, so a test with two
        // tweens must keep the first image itself.
        GameObject* go = GameObject::Create("Fade");
        image = go->AddComponent<UiImage>();
        QTweenAlpha* tween = go->AddComponent<QTweenAlpha>();
        tween->SetEnabled(false);
        tween->duration = duration;
        tween->startDelay = delay;
        tween->playStyle = style;
        tween->from = from;
        tween->to = to;
        tween->SetEnabled(true);
        return tween;
    }
    // Alpha after each of frames of dt seconds.
    std::vector<float> Run(int frames, float dt) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            // Alpha is read after the frame, so the first entry already includes one step.
            // AlphaTween must have been called before, as `image` starts null.
            World::RunFrame(dt);
            out.push_back(image->color.w);
        }
        return out;
    }
    // World::Reset does not clear this pointer; after a reset, call AlphaTween again before Run.
    UiImage* image = nullptr;
};

void ExpectValues(const std::vector<float>& got, const std::vector<float>& want) {
    // A failed ASSERT leaves only this helper, which is enough to keep the loop from indexing past
    // the end of `want`.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << "frame " << i + 1;
}

TEST_F(TweenTest, OnceFadeWaitsItsDelayThenRunsToItsEndAndDisablesItself) {
    // duration 0.5, delay 0.25, frames of 0.125 s: two frames of delay, four of the pass.
    QTweenAlpha* tween = AlphaTween(0.5f, 0.25f, QTweener::Style::Once);
    EXPECT_FLOAT_EQ(image->color.w, 0.0f) << "enabling shows the start";
    // Each frame of the pass adds 0.125 / 0.5 = 0.25. The seventh frame still reads 1 because the
    // finished tween leaves the alpha where it ended.
    ExpectValues(Run(7, 0.125f), {0, 0, 0.25f, 0.5f, 0.75f, 1, 1});
    EXPECT_FALSE(tween->enabled());
    EXPECT_FALSE(tween->playing);
    // Enabling again replays it from the start.
    tween->SetEnabled(true);
    EXPECT_FLOAT_EQ(image->color.w, 0.0f);
    // The replay waits through its delay again: two frames at 0, then the first step.
    ExpectValues(Run(3, 0.125f), {0, 0, 0.25f});
}

TEST_F(TweenTest, EndsAfterDelayPlusDurationOfRealTimeEvenAtSixtyFramesASecond) {
    QTweenAlpha* tween = AlphaTween(0.5f, 0.2f, QTweener::Style::Once, 1, 0.3f);
    int frames = 0;
    // The limit of 100 frames ends the loop if the tween never disables itself; the check below
    // then fails instead of the test hanging.
    while (tween->enabled() && frames < 100) {
        World::RunFrame(1.0f / 60);
        ++frames;
    }
    // 0.2 + 0.5 s is 42 frames at 60 a second. The tolerance of 2.5 frames accepts 40 to 44,
    // leaving room for rounding and for the frame on which a phase changes.
    EXPECT_NEAR(frames / 60.0f, 0.7f, 2.5f / 60) << frames;
    EXPECT_FLOAT_EQ(image->color.w, 0.3f);
}

TEST_F(TweenTest, LoopJumpsBackToItsStartAndPingPongTurnsAround) {
    {
        AlphaTween(0.5f, 0, QTweener::Style::Loop);
        // The frame after the end shows 0.25, not 0: the jump back and that frame's step happen
        // together, so no time is lost per loop.
        ExpectValues(Run(6, 0.125f), {0.25f, 0.5f, 0.75f, 1, 0.25f, 0.5f});
    }
    World::Reset();
    {
        QTweenAlpha* tween = AlphaTween(0.5f, 0, QTweener::Style::PingPong);
        // Up to the end, turned just inside it (0.49), then back down; below 0 it waits as a delay
        // before going up again.
        ExpectValues(Run(9, 0.125f), {0.25f, 0.5f, 0.75f, 1, 0.73f, 0.48f, 0.23f, 0, 0});
        EXPECT_EQ(tween->reverse, 1);
        EXPECT_TRUE(tween->enabled());
        ExpectValues(Run(2, 0.125f), {0.48f, 0.73f});
    }
}

TEST_F(TweenTest, AFrameStepsAtMostAFifthOfASecondAndOnlyScaledTweensStopForThePause) {
    AlphaTween(1.0f, 0, QTweener::Style::Once);
    // With a duration of 1 the alpha equals the seconds played, so a frame of a whole second shows
    // the capped step of 0.2 directly.
    ExpectValues(Run(1, 1.0f), {0.2f});
    World::Reset();

    QTweenAlpha* unscaled = AlphaTween(1.0f, 0, QTweener::Style::Once);
    // Saved now because the next AlphaTween call replaces `image`.
    UiImage* unscaledImage = image;
    QTweenAlpha* scaled = AlphaTween(1.0f, 0, QTweener::Style::Once);
    scaled->ignoreTimescale = false;
    Time::SetTimeScale(0.5f);  // bullet time counts as slowed
    Run(2, 0.125f);
    // At half speed the scaled tween would have reached 0.125; it must stand still instead. The
    // other one takes the full 2 * 0.125 = 0.25.
    EXPECT_FLOAT_EQ(image->color.w, 0.0f);
    EXPECT_FLOAT_EQ(unscaledImage->color.w, 0.25f);
    Time::SetTimeScale(1);
    Run(1, 0.125f);
    EXPECT_FLOAT_EQ(image->color.w, 0.125f);
    EXPECT_TRUE(unscaled->playing);
}

TEST_F(TweenTest, AOnceTweenOfNoLengthShowsItsEndAndEndsAtOnce) {
    QTweenAlpha* tween = AlphaTween(0, 0, QTweener::Style::Once);
    ExpectValues(Run(1, 0.125f), {1});
    EXPECT_FALSE(tween->enabled());
    EXPECT_FALSE(tween->playing);
}

TEST_F(TweenTest, PlayControlsSampleAndReverse) {
    QTweenAlpha* tween = AlphaTween(0.5f, 0, QTweener::Style::Once);
    tween->Sample(0.5f);
    EXPECT_FLOAT_EQ(image->color.w, 0.5f);
    Run(2, 0.125f);
    EXPECT_FLOAT_EQ(image->color.w, 0.5f) << "a sample stops it";
    tween->PlayReverse();  // from `from` to the value it holds, backwards from the end
    // The pass now goes from 0 to the held 0.5 and starts just inside its end, at 0.98. Two steps
    // of 0.25 leave 0.73 and 0.48 of it, and half of those is 0.365 and 0.24.
    ExpectValues(Run(2, 0.125f), {0.365f, 0.24f});
}

TEST_F(TweenTest, AlphaReachesChildrenOnlyWhenAskedAndOtherMembersMoveTheirProperty) {
    GameObject* panel = GameObject::Create("Panel");
    UiImage* own = panel->AddComponent<UiImage>();
    GameObject* child = GameObject::Create("Label", panel);
    UiImage* childImage = child->AddComponent<UiImage>();
    QTweenAlpha* tween = panel->AddComponent<QTweenAlpha>();
    tween->includeChildren = false;
    tween->from = 0.5f;
    tween->SetValue();
    tween->Sample(0);
    EXPECT_FLOAT_EQ(own->color.w, 0.5f);
    EXPECT_FLOAT_EQ(childImage->color.w, 1.0f);
    tween->includeChildren = true;
    // Turning the flag on takes effect at the next Sample, with no second SetValue.
    tween->Sample(0);
    EXPECT_FLOAT_EQ(childImage->color.w, 0.5f);

    auto* rt = panel->AddComponent<RectTransform>();
    QTweenPosition* move = panel->AddComponent<QTweenPosition>();
    rt->anchoredPosition = {10, 20};
    // `to` becomes an offset from where the object stands at SetValue, so the position is set
    // first. Halfway, x is 10 + 100 * 0.5 = 60 and y keeps its 20.
    move->relativeToObject = true;
    move->to = {100, 0};
    move->SetValue();
    move->ChangeValue(0.5f);
    EXPECT_EQ(rt->anchoredPosition, Vec2(60, 20));

    QTweenScale* scale = panel->AddComponent<QTweenScale>();
    scale->to = {2, 2, 2};
    scale->SetValue();
    // Without the clamp, a fraction of 2 would carry the scale past `to`.
    scale->ChangeValue(2.0f);  // clamped
    EXPECT_EQ(panel->transform()->localScale(), Vec3(2, 2, 2));

    Log::StartCapture();
    QTweenFOV* fov = panel->AddComponent<QTweenFOV>();
    fov->SetValue();
    // Must hold before back() is called, which is undefined on an empty vector.
    ASSERT_FALSE(Log::Captured().empty());
    EXPECT_EQ(Log::Captured().back().message,
              "Panel is missing a Camera, Tween requires Camera component to do it's job.");
    GameObject* camObject = GameObject::Create("Cam");
    Camera* cam = camObject->AddComponent<Camera>();
    QTweenFOV* zoom = camObject->AddComponent<QTweenFOV>();
    zoom->from = 60;
    zoom->to = 30;
    zoom->SetValue();
    zoom->ChangeValue(0.5f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 45);
}

TEST_F(TweenTest, BlinkCountsItsHiddenPhasesThenStaysVisibleOrHidden) {
    for (bool deactivate : {false, true}) {
        World::Reset();
        GameObject* go = GameObject::Create("Notice");
        UiImage* img = go->AddComponent<UiImage>();
        QTweenBlink* blink = go->AddComponent<QTweenBlink>();
        // For a blink, `from` is the visible time and `to` the hidden time, both in seconds.
        blink->from = 0.25f;
        blink->to = 0.5f;
        blink->count = 2;
        blink->deactivateWhenDone = deactivate;
        std::vector<bool> seen;
        // Two rounds of 0.75 s end at 1.5 s, the twelfth frame. A phase changes on the frame that
        // reaches its time, so the first visible phase is recorded once, the second twice. The
        // last two frames show that the final state holds.
        for (int i = 0; i < 14; ++i) {
            World::RunFrame(0.125f);
            seen.push_back(img->enabled());
        }
        // 0.25 s on, 0.5 s off, 0.25 on, 0.5 off, then done.
        const std::vector<bool> want = {true,  false, false, false, false,       true,        true,
                                        false, false, false, false, !deactivate, !deactivate, !deactivate};
        EXPECT_EQ(seen, want) << deactivate;
        EXPECT_EQ(blink->hiddenPhases(), 2);
    }
}

TEST_F(TweenTest, GradientBlendsBottomToTopAndFollowsTheColourAndAlphaTweens) {
    GameObject* go = GameObject::Create("Bar");
    QGradient* gradient = go->AddComponent<QGradient>();
    gradient->topColor = {1, 0, 0, 1};
    gradient->bottomColor = {0, 0, 1, 1};
    // Only y matters: 20 lies halfway between 10 and 30, so that vertex gets half of each colour,
    // whatever its x.
    std::vector<UiVertex> v = {{{0, 10}, {}, {}}, {{0, 20}, {}, {}}, {{5, 30}, {}, {}}};
    gradient->ModifyMesh(v, {}, UiMatrix(1.0f));
    EXPECT_EQ(v[0].color, Color(0, 0, 1, 1));
    EXPECT_EQ(v[1].color, Color(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(v[2].color, Color(1, 0, 0, 1));

    QTweenColor* colour = go->AddComponent<QTweenColor>();
    // The values are set by hand, so no frame has to run. The colour tween replaces the top colour
    // only, while the alpha tween's 0.5 reaches both ends.
    colour->value = {0, 1, 0, 1};
    QTweenAlpha* alpha = go->AddComponent<QTweenAlpha>();
    alpha->value = 0.5f;
    gradient->ModifyMesh(v, {}, UiMatrix(1.0f));
    EXPECT_EQ(v[2].color, Color(0, 1, 0, 0.5f));
    EXPECT_EQ(v[0].color, Color(0, 0, 1, 0.5f));
}

}  // namespace
}  // namespace kx
