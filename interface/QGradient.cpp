/*
 * Recolours an element's vertices by height each time its mesh is modified, after taking over the
 * values of tweens on the same object.
 */
#include "interface/QGradient.h"

#include <algorithm>

#include "interface/QTweens.h"
#include "platform/GameObject.h"

namespace kx {

void QGradient::ModifyMesh(std::span<UiVertex> vertices, const UiRect&, const UiMatrix&) {
    if (const QTweenColor* tween = GetComponent<QTweenColor>()) topColor = tween->value;
    // Runs after the colour tween so that the alpha tween has the last word on the top colour's
    // alpha.
    if (const QTweenAlpha* tween = GetComponent<QTweenAlpha>()) topColor.w = bottomColor.w = tween->value;
    if (vertices.empty()) return;
    auto [lo, hi] =
        std::minmax_element(vertices.begin(), vertices.end(),
                            [](const UiVertex& a, const UiVertex& b) { return a.position.y < b.position.y; });
    const float bottom = lo->position.y;
    const float span = hi->position.y - bottom;
    for (UiVertex& v : vertices) {
        // With heights from 0 to 40, a vertex at 10 gets a quarter of the way to topColor. A flat
        // mesh has span 0 and takes bottomColor throughout.
        const float f = span > 0 ? (v.position.y - bottom) / span : 0.0f;
        v.color = bottomColor + (topColor - bottomColor) * f;
    }
}

KX_REGISTER_CLASS(QGradient);

}  // namespace kx
