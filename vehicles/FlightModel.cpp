/*
 * Turns stick input and local velocity into forces, tilt angles and turn rates. The functions keep
 * no state: JetTargetSpeed yields the speed that JetForce pulls towards, and the rates from
 * JetStick go back in on the next call.
 */
#include "vehicles/FlightModel.h"

#include <algorithm>

namespace kx::FlightModel {

Vec3 HelicopterForce(const Rotorcraft& r, const Vec3& lv, float h, float v, bool up, bool down, float m) {
    const Vec3& a = r.accelerationMultiplier;
    Vec3 f{0.0f};
    // Each axis pulls towards +-maxSpeed scaled by the stick, so a full stick settles at the speed
    // where the pull equals the damping below.
    if (h > 0.0f) f.x += a.x * (r.maxSpeed - lv.x) * h * m;
    if (h < 0.0f) f.x -= a.x * (-r.maxSpeed - lv.x) * h * m;
    if (up) f.y += (r.maxSpeed - lv.y) * m * a.y;
    if (down) f.y += (-r.maxSpeed - lv.y) * m * a.y;
    if (v > 0.0f) f.z += a.z * (r.maxSpeed - lv.z) * v * m;
    if (v < 0.0f) f.z -= a.z * (-r.maxSpeed - lv.z) * v * m;
    // With the default tuning a full forward stick settles where 1.4 * (50 - v) = 0.9 * v, at
    // about 30 m/s, well short of maxSpeed.
    f -= lv * r.dragMultiplier * m;
    return f;
}

Vec3 HelicopterTilt(const Rotorcraft& r, const Vec3& lv, float yaw) {
    return {std::min(1.0f, lv.z / r.maxSpeed) * r.maxPitchAngle, yaw,
            std::max(-1.0f, -lv.x / r.maxSpeed) * r.maxRollAngle};
}

float JetTargetSpeed(float maxSpeed, bool boost, bool brake) {
    if (boost) return maxSpeed + kJetBoost;
    if (brake) return maxSpeed - kJetBoost;
    return maxSpeed;
}

Vec3 JetForce(const Vec3& lv, float targetSpeed, float m) {
    return {-lv.x * m * 5.0f, -lv.y * m * 5.0f, (targetSpeed - lv.z) * m * 2.0f};
}

JetRates JetStick(JetRates rates, float horizontal, bool horizontalHeld, float vertical, bool verticalHeld) {
    // The decay comes first so that a held stick overrides it; after release a pitch of 1 falls to
    // 0.25, then 0.0625.
    rates.rotX *= 0.25f;
    rates.rotY *= 0.25f;
    if (verticalHeld) rates.rotY = vertical >= 0.0f ? 1.0f : -1.0f;
    if (horizontalHeld) rates.rotX = horizontal >= 0.0f ? -1.5f : 1.5f;
    return rates;
}

}  // namespace kx::FlightModel
