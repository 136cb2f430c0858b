#pragma once
// The tanks' driving model: each wheel is a ray that pushes the hull up like a spring with a
// damper, and throttle, steering, grip and drag are forces on one body scaled by the share of
// wheels on the ground. The formulas are pure so the tests can check them against numbers.
#include <string>

#include "platform/Fields.h"
#include "platform/Math.h"

namespace kx {

// The driving record of a tank ("CarSettings" entry named by the vehicle's typeSetting).
struct TankCarData {
    float maxSpeed = 0.0f;          // m/s, top forward speed
    float maxSpeedInverse = 0.0f;   // m/s, top reverse speed: -0.5 x maxSpeed at set-up
    float accelerationGain = 0.0f;  // throttle force factor
    float decelerationGain = 0.0f;  // brake / reverse force factor
    float turnGain = 0.0f;          // yaw torque factor
    float drag = 0.0f;              // rolling resistance with the throttle at rest
    float grip = 0.0f;              // sideways grip
    float strength = 80.0f;         // suspension spring factor
    float damping = 0.0f;           // suspension damper factor
    float hoverOffset = 0.08f;      // m, suspension ray length; the first wheel's radius is added
    // Force scale of the whole model, from this entry (the body's mass comes from "Vehicles"): an
    // entry without it gives a tank that neither drives nor holds itself up.
    float mass = 0.0f;
    float maxWheelTurn = 45.0f;  // not read by tanks
    float currentSpeed = 0.0f;   // m/s forward, refreshed every frame
    float currentSpeedPerc = 0.0f;
    std::string soundSet;  // not read by tanks
};
KX_FIELDS(TankCarData, maxSpeed, accelerationGain, decelerationGain, turnGain, drag, grip, strength, damping,
          hoverOffset, mass, maxWheelTurn, currentSpeed, currentSpeedPerc, soundSet);
using MammothTankCarData = TankCarData;

namespace HoverDrive {

// m/s backwards from which the steering counts as reversing.
inline constexpr float kReverseSpeed = 0.05f;

// The spring and damper of one wheel whose ray hit at distance d: the force along the hull's up
// axis (negative pulls down). pointVelocityDown = dot(body velocity at the wheel, hull down).
float SuspensionForce(const TankCarData& car, float d, float pointVelocityDown);

// What the drive adds in one physics step, in the hull's frame.
struct Step {
    Vec3 relativeForce{0.0f};  // x sideways grip, z throttle / brake / drag
    float relativeYawTorque = 0.0f;
    float angularVelocityScale = 1.0f;  // the spin damping below 20 m/s
};
// fwd, side: velocity along the hull's forward and right axes; yawRate: angular velocity about the
// hull's up axis, spinning: the angular velocity is not zero; grounded: share of wheels whose ray
// hit (0..1); v, h: throttle and steering (-1..1). Only for a step with a wheel on the ground.
Step Drive(const TankCarData& car, float fwd, float side, float yawRate, bool spinning, float grounded,
           float v, float h);

// Seconds upside down, when no wheel touches: a hull tipped past 0.3 towards the sky or flying
// forward at 2 m/s is left alone; past 2 s on its roof the motion is zeroed (reset = true).
struct Upset {
    float timer = 0.0f;
    bool reset = false;
};
Upset Airborne(float timer, float fwd, float upDotWorldUp, float step);

}  // namespace HoverDrive
}  // namespace kx
