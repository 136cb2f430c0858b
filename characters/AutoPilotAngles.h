#pragma once
// The autopilot's seats and its walk read directions as the player's hands do: a heading to turn
// to and an angle above the horizon to look at.
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Math.h"

namespace kx::AutoPilotAngles {

// Heading of a direction about world up, degrees (0 along +Z, 90 along +X).
inline float Heading(const Vec3& d) {
    return std::atan2(d.x, d.z) * Math::Rad2Deg;
}
// Angle above the horizon, degrees.
inline float Elevation(const Vec3& d) {
    return std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * Math::Rad2Deg;
}
inline Vec3 Level(const Vec3& v) {
    return Vec3(v.x, 0.0f, v.z);
}
// The hit object is root or one of its parts.
inline bool Owns(const GameObject* root, const GameObject* hit) {
    if (!root || !hit) return false;
    for (const Transform* t = hit->transform(); t; t = t->parent())
        if (t == root->transform()) return true;
    return false;
}

}  // namespace kx::AutoPilotAngles
