// The driving, flight and aiming formulas of the tanks, aircraft and turrets, against worked numbers.
#include <gtest/gtest.h>

#include "vehicles/AimMath.h"
#include "vehicles/FlightModel.h"
#include "vehicles/HoverDrive.h"
#include "vehicles/TouchAim.h"

namespace kx::test {
namespace {

// Checks the driving, flight and aiming formulas as plain functions, with no world, frames or
// vehicles. Most tests walk a table of inputs and expected results and print the row's name or
// input when it fails. The tank rows share one car with round settings, built afresh for each
// call, so a result can be worked out in the head and no row affects the next. Where a formula
// keeps state between frames, such as timers, stick rates or touch smoothing, the row supplies the
// state before the step and the state expected after it.
TankCarData Car() {
    TankCarData c;
    c.maxSpeed = 20.0f;
    c.maxSpeedInverse = -10.0f;
    c.accelerationGain = 2.0f;
    c.decelerationGain = 1.0f;
    c.turnGain = 3.0f;
    c.drag = 0.5f;
    c.grip = 4.0f;
    c.mass = 100.0f;
    return c;
}

// One row: forward and sideways speed, yaw rate, the share of wheels on the ground from 0 to 1,
// and the throttle and steering axes, followed by the expected force, yaw torque and factor on the
// spin.
struct DriveCase {
    const char* what;
    float fwd, side, yawRate;
    bool spinning;
    float grounded, v, h;
    Vec3 force;
    float torque, spinScale;
};

// Each force is a speed gap times a gain times the mass of 100. Full throttle from rest gives (20
// - 0) x 2 x 100 = 4000, reverse gives -10 x 1 x 100 = -1000, drag at 5 m/s gives -5 x 0.5 x 100 =
// -250, and sliding at 2 m/s gives -2 x 4 x 100 = -800. Steering gives 1 x 3 x 100 = 300. A tiny
// throttle is not the same as none: at 0.01 there is neither pull nor drag, at 0 there is drag.
TEST(HoverDriveTest, DriveForcesMatchWorkedNumbers) {
    const DriveCase cases[] = {
        {"full throttle from rest", 0, 0, 0, false, 1, 1, 0, {0, 0, 4000}, 0, 1},
        {"throttle near top speed", 15, 0, 0, false, 1, 1, 0, {0, 0, 1000}, 0, 1},
        {"throttle pull capped at 30 m/s of difference", -20, 0, 0, false, 1, 1, 0, {0, 0, 6000}, 0, 1},
        {"half the wheels down: half the throttle", 0, 0, 0, false, 0.5f, 1, 0, {0, 0, 2000}, 0, 1},
        {"reverse from rest", 0, 0, 0, false, 1, -1, 0, {0, 0, -1000}, 0, 1},
        {"reverse fades at the reverse top speed", -10, 0, 0, false, 1, -1, 0, {0, 0, 0}, 0, 1},
        {"dead zone: neither throttle nor drag", 5, 0, 0, false, 1, 0.01f, 0, {0, 0, 0}, 0, 1},
        {"dead zone backwards too", 5, 0, 0, false, 1, -0.01f, 0, {0, 0, 0}, 0, 1},
        {"throttle at rest: drag", 5, 0, 0, false, 1, 0, 0, {0, 0, -250}, 0, 1},
        {"steering on the spot at full torque", 0, 0, 0, false, 1, 0, 1, {0, 0, 0}, 300, 1},
        {"reversing inverts the steering", -3, 0, 0, false, 1, 0, 1, {0, 0, 1.5f * 100 * 0.5f * 2}, -300, 1},
        {"steering dead zone", 0, 0, 0, false, 1, 0, 0.01f, {0, 0, 0}, 0, 1},
        {"jitter backwards at rest keeps the steering", -0.01f, 0, 0, false, 1, 0, 1, {0, 0, 0.5f}, 300, 1},
        {"spin damped, slow: both factors", 0, 0, 0.5f, true, 1, 0, 0, {0, 0, 0}, -150, 0.9f * 0.8f},
        {"spin damped at 10 m/s", 10, 0, 0.5f, true, 1, 0, 0, {0, 0, -500}, -150, 0.95f},
        {"no spin damping past 20 m/s", 25, 0, 0.5f, true, 1, 0, 0, {0, 0, -1250}, -150, 1},
        {"sideways grip", 0, 2, 0, false, 1, 0, 0, {-800, 0, 0}, 0, 1},
        {"sideways grip with one wheel in four", 0, 2, 0, false, 0.25f, 0, 0, {-200, 0, 0}, 0, 1},
    };
    for (const DriveCase& c : cases) {
        const HoverDrive::Step s =
            HoverDrive::Drive(Car(), c.fwd, c.side, c.yawRate, c.spinning, c.grounded, c.v, c.h);
        EXPECT_NEAR(s.relativeForce.x, c.force.x, 1e-3f) << c.what;
        // Driving adds no lift in any row; holding the hull up is left to SuspensionForce.
        EXPECT_NEAR(s.relativeForce.y, 0.0f, 1e-6f) << c.what;
        EXPECT_NEAR(s.relativeForce.z, c.force.z, 1e-3f) << c.what;
        EXPECT_NEAR(s.relativeYawTorque, c.torque, 1e-3f) << c.what;
        // The factor multiplies the spin that is already there. In the rows it is 0.72 at a
        // standstill, 0.95 at 10 m/s and 1 at 25 m/s, so spin is damped hardest when the tank is
        // slow.
        EXPECT_NEAR(s.angularVelocityScale, c.spinScale, 1e-5f) << c.what;
    }
}

TEST(HoverDriveTest, WithoutMassNothingMovesOrHolds) {
    TankCarData c = Car();
    c.mass = 0.0f;
    // Speed, slide, spin, throttle and steering are all non-zero here, so a zero result can only
    // come from the mass.
    const HoverDrive::Step s = HoverDrive::Drive(c, 3, 2, 0.5f, true, 1, 1, 1);
    EXPECT_EQ(s.relativeForce, Vec3(0.0f));
    EXPECT_EQ(s.relativeYawTorque, 0.0f);
    EXPECT_EQ(HoverDrive::SuspensionForce(c, 0.1f, 1.0f), 0.0f);
}

TEST(HoverDriveTest, SuspensionIsSpringPlusDamperTimesMass) {
    TankCarData c = Car();
    c.strength = 80.0f;
    c.damping = 10.0f;
    c.hoverOffset = 1.0f;
    // The second argument is the ray's length and the third the speed at which the hull sinks. The
    // spring is pressed by 1 - 0.5 = 0.5 m, so the force is (40 + 2) x 100 = 4200.
    EXPECT_FLOAT_EQ(HoverDrive::SuspensionForce(c, 0.5f, 0.2f), (80 * 0.5f + 10 * 0.2f) * 100);
    EXPECT_FLOAT_EQ(HoverDrive::SuspensionForce(c, 1.0f, 0.0f), 0.0f);      // ray just touching
    EXPECT_FLOAT_EQ(HoverDrive::SuspensionForce(c, 1.0f, -0.5f), -500.0f);  // rising: pulls down
}

// The limit has to be exceeded, not just reached: 1.99 + 0.02 passes 2 s and resets, while 1.98 +
// 0.02 does not. Being upright enough clears the timer, but fast forward flight only freezes it,
// so time already counted is kept.
TEST(HoverDriveTest, UpsideDownResetsOnlyAfterTwoSecondsOnItsRoof) {
    struct Case {
        const char* what;
        float timer, fwd, up;
        HoverDrive::Upset expect;
    };
    const Case cases[] = {
        {"on its roof, counting", 1.0f, 0, -1, {1.02f, false}},
        {"on its roof past 2 s", 1.99f, 0, -1, {0.0f, true}},
        {"just at 2 s is not past", 1.98f, 0, -1, {2.0f, false}},
        {"tipped but upright enough", 1.9f, 0, 0.3f, {0.0f, false}},
        {"flying forward fast: left alone", 1.99f, 2.0f, -1, {1.99f, false}},
    };
    for (const Case& c : cases) {
        const HoverDrive::Upset u = HoverDrive::Airborne(c.timer, c.fwd, c.up, 0.02f);
        EXPECT_NEAR(u.timer, c.expect.timer, 1e-5f) << c.what;
        EXPECT_EQ(u.reset, c.expect.reset) << c.what;
    }
}

TEST(FlightModelTest, HelicopterForcesPullEachAxisTowardsItsSpeed) {
    const FlightModel::Rotorcraft r;
    struct Case {
        const char* what;
        Vec3 lv;
        float h, v;
        bool up, down;
        Vec3 force;
    };
    const Case cases[] = {
        {"forward from a hover", {0, 0, 0}, 0, 1, false, false, {0, 0, 1.4f * 50 * 2}},
        {"forward at full speed: only damping", {0, 0, 50}, 0, 1, false, false, {0, 0, -0.9f * 50 * 2}},
        {"back from a hover", {0, 0, 0}, 0, -1, false, false, {0, 0, -1.4f * 50 * 2}},
        {"strafe left", {0, 0, 0}, -1, 0, false, false, {-1.4f * 50 * 2, 0, 0}},
        {"strafe right, half stick", {0, 0, 0}, 0.5f, 0, false, false, {1.4f * 50 * 0.5f * 2, 0, 0}},
        {"climb", {0, 0, 0}, 0, 0, true, false, {0, 1.4f * 50 * 2, 0}},
        {"descend", {0, 0, 0}, 0, 0, false, true, {0, -1.4f * 50 * 2, 0}},
        {"released: damping stops a climb", {0, 10, 0}, 0, 0, false, false, {0, -0.95f * 10 * 2, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 f = FlightModel::HelicopterForce(r, c.lv, c.h, c.v, c.up, c.down, 2.0f);
        EXPECT_NEAR(f.x, c.force.x, 1e-3f) << c.what;
        EXPECT_NEAR(f.y, c.force.y, 1e-3f) << c.what;
        EXPECT_NEAR(f.z, c.force.z, 1e-3f) << c.what;
    }
    // Held climb settles where pull equals damping: 1.4 (50 - vy) = 0.95 vy.
    float vy = 0.0f;
    // Twenty seconds in steps of 0.01 s with a mass of 1, long enough for the gap to vanish. The
    // result is 70 / 2.35 = 29.8 m/s, the climb speed the helicopter in the world is also tested
    // against.
    for (int i = 0; i < 2000; ++i)
        vy += FlightModel::HelicopterForce(r, {0, vy, 0}, 0, 0, true, false, 1).y * 0.01f;
    EXPECT_NEAR(vy, 1.4f * 50 / (1.4f + 0.95f), 0.01f);
}

// Tilt follows speed in proportion up to 50 m/s: 25 m/s gives 25 / 50 x 25 = 12.5 degrees. The
// heading of 30 passes through unchanged, and moving right rolls by a negative angle.
TEST(FlightModelTest, HelicopterTiltsWithItsSpeed) {
    const FlightModel::Rotorcraft r;
    struct Case {
        Vec3 lv;
        Vec3 euler;
    };
    const Case cases[] = {
        {{0, 0, 50}, {25, 30, 0}},   // full forward: the full 25 degrees nose down
        {{0, 0, 100}, {25, 30, 0}},  // no further
        {{0, 0, 25}, {12.5f, 30, 0}},  {{50, 0, 0}, {0, 30, -25}},  // full strafe right rolls by -25
        {{-25, 0, 0}, {0, 30, 12.5f}},
    };
    for (const Case& c : cases) {
        const Vec3 e = FlightModel::HelicopterTilt(r, c.lv, 30.0f);
        EXPECT_NEAR(e.x, c.euler.x, 1e-4f);
        EXPECT_NEAR(e.y, c.euler.y, 1e-4f);
        EXPECT_NEAR(e.z, c.euler.z, 1e-4f);
    }
}

TEST(FlightModelTest, JetSpeedsAndForces) {
    EXPECT_FLOAT_EQ(FlightModel::JetTargetSpeed(65, false, false), 65);
    EXPECT_FLOAT_EQ(FlightModel::JetTargetSpeed(65, true, false), 100);
    EXPECT_FLOAT_EQ(FlightModel::JetTargetSpeed(65, false, true), 30);
    EXPECT_FLOAT_EQ(FlightModel::JetTargetSpeed(65, true, true), 100);  // boost wins
    // Sideways and vertical drift are braked harder than the forward gap is closed: -1 x 5 x 3 =
    // -15 and -2 x 5 x 3 = -30, against (65 - 60) x 2 x 3 = 30.
    const Vec3 f = FlightModel::JetForce({1, 2, 60}, 65, 3);
    EXPECT_FLOAT_EQ(f.x, -15);
    EXPECT_FLOAT_EQ(f.y, -30);
    EXPECT_FLOAT_EQ(f.z, 30);
}

// In these rows rotX is the roll and rotY the pitch. The held flags count apart from the axis
// values: a pitch button held while its axis still reads 0 already pitches up. Pitch goes to a
// full 1 or -1 even though the axis is only at 0.4.
TEST(FlightModelTest, JetStickSetsRatesThatDecay) {
    struct Case {
        const char* what;
        FlightModel::JetRates in;
        float hor;
        bool horHeld;
        float ver;
        bool verHeld;
        FlightModel::JetRates out;
    };
    const Case cases[] = {
        {"no stick: a quarter each frame", {4, 8}, 0, false, 0, false, {1, 2}},
        {"pull up", {0, 0}, 0, false, 0.4f, true, {0, 1}},
        {"push down", {0, 0}, 0, false, -0.4f, true, {0, -1}},
        {"held button with a resting axis pitches up", {0, 0}, 0, false, 0, true, {0, 1}},
        {"stick right rolls right", {0, 0}, 0.3f, true, 0, false, {-1.5f, 0}},
        {"stick left", {0, 0}, -0.3f, true, 0, false, {1.5f, 0}},
    };
    for (const Case& c : cases) {
        const FlightModel::JetRates r = FlightModel::JetStick(c.in, c.hor, c.horHeld, c.ver, c.verHeld);
        EXPECT_FLOAT_EQ(r.rotX, c.out.rotX) << c.what;
        EXPECT_FLOAT_EQ(r.rotY, c.out.rotY) << c.what;
    }
}

TEST(AimMathTest, BarrelNeverPointsMoreThanTwentyDegreesUp) {
    struct Case {
        float x, expect;
    };
    // Angles run from 0 to 360 and up is below 360, so 350 is 10 degrees up and 10 is 10 degrees
    // down. Only values between 200 and 340 are moved, and they go to 340. Both ends stay as they
    // are.
    const Case cases[] = {{300, 340}, {339.5f, 340}, {200.5f, 340}, {340, 340},
                          {200, 200}, {350, 350},    {10, 10},      {0, 0}};
    for (const Case& c : cases) {
        const Vec3 e = AimMath::LimitBarrelElevation({c.x, 12, 3});
        EXPECT_FLOAT_EQ(e.x, c.expect) << c.x;
        EXPECT_FLOAT_EQ(e.y, 12);
        EXPECT_FLOAT_EQ(e.z, 3);
    }
}

// Only the height comes from the target; x and z are the turret's own. For the target at (0, 3, 4)
// the height is 3 / 5 = 0.6, giving (0.6, 0.6, 0.8). That is longer than 1, so callers must not
// take the result for a unit vector.
TEST(AimMathTest, ComputerBarrelHeightIsClampedAndFollowsTheTurret) {
    const Vec3 fwd{0.6f, 0.0f, 0.8f};
    struct Case {
        Vec3 target;
        float y;
    };
    const Case cases[] = {
        {{0, 100, 1}, 0.7f},    // far above: stops at 0.7
        {{0, -100, 1}, -0.3f},  // far below: stops at -0.3
        {{0, 3, 4}, 0.6f},      // within the limits: as it is
        {{0, 0, 0}, 0.0f},      // the target at the barrel: no direction, no NaN
    };
    for (const Case& c : cases) {
        const Vec3 d = AimMath::AiBarrelDirection({0, 0, 0}, c.target, fwd);
        EXPECT_FLOAT_EQ(d.x, 0.6f);
        EXPECT_FLOAT_EQ(d.z, 0.8f);
        EXPECT_NEAR(d.y, c.y, 1e-6f);
    }
}

TEST(AimMathTest, FootprintMuzzlesAndTouchTilt) {
    // The footprint runs from 8 to 12 in x and from 7 to 13 in z, with the edges themselves left
    // out.
    const Vec3 centre{10, 0, 10}, extents{2, 1, 3};
    EXPECT_TRUE(AimMath::InFootprint({11.9f, 50, 7.1f}, centre, extents));  // height does not matter
    EXPECT_FALSE(AimMath::InFootprint({12.0f, 0, 10}, centre, extents));    // edge is outside
    EXPECT_FALSE(AimMath::InFootprint({10, 0, 13.5f}, centre, extents));
    // Odd counts give muzzle 1 and even ones muzzle 0, so a rising shot count alternates between
    // the two.
    EXPECT_EQ(AimMath::MuzzleOfCount(1), 1);
    EXPECT_EQ(AimMath::MuzzleOfCount(2), 0);
    EXPECT_EQ(AimMath::MuzzleOfCount(3), 1);
    EXPECT_FLOAT_EQ(AimMath::LimitTouchTilt(55), 40);
    EXPECT_FLOAT_EQ(AimMath::LimitTouchTilt(-55), -40);
    EXPECT_FLOAT_EQ(AimMath::LimitTouchTilt(-12), -12);
}

TEST(AimMathTest, JetPilotHelpers) {
    // The factor is close to 1 for a frame of a sixtieth of a second, and is 0.2 for no time at
    // all and 10 for a whole second.
    EXPECT_NEAR(AimMath::CircleTurnFactor(1.0f / 60), 0.998f, 1e-3f);
    EXPECT_FLOAT_EQ(AimMath::CircleTurnFactor(0.0f), 0.2f);
    EXPECT_FLOAT_EQ(AimMath::CircleTurnFactor(1.0f), 10.0f);
    // From (10, 0, 0), cross(up, position) points to -z.
    EXPECT_EQ(AimMath::TargetSideOfForward({10, 0, 0}, {0, 0, 5}), 1);
    // The result is the opposite of the sign of the dot product with that -z direction. A target
    // towards -z has a positive product and gives -1. A product of 0 counts as positive, so it
    // gives -1 too.
    EXPECT_EQ(AimMath::TargetSideOfForward({10, 0, 0}, {0, 0, -5}), -1);
    EXPECT_EQ(AimMath::TargetSideOfForward({10, 0, 0}, {5, 0, 0}), -1);      // sign of 0 is +1
    EXPECT_TRUE(AimMath::TargetInSight({0, 0, 0}, {1, 0, 10}, {0, 0, 1}));   // 5.7 degrees
    EXPECT_FALSE(AimMath::TargetInSight({0, 0, 0}, {3, 0, 10}, {0, 0, 1}));  // 16.7 degrees
}

}  // namespace
}  // namespace kx::test

namespace kx {
namespace {

// One finger's step, worked by hand: the noise moves a hundredth of the way to noise x wave x r / 5,
// the raw heading takes the finger's pixels x sensitivity plus the noise, the heading used closes a
// third of its gap; the time scale scales the two smoothing steps.
TEST(TouchAimTest, AFingersStepMatchesWorkedNumbers) {
    // rotation is the smoothed heading in use, temp the raw one and noiseDelta the current noise.
    // r is the random number, passed in so that the result can be repeated.
    struct Case {
        float rotation, temp, noiseDelta;
        float movement, sensitivity, wave, timeScale;
        int r;
        float outRotation, outTemp, outNoise;
    };
    const Case cases[] = {
        // target noise 0.1 x 1 x 5 / 5 = 0.1: noise 0.001, raw 10.001, heading 10.001 / 3
        {0, 0, 0, 10, 1, 1, 1, 5, 10.001f / 3, 10.001f, 0.001f},
        // half time: half the smoothing; the finger's pixels are not scaled
        {0, 0, 0, 10, 1, 1, 0.5f, 5, 0.5f * 10.0005f / 3, 10.0005f, 0.0005f},
        // a still finger only drifts: the heading closes on the raw one (90 -> 60 + (90 - 60) / 3)
        {60, 90, 0, 0, 2, 0, 1, -10, 70, 90, 0},
        // sensitivity 2, r -10, wave 0.5: target -0.1, noise -0.001
        {0, 0, 0, -4, 2, 0.5f, 1, -10, -8.001f / 3, -8.001f, -0.001f},
    };
    for (const Case& c : cases) {
        // Step writes its results back through these three, so each row works on copies and keeps
        // its own inputs.
        float rotation = c.rotation, temp = c.temp, noise = c.noiseDelta;
        TouchAim::Step({rotation, temp, noise, 0.1f}, c.movement, c.sensitivity, c.wave, c.timeScale, c.r);
        EXPECT_NEAR(noise, c.outNoise, 1e-6f);
        // The order inside a step shows here: the raw heading already holds this step's noise (10
        // + 0.001), and the smoothed one closes on that new raw value.
        EXPECT_NEAR(temp, c.outTemp, 1e-5f);
        EXPECT_NEAR(rotation, c.outRotation, 1e-5f);
    }
    // The left quarter of the screen (in whole pixels) is not for aiming.
    EXPECT_FALSE(TouchAim::InAimingArea(319.5f, 1280));
    EXPECT_TRUE(TouchAim::InAimingArea(320, 1280));
    EXPECT_TRUE(TouchAim::InAimingArea(320, 1283));  // 1283 / 4 = 320
    // 1284 / 4 = 321, so the same 320 now falls in the stick's quarter. The boundary pixel itself
    // belongs to aiming.
    EXPECT_FALSE(TouchAim::InAimingArea(320, 1284));
}

}  // namespace
}  // namespace kx
