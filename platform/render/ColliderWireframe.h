#pragma once
// The physics wireframe (F4): every enabled collider's shape as world-space line segments, read from
// the collider components. Green static, yellow on a rigid body, cyan triggers.
#include <vector>

#include "platform/Math.h"

namespace kx {

struct DebugSegment {
    Vec3 from, to;
    Color color;
};

void AppendColliderLines(std::vector<DebugSegment>& out, size_t maxSegments = 200000);

}  // namespace kx
