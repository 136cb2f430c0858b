/*
 * Builds the matrices that place interface elements and measures a rectangle after such a
 * placement. They multiply column vectors, so in a product the rightmost acts first.
 */
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace kx {

UiMatrix UiTranslate(Vec2 offset) {
    UiMatrix m(1.0f);
    // The first glm index is the column; the third holds the offset.
    m[2][0] = offset.x;
    m[2][1] = offset.y;
    return m;
}

UiMatrix UiRotate(float degrees) {
    const float a = degrees * Math::Deg2Rad;
    UiMatrix m(1.0f);
    m[0][0] = std::cos(a);
    m[0][1] = std::sin(a);
    m[1][0] = -std::sin(a);
    m[1][1] = std::cos(a);
    return m;
}

UiMatrix UiScale(Vec2 scale) {
    UiMatrix m(1.0f);
    m[0][0] = scale.x;
    m[1][1] = scale.y;
    return m;
}

UiRect Bounds(const UiMatrix& m, const UiRect& r) {
    // All four corners are needed, since a rotation can make any of them the extreme: 2 by 4
    // turned 90 degrees measures 4 by 2.
    const Vec2 c[4] = {Apply(m, r.min()), Apply(m, {r.x + r.width, r.y}), Apply(m, r.max()),
                       Apply(m, {r.x, r.y + r.height})};
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace kx
