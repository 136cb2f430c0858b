#pragma once
// What a ray hit: every shooter keeps one for its aim, and every damage call carries one.
#include <limits>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace kx {

struct HitData {
    bool result = false;                                      // the ray hit something
    Ref<GameObject> gameObject;                               // the object of the collider hit
    Vec3 direction{0, 1, 0};                                  // surface normal at the hit point
    Vec3 position{0, 0, 0};                                   // hit point
    float distance = std::numeric_limits<float>::infinity();  // metres along the ray
};
KX_FIELDS(HitData, result, direction, position, distance);

}  // namespace kx
