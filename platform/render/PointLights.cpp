/*
 * Gathers the point lights that matter to one viewpoint into a fixed-size set, nearest reach
 * first. Lights that are dark or have no range are passed over.
 */
#include "platform/render/PointLights.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Transform.h"
#include "platform/render/Light.h"

namespace kx {

PointLightSet NearestPointLights(const Vec3& eye, float maxDistance) {
    std::vector<std::pair<float, const Light*>> near;
    for (const Light* l : Light::All()) {
        if (l->type != LightType::Point || l->intensity <= 0.0f || l->range <= 0.0f) continue;
        // Negative when eye is inside the range. A light 15 m away with range 10 (gap 5) ranks
        // before one 8 m away with range 2 (gap 6).
        const float gap = glm::distance(l->transform()->position(), eye) - l->range;
        if (gap <= maxDistance) near.emplace_back(gap, l);
    }
    const size_t keep = std::min<size_t>(near.size(), PointLightSet::kMax);
    // Only the first keep entries need ordering.
    std::partial_sort(near.begin(), near.begin() + long(keep), near.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
    PointLightSet set;
    for (size_t i = 0; i < keep; ++i) {
        const Light& l = *near[i].second;
        set.positionRange[i] = Vec4(l.transform()->position(), l.range);
        set.color[i] = Vec3(l.color) * l.intensity;
    }
    set.count = int(keep);
    return set;
}

}  // namespace kx
