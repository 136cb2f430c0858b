/*
 * Checks that a motor's settings can be written in a scene template. One JSON hero is parsed and
 * instantiated, and his motor is then read back field by field, through the nested groups for
 * movement, jumping, platforms and sliding. At the end the field tables themselves are asked for
 * names that must not be bindable. No frame is run, so the values are seen as they were bound.
 */
#include <gtest/gtest.h>

#include "characters/CharacterMotor.h"
#include "platform/Physics.h"
#include "platform/SceneData.h"
#include "tests/platform/WorldFixture.h"

namespace kx {
namespace {

class CharacterMotorFields : public test::WorldTest {
protected:
    void SetUp() override {
        test::WorldTest::SetUp();
        // Physics is reached through static calls and outlives a single test, so it is reset
        // before and after each one.
        Physics::Reset();
    }
    void TearDown() override {
        test::WorldTest::TearDown();
        Physics::Reset();
    }
};

// Every tunable of the motor binds from a template, each to a value unlike its default.
TEST_F(CharacterMotorFields, EveryTunableBindsFromATemplate) {
    // A new tunable needs a key here and a check below; a value equal to its default would pass
    // even if it were never bound.
    const auto doc = SceneData::Parse(R"({"objects": [{"name": "Hero", "components": [
        {"type": "CharacterController"},
        {"type": "CharacterMotor", "canControl": false, "useFixedUpdate": false,
         "movement": {"maxForwardSpeed": 11, "maxSidewaysSpeed": 12, "maxBackwardsSpeed": 13,
                      "slopeSpeedMultiplier": [{"time": 0, "value": 1}, {"time": 60, "value": 0.5}],
                      "maxGroundAcceleration": 31, "maxAirAcceleration": 21, "gravity": 9, "maxFallSpeed": 25},
         "jumping": {"enabled": false, "baseHeight": 1.5, "extraHeight": 2, "perpAmount": 0.1,
                     "steepPerpAmount": 0.6},
         "movingPlatform": {"enabled": false, "movementTransfer": "PermaLocked"},
         "sliding": {"enabled": false, "slidingSpeed": 12, "sidewaysControl": 0.5, "speedControl": 0.3}}
    ]}]})",
                                      "Prefabs/Hero.json");
    const auto roots = SceneData::Instantiate(*doc);
    const CharacterMotor& m = *roots[0]->GetComponent<CharacterMotor>();
    EXPECT_FALSE(m.canControl);
    EXPECT_FALSE(m.useFixedUpdate);
    EXPECT_EQ(m.movement.maxForwardSpeed, 11);
    EXPECT_EQ(m.movement.maxSidewaysSpeed, 12);
    EXPECT_EQ(m.movement.maxBackwardsSpeed, 13);
    // An assertion, because the evaluation below means nothing unless both keys arrived.
    ASSERT_EQ(m.movement.slopeSpeedMultiplier.keys().size(), 2u);
    // 30 lies halfway between the keys at 0 and 60, so the result is the mean of 1 and 0.5.
    EXPECT_FLOAT_EQ(m.movement.slopeSpeedMultiplier.Evaluate(30), 0.75f);
    EXPECT_EQ(m.movement.maxGroundAcceleration, 31);
    EXPECT_EQ(m.movement.maxAirAcceleration, 21);
    EXPECT_EQ(m.movement.gravity, 9);
    EXPECT_EQ(m.movement.maxFallSpeed, 25);
    EXPECT_FALSE(m.jumping.enabled);
    EXPECT_EQ(m.jumping.baseHeight, 1.5f);
    EXPECT_EQ(m.jumping.extraHeight, 2);
    EXPECT_EQ(m.jumping.perpAmount, 0.1f);
    EXPECT_EQ(m.jumping.steepPerpAmount, 0.6f);
    EXPECT_FALSE(m.movingPlatform.enabled);
    // The enum is written in the template by its name.
    EXPECT_EQ(m.movingPlatform.movementTransfer, MovementTransferOnJump::PermaLocked);
    EXPECT_FALSE(m.sliding.enabled);
    EXPECT_EQ(m.sliding.slidingSpeed, 12);
    EXPECT_EQ(m.sliding.sidewaysControl, 0.5f);
    EXPECT_EQ(m.sliding.speedControl, 0.3f);
    // State of the movement in progress is no key.
    EXPECT_EQ(FieldsOf<CharacterMotorMovement>::Table().Find("velocity"), nullptr);
    // This looks in the jumping group's own table; the motor's "jumping" key, which holds the
    // whole group, is a different one.
    EXPECT_EQ(FieldsOf<CharacterMotorJumping>::Table().Find("jumping"), nullptr);
}

}  // namespace
}  // namespace kx
