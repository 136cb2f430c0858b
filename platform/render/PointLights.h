#pragma once
// The point lights a view is lit by: the few nearest the camera whose reach comes within the
// distance that matters. Every fragment loops over this bounded set, so a city of lit lamps costs
// the same per frame as a street of them; lamps beyond it show only by their own glowing look.
#include <array>

#include "platform/Math.h"

namespace kx {

struct PointLightSet {
    static constexpr int kMax = 12;
    int count = 0;
    std::array<Vec4, kMax> positionRange{};  // world position, range in metres
    std::array<Vec3, kMax> color{};          // colour times intensity
};

// The enabled point lights nearest to eye (by the distance to their reach), at most kMax, ignoring
// those whose reach ends farther than maxDistance from it.
PointLightSet NearestPointLights(const Vec3& eye, float maxDistance);

}  // namespace kx
