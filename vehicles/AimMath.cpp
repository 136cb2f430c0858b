/*
 * Stateless aiming arithmetic: each result depends on the arguments alone, so calls can come in
 * any order.
 */
#include "vehicles/AimMath.h"

#include <cmath>

namespace kx::AimMath {

Vec3 LimitBarrelElevation(const Vec3& e) {
    // Euler x in [0, 360): 340 is 20 degrees up, 200 is far past straight up.
    if (e.x > 200.0f && e.x < 340.0f) return {340.0f, e.y, e.z};
    return e;
}

Vec3 AiBarrelDirection(const Vec3& fromBarrel, const Vec3& target, const Vec3& turretForward) {
    const Vec3 d = Math::SafeNormalize(target - fromBarrel);
    // Only the height of d is used and the result is not normalised again. A target straight above
    // has height 1, which becomes 0.7.
    return {turretForward.x, Math::Clamp(d.y, -0.3f, 0.7f), turretForward.z};
}

bool InFootprint(const Vec3& point, const Vec3& center, const Vec3& extents) {
    return std::abs(point.x - center.x) < extents.x && std::abs(point.z - center.z) < extents.z;
}

float CircleTurnFactor(float deltaTime) {
    // A frame of 0.0334 s gives 2; a very long one stops at 10.
    return Math::Clamp(deltaTime / 0.0167f, 0.2f, 10.0f);
}

int TargetSideOfForward(const Vec3& position, const Vec3& target) {
    // Position (0, 0, 1) and target (5, 0, 0) give the cross (1, 0, 0), the dot 5 and the side -1.
    return -static_cast<int>(Math::Sign(Math::Dot(target, Math::Cross(Math::Up, position))));
}

bool TargetInSight(const Vec3& groundPosition, const Vec3& target, const Vec3& forward) {
    return Math::Angle(target - groundPosition, forward) < 15.0f;
}

}  // namespace kx::AimMath
