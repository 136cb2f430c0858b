// The coarse depth picture of big boxes: what it hides, and that it errs only towards drawing.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/OcclusionBuffer.h"

namespace kx {
namespace {

Mat4 BoxAt(Vec3 at, Vec3 size) {
    return glm::scale(glm::translate(Mat4(1.0f), at), size);
}

Bounds BoundsAt(Vec3 at, Vec3 size) {
    return {at - size * 0.5f, at + size * 0.5f};
}

class OcclusionBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        camera = GameObject::Create("Camera")->AddComponent<Camera>();  // at the origin, along +z
        buffer.Begin(camera->ProjectionMatrix(16.0f / 9.0f) * camera->ViewMatrix());
    }
    void TearDown() override { World::Reset(); }
    Camera* camera = nullptr;
    OcclusionBuffer buffer;
};

// A wall 10 m wide and high, 1 m thick, its front 9.5 m ahead.
TEST_F(OcclusionBufferTest, AWallHidesWhatStandsWhollyBehindIt) {
    buffer.AddBox(BoxAt({0, 0, 10}, {10, 10, 1}));
    EXPECT_EQ(buffer.boxes(), 1);
    struct Case {
        const char* what;
        Vec3 at, size;
        bool hidden;
    };
    const Case cases[] = {
        {"a crate straight behind", {0, 0, 20}, {1, 1, 1}, true},
        {"a crate behind, near the wall's edge in the picture", {4.4f, 0, 20}, {1, 1, 1}, true},
        {"a crate in front", {0, 0, 8}, {1, 1, 1}, false},
        {"a crate in the wall's thickness", {0, 0, 10.2f}, {0.2f, 0.2f, 0.2f}, false},
        {"a tower behind, over the wall's top", {0, 0, 20}, {1, 30, 1}, false},
        {"a crate behind, beside the wall", {15, 0, 20}, {1, 1, 1}, false},
        {"a crate behind the camera", {0, 0, -20}, {1, 1, 1}, false},
        {"a crate round the camera", {0, 0, 0}, {1, 1, 1}, false},
        {"the wall itself", {0, 0, 10}, {10, 10, 1}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(buffer.Hidden(BoundsAt(c.at, c.size)), c.hidden) << c.what;
}

// A box reaching behind the near plane has no outline to trust: it hides nothing, and a new view
// forgets the boxes of the last.
TEST_F(OcclusionBufferTest, BoxesThroughTheNearPlaneAndOldViewsHideNothing) {
    const Bounds behindTheWall = BoundsAt({0, 0, 20}, {1, 1, 1});
    // Its front face lies between the camera and the near plane: clipped away, nothing of the
    // box is drawn at all.
    buffer.AddBox(BoxAt({0, 0, 3.05f}, {20, 20, 5.9f}));
    EXPECT_EQ(buffer.boxes(), 0);
    EXPECT_FALSE(buffer.Hidden(behindTheWall));
    buffer.AddBox(BoxAt({0, 0, 10}, {10, 10, 1}));
    ASSERT_TRUE(buffer.Hidden(behindTheWall));
    buffer.Begin(camera->ProjectionMatrix(16.0f / 9.0f) * camera->ViewMatrix());
    EXPECT_FALSE(buffer.Hidden(behindTheWall));
}

// Two walls side by side with a gap between them: a pole behind the gap shows through it, even
// when the gap is narrower than a cell of the picture.
TEST_F(OcclusionBufferTest, AGapBetweenTwoWallsLetsThroughWhatStandsBehindIt) {
    for (const float gap : {2.0f, 0.1f, 0.01f}) {
        SCOPED_TRACE(gap);
        SetUp();
        const float half = 5.0f + gap * 0.5f;
        buffer.AddBox(BoxAt({-half, 0, 10}, {10, 10, 1}));
        buffer.AddBox(BoxAt({half, 0, 10}, {10, 10, 1}));
        EXPECT_FALSE(buffer.Hidden(BoundsAt({0, 0, 30}, {0.001f, 1, 0.001f}))) << "the pole in the gap";
        EXPECT_TRUE(buffer.Hidden(BoundsAt({-8, 0, 30}, {1, 1, 1}))) << "a crate behind the left wall";
    }
}

// A turned box covers its outline, not its bounding rectangle.
TEST_F(OcclusionBufferTest, ATurnedBoxCoversItsOutlineNotItsRectangle) {
    const Mat4 turned =
        glm::rotate(glm::translate(Mat4(1.0f), Vec3(0, 0, 20)), glm::radians(45.0f), Math::Forward);
    buffer.AddBox(glm::scale(turned, Vec3(8, 8, 1)));  // a diamond in the picture
    EXPECT_TRUE(buffer.Hidden(BoundsAt({0, 0, 40}, {1, 1, 1})));
    // Seen at the diamond's depth, this crate sits at (4, 4): inside its rectangle, outside it.
    EXPECT_FALSE(buffer.Hidden(BoundsAt({8.1f, 8.1f, 40}, {1, 1, 1}))) << "in the corner the diamond leaves";
}

}  // namespace
}  // namespace kx
