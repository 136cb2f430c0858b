#pragma once
// The world box the meshes of an object and its descendants cover: a vehicle's footprint and height.
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace kx {

struct VehicleBounds {
    // False when nothing below anObject draws.
    static bool Of(const GameObject* anObject, Vec3& aMin, Vec3& aMax);
    // Half the size of that box (zero when nothing draws).
    static Vec3 Extents(const GameObject* anObject);
};

}  // namespace kx
