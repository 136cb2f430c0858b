// The on-screen move stick feeds "Horizontal" and "Vertical": where the finger went down is the
// centre, the handle stops at the movement range, and after the finger lifts the values stay until
// the handle has glided home.
#include "interface/MoveStick.h"
#include "platform/ui/UiImage.h"
#include "tests/ui/UiFixture.h"

namespace kx {
namespace {

using test::UiTest;

class MoveStickTest : public UiTest {
protected:
    MoveStick* MakeStick(bool lerp) {
        Bind(R"({"name": "Horizontal", "positive": ["D"], "negative": ["A"]},
                {"name": "Vertical", "positive": ["W"], "negative": ["S"]})");
        Canvas* canvas = MakeCanvas();
        RectTransform* rt =
            MakeRect("JoystickLeft", canvas->gameObject(), {0, 0}, {0, 0}, {200, 200}, {200, 200});
        rt->gameObject()->AddComponent<UiImage>();
        MoveStick* stick = rt->gameObject()->AddComponent<MoveStick>();
        stick->lerp = lerp;
        MakeRect("Handle", rt->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {90, 90});
        Frame();
        return stick;
    }
};

TEST_F(MoveStickTest, DraggingFeedsTheAxesUpToTheRange) {
    MoveStick* stick = MakeStick(false);
    struct Case {
        Vec2 drag;  // from where the finger went down, screen pixels (canvas units at 1280 x 720)
        float h, v;
    };
    const Case cases[] = {
        {{30, 0}, 0.5f, 0}, {{0, -45}, 0, -0.75f}, {{120, 0}, 1, 0}, {{-60, 80}, -0.6f, 0.8f}};
    for (const Case& c : cases) {
        MouseAt({190, 210});
        MouseButton(true);
        Frame();
        MouseAt(Vec2{190, 210} + c.drag);
        Frame();
        Frame();
        EXPECT_NEAR(Input::GetAxis("Horizontal"), c.h, 1e-3f) << c.drag.x << "," << c.drag.y;
        EXPECT_NEAR(Input::GetAxis("Vertical"), c.v, 1e-3f) << c.drag.x << "," << c.drag.y;
        MouseButton(false);
        Frame();
        Frame();
        EXPECT_FALSE(stick->onJoystickDrag);
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
    }
}

TEST_F(MoveStickTest, AfterLiftingTheValuesStayUntilTheHandleHasGlidedHome) {
    MoveStick* stick = MakeStick(true);
    stick->lerpMultiplier = 2;  // a slow glide, to watch it
    MouseAt({200, 200});
    MouseButton(true);
    Frame();
    MouseAt({260, 200});
    Frame();
    Frame();
    // The handle eases towards the finger (its share grows by lerpMultiplier per second).
    const float held = Input::GetAxis("Horizontal");
    EXPECT_GT(held, 0.1f);
    EXPECT_LT(held, 1.0f);
    MouseButton(false);
    Frame();
    Frame();
    EXPECT_TRUE(stick->onJoystickDrag) << "still gliding";
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), held) << "the hero keeps moving";
    for (int i = 0; i < 60 && stick->onJoystickDrag; ++i) Frame();
    EXPECT_FALSE(stick->onJoystickDrag);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
    // Disabled, the stick takes its axes away.
    stick->SetEnabled(false);
    EXPECT_FALSE(Input::HasVirtualAxis("Horizontal"));
}

}  // namespace
}  // namespace kx
