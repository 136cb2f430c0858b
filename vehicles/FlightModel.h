#pragma once
// Arcade flight of the helicopters and the jet: each axis of the velocity, measured in the
// aircraft's own frame, is pushed towards a target speed and damped by forces proportional to the
// mass. Pure formulas; the aircraft and their controllers apply the results.
#include "platform/Math.h"

namespace kx::FlightModel {

// The helicopter's tuning (the Apache's user controller holds its own copy).
struct Rotorcraft {
    float maxSpeed = 50.0f;                         // m/s on each axis
    Vec3 accelerationMultiplier{1.4f, 1.4f, 1.4f};  // pull towards the target speed, per axis
    Vec3 dragMultiplier{0.9f, 0.95f, 0.9f};         // damping, per axis
    float maxPitchAngle = 25.0f;                    // degrees nose down at full forward speed
    float maxRollAngle = 25.0f;                     // degrees of bank at full sideways speed
};

// The relative force of one frame. lv: velocity in the helicopter's frame; h strafe, v forward
// (-1..1); up, down: climb and descend held; m: the body's mass.
Vec3 HelicopterForce(const Rotorcraft& r, const Vec3& lv, float h, float v, bool up, bool down, float m);
// The body's local Euler angles: pitched with forward speed, rolled against sideways speed.
Vec3 HelicopterTilt(const Rotorcraft& r, const Vec3& lv, float yaw);

// The jet: a target forward speed (boost wins over brake) and the sideways and vertical slip
// damped away.
inline constexpr float kJetBoost = 35.0f;  // m/s added or taken by boost and brake
float JetTargetSpeed(float maxSpeed, bool boost, bool brake);
Vec3 JetForce(const Vec3& lv, float targetSpeed, float m);

// The jet's roll and pitch rates, degrees per frame: each decays to a quarter per frame, a held
// stick sets pitch +-1 and roll -+1.5 (stick right rolls right, which is a negative z turn).
struct JetRates {
    float rotX = 0.0f;  // roll about the local z axis
    float rotY = 0.0f;  // pitch about the local x axis
};
JetRates JetStick(JetRates rates, float horizontal, bool horizontalHeld, float vertical, bool verticalHeld);

}  // namespace kx::FlightModel
