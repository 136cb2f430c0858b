#pragma once
// Rectangles and 2D placements of the interface, in canvas units: origin at the bottom left of the
// canvas, y up.
#include <glm/mat3x3.hpp>

#include "platform/Math.h"

namespace kx {

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const UiRect&) const = default;
};

// A 2D affine placement (column vectors: p' = m * (x, y, 1)).
using UiMatrix = glm::mat3;

inline Vec2 Apply(const UiMatrix& m, Vec2 p) {
    const glm::vec3 r = m * glm::vec3(p, 1.0f);
    return {r.x, r.y};
}
UiMatrix UiTranslate(Vec2 offset);
UiMatrix UiRotate(float degrees);  // counter-clockwise, as a z rotation seen from the front
UiMatrix UiScale(Vec2 scale);
// The axis-aligned bounds of r placed by m.
UiRect Bounds(const UiMatrix& m, const UiRect& r);

}  // namespace kx
