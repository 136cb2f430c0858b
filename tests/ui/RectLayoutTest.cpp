// Canvas scaling and rect placement: known rectangles at several screen sizes and aspect ratios.
#include <cmath>

#include "tests/ui/UiFixture.h"

namespace kx {
namespace {

using test::UiTest;

// Checks the step from screen pixels to canvas units, then the step from anchors, pivot, position
// and size to a rectangle on the canvas. Both run from tables: a test resizes the canvas with
// SetScreenSize, reads back its scale or rect, and compares with values worked out by hand.
// Expected rectangles depend on the canvas size, not the screen size, with y growing upwards. The
// last two tests follow nested objects, where a parent's scale, rotation or lack of a
// RectTransform affects the child.
struct ScaleCase {
    Vec2 screen;
    float match;
    float scale;  // expected screen pixels per canvas unit (reference 1280 x 720)
};

TEST_F(UiTest, CanvasScalesFromTheReferenceByWidthHeightOrBetween) {
    const ScaleCase cases[] = {
        {{1280, 720}, 0.5f, 1.0f},
        {{1920, 1080}, 0.5f, 1.5f},                              // same shape, larger
        {{1024, 768}, 0.0f, 0.8f},                               // 4:3 by width
        {{1024, 768}, 1.0f, 768.0f / 720.0f},                    // 4:3 by height
        {{1024, 768}, 0.5f, std::sqrt(0.8f * 768.0f / 720.0f)},  // half way in log space: the geometric mean
        {{2340, 1080}, 1.0f, 1.5f},                              // a tall phone by height
        {{720, 1280}, 0.5f, std::sqrt(720.0f / 1280.0f * 1280.0f / 720.0f)},  // portrait: 1
    };
    Canvas* c = MakeCanvas();
    for (const ScaleCase& k : cases) {
        c->matchWidthOrHeight = k.match;
        c->SetScreenSize(k.screen);
        EXPECT_NEAR(c->scaleFactor(), k.scale, 1e-4f)
            << k.screen.x << "x" << k.screen.y << " match " << k.match;
        // The canvas measures the screen divided by the scale: 1024 x 768 matched by width has
        // scale 0.8, which gives 1280 x 960 units.
        EXPECT_NEAR(c->rect().width, k.screen.x / k.scale, 1e-2f);
        EXPECT_NEAR(c->rect().height, k.screen.y / k.scale, 1e-2f);
    }
    // The screen size is still that of the last case in the table, so reordering the cases changes
    // the width expected here.
    c->scaleMode = CanvasScaleMode::ConstantPixelSize;
    c->constantScaleFactor = 2;
    EXPECT_FLOAT_EQ(c->rect().width, 360.0f);  // 720 px wide screen, two pixels per unit
}

// One placement and the rectangle it should give. Size is added to the span between the anchors,
// so a negative value means a margin when they are apart. The lambdas capture nothing, which lets
// them convert to the plain function pointer.
struct RectCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    // Expected canvas rectangle as a function of the canvas size W x H.
    UiRect (*expected)(float W, float H);
};

TEST_F(UiTest, AnchorsPivotsAndOffsetsPlaceRectanglesAtAnyAspectRatio) {
    const RectCase cases[] = {
        {"centred box",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         [](float W, float H) {
             return UiRect{W / 2 - 100, H / 2 - 50, 200, 100};
         }},
        {"top right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 50},
         [](float W, float H) {
             return UiRect{W - 110, H - 60, 100, 50};
         }},
        {"bottom left corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {20, 30},
         {64, 64},
         [](float, float) {
             return UiRect{20, 30, 64, 64};
         }},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -20},
         [](float W, float H) {
             // The anchors span the whole canvas, so -40 leaves W - 40, and the centred pivot
             // splits the margin into 20 on either side.
             return UiRect{20, 10, W - 40, H - 20};
         }},
        {"top bar",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 80},
         [](float W, float H) {
             return UiRect{0, H - 80, W, 80};
         }},
        {"quarter anchor, left pivot",
         {0.25f, 0.5f},
         {0.25f, 0.5f},
         {0, 0.5f},
         {10, 0},
         {100, 40},
         [](float W, float H) {
             return UiRect{W / 4 + 10, H / 2 - 20, 100, 40};
         }},
        {"right column stretched",
         {1, 0},
         {1, 1},
         {1, 0.5f},
         {-5, 0},
         {150, -100},
         [](float W, float H) {
             // The pivot is on the right edge, 5 in from W, so the left edge is W - 5 - 150. The
             // height is H - 100, centred, which leaves 50 below.
             return UiRect{W - 155, 50, 150, H - 100};
         }},
    };
    const Vec2 screens[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {2340, 1080}, {800, 1280}};
    Canvas* c = MakeCanvas();
    for (const Vec2& screen : screens) {
        c->SetScreenSize(screen);
        const UiRect canvas = c->rect();
        for (const RectCase& k : cases) {
            // MakeRect takes the pivot last, while RectCase holds it before position and size.
            // They are the same type, so a swap would compile.
            RectTransform* rt =
                MakeRect(k.what, c->gameObject(), k.anchorMin, k.anchorMax, k.position, k.size, k.pivot);
            const UiRect got = rt->CanvasRect(), want = k.expected(canvas.width, canvas.height);
            EXPECT_NEAR(got.x, want.x, 1e-2f) << k.what << " at " << screen.x << "x" << screen.y;
            EXPECT_NEAR(got.y, want.y, 1e-2f) << k.what << " at " << screen.x << "x" << screen.y;
            EXPECT_NEAR(got.width, want.width, 1e-2f) << k.what << " at " << screen.x << "x" << screen.y;
            EXPECT_NEAR(got.height, want.height, 1e-2f) << k.what << " at " << screen.x << "x" << screen.y;
            Destroy(rt->gameObject());
        }
        Frame();
    }
}

TEST_F(UiTest, ChildrenFollowTheirParentsScaleAndRotationAboutItsPivot) {
    Canvas* c = MakeCanvas();
    RectTransform* parent =
        MakeRect("Parent", c->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    RectTransform* child = MakeRect("Child", parent->gameObject(), {1, 1}, {1, 1}, {0, 0}, {10, 10});
    // The canvas centre is (640, 360), so the parent's top right corner is (740, 460), and the
    // child is centred on it.
    EXPECT_EQ(child->CanvasRect(), (UiRect{735, 455, 10, 10}));
    parent->transform()->SetLocalScale({2, 2, 1});
    // Scaling about the parent's pivot moves that corner from 100 to 200 units out, to (840, 560);
    // the 20 x 20 child then starts 10 before it.
    EXPECT_EQ(child->CanvasRect(), (UiRect{830, 550, 20, 20}));  // corner 200 units out, twice as big
    parent->transform()->SetLocalScale({1, 1, 1});
    parent->transform()->SetLocalEulerAngles(
        {0, 0, 90});  // counter-clockwise: the top right goes to the top left
    // The quarter turn takes the child's offset from (100, 100) to (-100, 100) about (640, 360),
    // hence (540, 460).
    const UiRect turned = child->CanvasRect();
    EXPECT_NEAR(turned.center().x, 540, 1e-3f);
    EXPECT_NEAR(turned.center().y, 460, 1e-3f);
    EXPECT_TRUE(child->ContainsCanvasPoint({540, 460}));
    EXPECT_FALSE(child->ContainsCanvasPoint({740, 460}));  // where it was before the turn
}

TEST_F(UiTest, AnObjectWithoutARectTransformFillsItsParent) {
    Canvas* c = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", c->gameObject(), {0, 0}, {0, 0}, {0, 0}, {300, 200}, {0, 0});
    GameObject* group = GameObject::Create("Group", panel->gameObject());
    RectTransform* item = MakeRect("Item", group, {1, 1}, {1, 1}, {0, 0}, {10, 10}, {1, 1});
    // The group stands in with the panel's 300 x 200 rectangle, so an item pinned to its top right
    // corner starts at 300 - 10, 200 - 10.
    EXPECT_EQ(item->CanvasRect(), (UiRect{290, 190, 10, 10}));
}

}  // namespace
}  // namespace kx
