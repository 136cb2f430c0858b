#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"

namespace kx {

float Canvas::scaleFactor() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return std::max(constantScaleFactor, 1e-4f);
    const float rw = std::max(referenceResolution.x, 1.0f), rh = std::max(referenceResolution.y, 1.0f);
    const float sw = std::max(screen_.x, 1.0f), sh = std::max(screen_.y, 1.0f);
    // Blending the logarithms keeps the blend symmetric: half way between 2x wider and 2x taller is 1.
    const float m = Math::Clamp01(matchWidthOrHeight);
    const float logScale = std::log2(sw / rw) * (1.0f - m) + std::log2(sh / rh) * m;
    return std::exp2(logScale);
}

UiRect Canvas::rect() const {
    const float s = scaleFactor();
    return {0, 0, screen_.x / s, screen_.y / s};
}

namespace {
// Kept as canvases are enabled, so a frame does not search the whole scene for them.
std::vector<Canvas*>& Enabled() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
}  // namespace

void Canvas::OnEnable() {
    Enabled().push_back(this);
}
void Canvas::OnDisable() {
    std::erase(Enabled(), this);
}

std::vector<Canvas*> Canvas::All() {
    std::vector<Canvas*> out;
    All(out);
    return out;
}

void Canvas::All(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : Enabled()) {
        // A canvas inside another is drawn as part of the outer one.
        const Transform* up = c->transform()->parent();
        if (!up || !up->gameObject()->GetComponentInParent<Canvas>(true)) out.push_back(c);
    }
    // Stable and in place (std::stable_sort takes a buffer): a handful of canvases.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j)
            std::swap(out[j], out[j - 1]);
}

KX_REGISTER_CLASS(Canvas);

}  // namespace kx
