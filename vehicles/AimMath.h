#pragma once
// Small aiming rules shared by the tanks, aircraft and turrets and their computer drivers.
#include "platform/Math.h"

namespace kx::AimMath {

// A barrel that looked at a point high above stops at 20 degrees up: an Euler x in (200, 340)
// becomes 340, y and z kept.
Vec3 LimitBarrelElevation(const Vec3& eulerDegrees);

// The computer drivers' barrel direction: the unit direction to the target with its height clamped
// to [-0.3, 0.7], laid along the turret's heading (turretForward's x and z).
Vec3 AiBarrelDirection(const Vec3& fromBarrel, const Vec3& target, const Vec3& turretForward);

// The point lies within the horizontal footprint (half extents) of a body at center.
bool InFootprint(const Vec3& point, const Vec3& center, const Vec3& extents);

// Touch aiming of the machine gun never tilts it past 40 degrees up or down.
inline constexpr float kTouchTiltLimit = 40.0f;
inline float LimitTouchTilt(float degrees) {
    return Math::Clamp(degrees, -kTouchTiltLimit, kTouchTiltLimit);
}

// The muzzle of a shot counter: odd counts fire the second muzzle (index 1), even the first, so a
// fresh counter's first shot (1) leaves from the second.
inline int MuzzleOfCount(int count) {
    return (count % 2 != 0) ? 1 : 0;
}

// The jet's computer driver.
// The turn factor of one frame: frame time in 60ths of a second, clamped to [0.2, 10].
float CircleTurnFactor(float deltaTime);
// The side to turn to: -sign(dot(target, cross(up, position))), sign of 0 counting as +1.
int TargetSideOfForward(const Vec3& position, const Vec3& target);
// The target lies within 15 degrees of the nose, seen from the point below the jet.
bool TargetInSight(const Vec3& groundPosition, const Vec3& target, const Vec3& forward);

}  // namespace kx::AimMath
