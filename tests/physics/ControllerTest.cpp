/*
 * Drives a character controller through a bare PhysicsWorld, without game objects, and checks
 * where it ends up and what it reports touching. ControllerWorld builds the floor and the
 * controller, and its Walk turns a wanted velocity into one MoveController call per fixed step,
 * choosing the vertical part from the grounded state left by the move before. Tests therefore walk
 * a few steps on the spot first, so that the controller is grounded before the part being
 * measured. Trigger notices come from Step rather than from the move, so the trigger test calls it
 * after each walk step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Layers.h"
#include "platform/physics/PhysicsWorld.h"

namespace kx {
namespace {

constexpr float kDt = 0.02f;

ShapeDesc Box(glm::vec3 size) {
    ShapeDesc s;
    s.type = ShapeType::Box;
    s.size = size;
    return s;
}
// The glm constructor takes w first, so the default rotation is the identity.
Pose At(glm::vec3 p, glm::quat q = glm::quat(1, 0, 0, 0)) {
    return {p, q};
}

// A floor with its top at y = 0, and a controller standing on it at the origin.
struct ControllerWorld {
    PhysicsWorld w;
    ColliderId floor;
    ColliderId ctrl;
    ControllerDesc desc;
    std::vector<ControllerHitInfo> hits;

    explicit ControllerWorld(glm::vec3 start = {0, 0, 0}, float stepOffset = 0.4f) {
        // One metre thick and centred at -0.5, which puts the top face at y = 0.
        floor = w.CreateCollider(Box({200, 1, 200}), At({0, -0.5f, 0}), glm::vec3(1), 0, false);
        // With a height of 2, a centre one metre up puts the capsule's bottom at the pose itself,
        // so Pos().y reads as the height of the feet.
        desc.center = {0, 1, 0};
        desc.height = 2;
        desc.radius = 0.5f;
        desc.slopeLimit = 45;
        desc.stepOffset = stepOffset;
        ctrl = w.CreateController(desc, At(start), 10);
    }
    // Walks like the motor: horizontal velocity, pushed down by max(step offset, horizontal step)
    // when grounded, falling under gravity otherwise.
    void Walk(glm::vec3 velocity, int steps) {
        // Falling speed is not carried between calls: a Walk that begins in the air starts falling
        // from rest.
        float vy = 0;
        for (int i = 0; i < steps; ++i) {
            glm::vec3 d = velocity * kDt;
            if (w.ControllerGrounded(ctrl)) {
                vy = 0;
                // The push keeps the feet on ground that drops away during the step. At 4 m/s a
                // step covers 0.08 m, so the 0.4 m step offset is the larger.
                d.y = -std::max(desc.stepOffset, glm::length(glm::vec3(d.x, 0, d.z)));
            } else {
                vy = std::max(vy - 10.0f * kDt, -20.0f);
                d.y = vy * kDt;
            }
            // Cleared before each move, so after Walk the list holds the hits of the last move
            // only.
            hits.clear();
            w.MoveController(ctrl, d, kDt, &hits);
        }
    }
    glm::vec3 Pos() const { return w.ControllerPosition(ctrl); }
};

struct RampCase {
    float degrees;
    bool climbs;
};

class Ramps : public ::testing::TestWithParam<RampCase> {};

TEST_P(Ramps, WalksUpOnlySlopesWithinTheLimit) {
    const RampCase c = GetParam();
    ControllerWorld t;
    // A long slab tilted about x; its lower edge rests on the floor at z = 2.
    const float a = glm::radians(c.degrees);
    const float len = 20, thick = 0.5f;
    const glm::quat q = glm::angleAxis(-a, glm::vec3(1, 0, 0));
    // The offset runs from the top face's lower edge to the slab's centre and is turned with the
    // slab, so that edge lands at y = 0, z = 2 for any angle.
    const glm::vec3 centre = glm::vec3(0, 0, 2) + q * glm::vec3(0, -thick * 0.5f, len * 0.5f);
    t.w.CreateCollider(Box({6, thick, len}), At(centre, q), glm::vec3(1), 0, false);
    t.Walk({0, 0, 0}, 5);
    ASSERT_TRUE(t.w.ControllerGrounded(t.ctrl));
    t.Walk({0, 0, 4}, 100);  // 8 m of wanted walk
    if (c.climbs) {
        EXPECT_GT(t.Pos().y, 2.0f);
        // The surface climbs tan(a) per metre past z = 2. The round bottom touches a slope beside
        // its lowest point, so the feet ride slightly above that line, about 0.08 m at 30 degrees.
        EXPECT_NEAR(t.Pos().y, (t.Pos().z - 2.0f) * std::tan(a), 0.35f);  // stays on the surface
    } else {
        EXPECT_LT(t.Pos().y, 0.35f);
        EXPECT_LT(t.Pos().z, 2.3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Controller, Ramps, ::testing::Values(RampCase{30, true}, RampCase{60, false}));

struct StepCase {
    float height;
    bool climbs;
};

class Steps : public ::testing::TestWithParam<StepCase> {};

TEST_P(Steps, ClimbsOnlyStepsUpToTheStepOffset) {
    const StepCase c = GetParam();
    ControllerWorld t({0, 0, 0}, 0.4f);
    // Ten metres deep around z = 6.5, so the front face stands at z = 1.5 and the top is at the
    // step's height.
    t.w.CreateCollider(Box({6, c.height, 10}), At({0, c.height * 0.5f, 6.5f}), glm::vec3(1), 0, false);
    t.Walk({0, 0, 0}, 3);
    t.Walk({0, 0, 4}, 60);
    if (c.climbs) {
        EXPECT_NEAR(t.Pos().y, c.height, 0.02f);
        EXPECT_GT(t.Pos().z, 3.0f);
    } else {
        EXPECT_NEAR(t.Pos().y, 0.0f, 0.02f);
        // Blocked, the axis stops one radius short of the face: 1.5 - 0.5 = 1.0.
        EXPECT_NEAR(t.Pos().z, 1.5f - t.desc.radius, 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(Controller, Steps, ::testing::Values(StepCase{0.3f, true}, StepCase{0.5f, false}));

TEST(Controller, SlidesAlongAWallHitAtFortyFiveDegrees) {
    ControllerWorld t;
    const ColliderId wall = t.w.CreateCollider(Box({1, 4, 100}), At({3.5f, 2, 0}), glm::vec3(1), 0, false);
    t.Walk({0, 0, 0}, 3);
    const float speed = 4;
    // Each axis gets 4 / sqrt(2), about 2.83 m/s. Over 2 s that would be 5.66 m in x, far past the
    // wall face at x = 3.
    t.Walk(glm::vec3(1, 0, 1) * (speed / std::sqrt(2.0f)), 100);
    EXPECT_NEAR(t.Pos().x, 3.0f - t.desc.radius, 0.02f);
    // Along the wall it keeps the wanted component of its velocity.
    EXPECT_NEAR(t.Pos().z, 2.0f * speed / std::sqrt(2.0f), 0.15f);
    uint32_t flags = t.w.ControllerFlags(t.ctrl);
    EXPECT_TRUE(flags & kCollidedSides);
    EXPECT_TRUE(flags & kCollidedBelow);
    bool sawWall = false;
    // These are the hits of the final move, so the wall has to be touched still at the end of the
    // slide.
    for (const auto& h : t.hits)
        if (h.collider == wall) {
            sawWall = true;
            EXPECT_NEAR(h.normal.x, -1.0f, 1e-3f);
            EXPECT_NEAR(h.point.x, 3.0f, 1e-3f);
        }
    EXPECT_TRUE(sawWall);
}

TEST(Controller, ReportsAboveUnderACeiling) {
    ControllerWorld t;
    t.w.CreateCollider(Box({10, 1, 10}), At({0, 2.8f, 0}), glm::vec3(1), 0, false);  // underside at 2.3
    t.Walk({0, 0, 0}, 3);
    // The top of the capsule is at 2 and the ceiling at 2.3, so only 0.3 m of the wanted 0.5 m is
    // free.
    const uint32_t flags = t.w.MoveController(t.ctrl, {0, 0.5f, 0}, kDt, nullptr);
    EXPECT_TRUE(flags & kCollidedAbove);
    EXPECT_FALSE(flags & kCollidedBelow);
    EXPECT_NEAR(t.Pos().y, 0.3f, 0.01f);
    // Velocity comes from the distance really moved: 0.3 / 0.02 = 15 m/s, not the 25 m/s asked
    // for.
    EXPECT_NEAR(t.w.ControllerVelocity(t.ctrl).y, 0.3f / kDt, 0.5f);
}

TEST(Controller, StaysGroundedOnFlatGroundOverManyFramesWithoutDrift) {
    // Starts 0.3 m up, so the first steps fall and land before the resting height is taken.
    ControllerWorld t({0, 0.3f, 0});
    t.Walk({0, 0, 0}, 20);
    const float y = t.Pos().y;
    EXPECT_NEAR(y, 0.0f, 0.01f);
    for (int i = 0; i < 500; ++i) {
        t.Walk({0, 0, 0}, 1);
        ASSERT_TRUE(t.w.ControllerGrounded(t.ctrl)) << "frame " << i;
        ASSERT_FALSE(t.hits.empty());
        EXPECT_EQ(t.hits[0].collider, t.floor);
        EXPECT_NEAR(t.hits[0].normal.y, 1.0f, 1e-4f);
        EXPECT_LT(t.hits[0].moveDirection.y, 0.0f);
    }
    EXPECT_NEAR(t.Pos().y, y, 1e-3f);
    EXPECT_NEAR(t.Pos().x, 0.0f, 1e-4f);
    EXPECT_NEAR(t.Pos().z, 0.0f, 1e-4f);
}

TEST(Controller, EntersAndLeavesATriggerOnce) {
    ControllerWorld t;
    const ColliderId trig = t.w.CreateCollider(Box({2, 2, 2}), At({0, 1, 4}), glm::vec3(1), 0, true);
    int enter = 0, exit = 0, stay = 0;
    // 100 steps of 0.1 m cover 10 m, right through the trigger at z 3 to 5.
    for (int i = 0; i < 100; ++i) {
        t.Walk({0, 0, 5}, 1);
        t.w.Step(kDt);
        for (const auto& n : t.w.Notices()) {
            // Notices name a receiver in self, and those meant for other colliders are skipped.
            if (n.self != t.ctrl) continue;
            EXPECT_EQ(n.other, trig);
            enter += n.phase == NoticePhase::Enter;
            exit += n.phase == NoticePhase::Exit;
            stay += n.phase == NoticePhase::Stay;
        }
    }
    EXPECT_EQ(enter, 1);
    EXPECT_EQ(exit, 1);
    EXPECT_GT(stay, 3);
}

TEST(Controller, IsACollidersOnItsLayerAndBlocksOtherControllers) {
    ControllerWorld t;
    RaycastHitInfo h;
    ASSERT_TRUE(t.w.Raycast({-5, 1, 0}, {1, 0, 0}, 10, 1u << 10, &h));
    EXPECT_EQ(h.collider, t.ctrl);
    // From x = -5 to the capsule's side at x = -0.5.
    EXPECT_NEAR(h.distance, 4.5f, 1e-4f);
    EXPECT_FALSE(t.w.Raycast({-5, 1, 0}, {1, 0, 0}, 10, 1u << 11));
    // A ray starting inside the capsule does not report it.
    EXPECT_FALSE(t.w.Raycast({0, 1, 0}, {1, 0, 0}, 10, 1u << 10));

    const ColliderId other = t.w.CreateController(t.desc, At({0, 0, 3}), 11);
    t.Walk({0, 0, 0}, 3);
    t.Walk({0, 0, 4}, 50);
    // Two equal capsules touch when their axes are two radii apart, so the walker stops at z = 2.
    EXPECT_NEAR(t.Pos().z, 3.0f - 2 * t.desc.radius, 0.02f);
    EXPECT_NEAR(t.w.ControllerPosition(other).z, 3.0f, 1e-6f);
}

TEST(Controller, BadInputNeverMovesItToNaN) {
    ControllerWorld t;
    t.Walk({0, 0, 0}, 3);
    t.w.MoveController(t.ctrl, {NAN, 0, 1}, kDt, nullptr);
    t.w.MoveController(t.ctrl, {0, -1, 0}, 0.0f, nullptr);
    const glm::vec3 p = t.Pos();
    // A NaN or infinity in one component makes the sum non-finite, so one check covers the three.
    EXPECT_TRUE(std::isfinite(p.x + p.y + p.z));
    // The last move had a zero time step, which must give zero velocity instead of a division by
    // zero.
    EXPECT_EQ(t.w.ControllerVelocity(t.ctrl), glm::vec3(0.0f));
}

}  // namespace
}  // namespace kx
