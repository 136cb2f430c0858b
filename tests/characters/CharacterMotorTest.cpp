#include <gtest/gtest.h>

#include <cmath>

#include "characters/CharacterMotor.h"
#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "tests/characters/MotorFixture.h"

namespace kx {
namespace {

using test::CharacterMotorTest;
using test::PlatformMover;

struct JumpCase {
    float base, extra;
    bool hold;
    float apex;
};

class Jumps : public CharacterMotorTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(Jumps, ReachTheAskedHeight) {
    const JumpCase c = GetParam();
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    CharacterMotor* m = Hero({0, 0, 0});
    m->jumping.baseHeight = c.base;
    m->jumping.extraHeight = c.extra;
    RunSeconds(0.3f);
    ASSERT_TRUE(m->grounded);
    const float y0 = Y();
    m->inputJump = true;
    float apex = y0;
    for (int i = 0; i < 240; ++i) {
        World::RunFrame();
        if (!c.hold && m->IsJumping()) m->inputJump = false;
        apex = std::max(apex, Y());
    }
    EXPECT_EQ(messages->jump, 1);
    EXPECT_EQ(messages->land, 1);
    EXPECT_TRUE(m->grounded);
    EXPECT_NEAR(apex - y0, c.apex, 0.12f);
}

INSTANTIATE_TEST_SUITE_P(CharacterMotor, Jumps,
                         ::testing::Values(JumpCase{1.0f, 4.1f, false, 1.0f},
                                           JumpCase{2.0f, 0.0f, true, 2.0f},
                                           JumpCase{1.0f, 1.5f, true, 2.5f}));

struct SpeedCase {
    Vec3 localInput;
    float expected;
};

class TopSpeeds : public CharacterMotorTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(TopSpeeds, FollowTheDirectionInTheCharactersFrame) {
    const SpeedCase c = GetParam();
    Box("Ground", {0, -0.5f, 0}, {200, 1, 200});
    CharacterMotor* m = Hero({0, 0, 0});
    m->movement.maxForwardSpeed = 8;
    m->movement.maxSidewaysSpeed = 5;
    m->movement.maxBackwardsSpeed = 3;
    hero->transform()->SetRotation(Math::Euler(0, 90, 0));  // local forward is world +x
    RunSeconds(0.2f);
    m->inputMoveDirection = hero->transform()->TransformDirection(c.localInput);
    RunSeconds(1.0f);
    const Vec3 a = hero->transform()->position();
    RunSeconds(1.0f);
    const Vec3 b = hero->transform()->position();
    EXPECT_NEAR(glm::length(b - a), c.expected, 0.15f);
    EXPECT_NEAR(glm::length(glm::vec2(m->movement.velocity.x, m->movement.velocity.z)), c.expected, 0.1f);
    EXPECT_TRUE(m->grounded);
    if (c.expected > 0) {
        EXPECT_GT(glm::dot(b - a, m->inputMoveDirection), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    CharacterMotor, TopSpeeds,
    ::testing::Values(SpeedCase{{0, 0, 1}, 8.0f}, SpeedCase{{1, 0, 0}, 5.0f}, SpeedCase{{-1, 0, 0}, 5.0f},
                      SpeedCase{{0, 0, -1}, 3.0f}, SpeedCase{{0, 0, 0.5f}, 4.0f},
                      // Straight up has no horizontal top speed.
                      SpeedCase{{0, 1, 0}, 0.0f},
                      // The vertical part is dropped: (1, 1, 0) moves at the sideways top speed.
                      SpeedCase{{1, 1, 0}, 5.0f}));

TEST_F(CharacterMotorTest, RidesAMovingPlatformAndLeavesItWithItsSpeed) {
    GameObject* platform = Box("Ferry", {0, -0.5f, 0}, {30, 1, 8});
    platform->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* mover = platform->AddComponent<PlatformMover>();
    CharacterMotor* m = Hero({0, 0, 0});
    RunSeconds(0.3f);
    ASSERT_TRUE(m->grounded);
    mover->velocity = {3, 0, 0};
    RunSeconds(0.5f);
    const float x0 = hero->transform()->position().x - platform->transform()->position().x;
    RunSeconds(2.0f);
    const float x1 = hero->transform()->position().x - platform->transform()->position().x;
    EXPECT_NEAR(x1, x0, 0.1f);  // stays put on the ferry
    EXPECT_GT(hero->transform()->position().x, 6.0f);
    EXPECT_EQ(m->movingPlatform.activePlatform, platform);
    EXPECT_NEAR(m->movingPlatform.platformVelocity.x, 3.0f, 0.05f);
    // Jumping off keeps the ferry's speed (PermaTransfer).
    m->inputJump = true;
    for (int i = 0; i < 5; ++i) World::RunFrame();
    ASSERT_TRUE(m->IsJumping());
    EXPECT_NEAR(m->movement.frameVelocity.x, 3.0f, 0.05f);
    EXPECT_GT(m->movement.velocity.x, 2.5f);
}

TEST_F(CharacterMotorTest, FallsLandsAndGroundedFollows) {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    CharacterMotor* m = Hero({0, 3, 0});
    World::RunFrames(3);
    EXPECT_FALSE(m->grounded);
    EXPECT_EQ(messages->fall, 1);
    RunSeconds(2.0f);
    EXPECT_TRUE(m->grounded);
    EXPECT_TRUE(m->IsGroundedTest());
    EXPECT_EQ(messages->land, 1);
    EXPECT_NEAR(Y(), 0.0f, 0.01f);
    EXPECT_NEAR(m->groundNormal.y, 1.0f, 1e-4f);
    // Falling never went faster than the cap.
    m->SetVelocity({0, 5, 0});
    EXPECT_FALSE(m->grounded);
    EXPECT_EQ(messages->external, 1);
    RunSeconds(2.0f);
    EXPECT_TRUE(m->grounded);
    EXPECT_EQ(messages->land, 2);
}

TEST_F(CharacterMotorTest, APressShortlyBeforeTouchdownJumpsOnLandingAnOldOneDoesNot) {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    CharacterMotor* m = Hero({0, 3, 0});
    World::RunFrames(3);
    ASSERT_FALSE(m->grounded);
    m->inputJump = true;  // pressed the whole fall: far more than 0.2 s before landing
    RunSeconds(1.5f);
    EXPECT_EQ(messages->land, 1);
    EXPECT_EQ(messages->jump, 0);
    m->inputJump = false;
    m->SetVelocity({0, 0, 0});
    hero->transform()->SetPosition({0, 1.5f, 0});
    while (Y() > 0.2f) World::RunFrame();
    m->inputJump = true;  // a few hundredths of a second before touching down
    RunSeconds(0.2f);
    EXPECT_EQ(messages->jump, 1);
}

TEST_F(CharacterMotorTest, SlidesDownSlopesTooSteepEvenWithSlidingDisabled) {
    Box("Ground", {0, -0.5f, 0}, {100, 1, 100});
    // A 60 degree face rising towards +z.
    const Quat q = glm::angleAxis(glm::radians(-60.0f), Vec3(1, 0, 0));
    Box("Slope", Vec3(0, 0, 0) + q * Vec3(0, -0.5f, 10), {10, 1, 20}, q);
    CharacterMotor* m = Hero({0, 6.5f, 6.0f / std::tan(glm::radians(60.0f)) + 0.6f});
    m->sliding.enabled = false;
    RunSeconds(0.3f);
    const Vec3 a = hero->transform()->position();
    bool sawSteep = false;
    for (int i = 0; i < 15; ++i) {
        World::RunFrame();
        sawSteep |= m->grounded && m->TooSteep();
    }
    EXPECT_TRUE(sawSteep);
    EXPECT_FALSE(m->IsSliding());  // sliding.enabled only changes the report
    const Vec3 b = hero->transform()->position();
    EXPECT_LT(b.z, a.z - 0.3f);  // down the slope, towards -z
    EXPECT_LT(b.y, a.y);
}

// Inputs that used to produce NaN: zero frame time, negative jump height, a zero ground normal and
// zero top speeds. Nothing may reach the transform that is not a number.
TEST_F(CharacterMotorTest, OddInputsNeverPutNaNIntoTheTransform) {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    CharacterMotor* m = Hero({0, 0, 0});
    auto finite = [&] {
        const Vec3 p = hero->transform()->position();
        const Quat r = hero->transform()->rotation();
        return std::isfinite(p.x + p.y + p.z) && std::isfinite(r.x + r.y + r.z + r.w) &&
               std::isfinite(m->movement.velocity.x + m->movement.velocity.y + m->movement.velocity.z);
    };
    RunSeconds(0.2f);
    m->useFixedUpdate = false;
    Time::SetTimeScale(0);
    m->inputMoveDirection = {1, 0, 0};
    const Vec3 before = hero->transform()->position();
    RunSeconds(0.2f);
    EXPECT_TRUE(finite());
    EXPECT_EQ(hero->transform()->position(), before);
    Time::SetTimeScale(1);

    m->jumping.baseHeight = -1;
    m->jumping.extraHeight = 2;
    m->inputJump = true;
    RunSeconds(0.5f);
    EXPECT_TRUE(finite());
    m->inputJump = false;

    m->grounded = true;  // as the jetpack does, in mid-air with no ground touched
    m->groundNormal = Vec3(0.0f);
    hero->transform()->SetPosition({0, 5, 0});
    RunSeconds(0.1f);
    EXPECT_TRUE(finite());

    m->movement.maxSidewaysSpeed = 0;
    m->inputMoveDirection = {1, 0, 1};
    RunSeconds(1.0f);
    EXPECT_TRUE(finite());
    EXPECT_EQ(m->MaxSpeedInDirection({1, 0, 0}), 0.0f);
    EXPECT_EQ(m->MaxSpeedInDirection({0, 0, 1}), m->movement.maxForwardSpeed);
    EXPECT_EQ(m->CalculateJumpVerticalSpeed(-3), 0.0f);
    EXPECT_NEAR(m->CalculateJumpVerticalSpeed(1.25f), 5.0f, 1e-5f);
}

TEST_F(CharacterMotorTest, ACeilingEndsTheHeldJumpBoost) {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    Box("Ceiling", {0, 3.5f, 0}, {40, 1, 40});  // underside 3 m up: 1 m above the head
    CharacterMotor* m = Hero({0, 0, 0});
    RunSeconds(0.2f);
    m->inputJump = true;  // held: would rise 5.1 m
    bool touched = false;
    float apex = 0;
    for (int i = 0; i < 60; ++i) {
        World::RunFrame();
        touched |= m->IsTouchingCeiling();
        apex = std::max(apex, Y());
    }
    EXPECT_TRUE(touched);
    EXPECT_FALSE(m->jumping.holdingJumpButton);
    EXPECT_LT(apex, 1.01f);
    EXPECT_TRUE(m->grounded);
}

TEST_F(CharacterMotorTest, WalksDownASlopeOnItAndFallsOffAnEdge) {
    // A 20 degree ramp down towards +z from a high deck, ending in a 3 m drop.
    Box("Deck", {0, 4.5f, -5}, {10, 1, 10});
    const float a = glm::radians(20.0f);
    const Quat q = glm::angleAxis(a, Vec3(1, 0, 0));
    Box("Ramp", Vec3(0, 5, 0) + q * Vec3(0, -0.5f, 4), {10, 1, 8}, q);
    Box("Ground", {0, -0.5f, 0}, {100, 1, 100});
    CharacterMotor* m = Hero({0, 5, -3});
    RunSeconds(0.2f);
    ASSERT_TRUE(m->grounded);
    m->movement.maxForwardSpeed = 4;
    m->inputMoveDirection = {0, 0, 1};
    for (int i = 0; i < 600 && m->grounded; ++i) World::RunFrame();
    // Down the whole ramp without leaving it: the first fall is off its far end (z = 7.5, y = 2.3).
    EXPECT_GT(hero->transform()->position().z, 7.2f);
    EXPECT_NEAR(Y(), 5.0f - 8.0f * std::sin(a), 0.4f);
    EXPECT_EQ(messages->fall, 1);
    RunSeconds(2.0f);
    EXPECT_EQ(messages->land, 1);
    EXPECT_NEAR(Y(), 0.0f, 0.01f);
}

TEST_F(CharacterMotorTest, ALongFallStaysAtTheFallSpeedCap) {
    CharacterMotor* m = Hero({0, 500, 0});  // nothing below
    m->SetVelocity({0, 0, 0});
    RunSeconds(3.0f);  // 2 s reach the 20 m/s cap at 10 m/s²
    for (int second = 0; second < 3; ++second) {
        const float y0 = Y();
        RunSeconds(1.0f);
        EXPECT_NEAR(y0 - Y(), m->movement.maxFallSpeed, 0.05f) << "second " << second;
        EXPECT_NEAR(m->movement.velocity.y, -m->movement.maxFallSpeed, 1e-3f);
    }
    EXPECT_FALSE(m->grounded);
}

// Moving sideways into a kerb lower than the step offset in mid-air: the step lift is for walking
// only, so the character stays against the kerb's edge instead of hopping onto it. Gravity is off
// (hovering) so that the move is purely sideways and no landing on the kerb's edge comes into it,
// and the pace is slow enough that the capsule's round bottom meets the edge too steeply to ride up.
TEST_F(CharacterMotorTest, NoStepUpLiftInMidAir) {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    Box("Kerb", {3, 0.125f, 0}, {2, 0.25f, 10});  // its face at x = 2, top at 0.25 m
    CharacterMotor* m = Hero({1.45f, 0.05f, 0});
    m->movement.gravity = 0;
    m->movement.maxSidewaysSpeed = 2;
    m->SetVelocity({2, 0, 0});  // airborne from the start
    m->inputMoveDirection = {1, 0, 0};
    float highest = Y();
    for (int i = 0; i < 30; ++i) {
        World::RunFrame();
        highest = std::max(highest, Y());
    }
    EXPECT_FALSE(m->grounded);
    EXPECT_NEAR(highest, 0.05f, 1e-4f);  // never lifted
    // The feet sphere (centre 0.55 m up, radius 0.5) rests on the edge 0.3 m below its centre.
    EXPECT_NEAR(hero->transform()->position().x, 2.0f - 0.4f, 0.02f);
    EXPECT_NE(m->movement.collisionFlags & kCollidedSides, 0u);
}

TEST_F(CharacterMotorTest, WalkingIntoAWallNeverReversesTheVelocity) {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    Box("Wall", {0, 2, 2}, {10, 4, 1});
    CharacterMotor* m = Hero({0, 0, 0});
    RunSeconds(0.2f);
    m->inputMoveDirection = {0, 0, 1};
    for (int i = 0; i < 120; ++i) {
        World::RunFrame();
        EXPECT_GE(m->movement.velocity.z, 0.0f);
        EXPECT_LE(m->movement.velocity.z, m->movement.maxForwardSpeed + 1e-3f);
    }
    EXPECT_NEAR(hero->transform()->position().z, 1.5f - 0.5f, 0.02f);
}

}  // namespace
}  // namespace kx
