/*
 * Moves a scroll view's content by changing its anchoredPosition, and converts between that and a
 * 0 to 1 position. Edges are compared in canvas units, where content and viewport share one space,
 * and the resulting shift is converted to the content's parent space before it is applied. Scroll
 * and SetNormalizedPosition both move first, then Clamp, then let Moved report the outcome.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/GameObject.h"
#include "platform/Log.h"

namespace kx {

// A reference that is already set wins over its path. A path that leads nowhere and an object
// without a RectTransform both leave the reference null and log a warning.
void ScrollRect::Awake() {
    auto find = [&](const std::string& path, Ref<RectTransform>& into, const char* key) {
        if (path.empty() || into) return;
        Transform* t = transform()->Find(path);
        into = t ? t->gameObject()->GetComponent<RectTransform>() : nullptr;
        if (!into)
            Log::Warning("[ScrollRect] " + gameObject()->name() + ": " + key + " \"" + path +
                         "\" has no RectTransform");
    };
    find(contentPath, content, "contentPath");
    find(viewportPath, viewport, "viewportPath");
}

RectTransform* ScrollRect::view() {
    return viewport ? viewport.get() : GetComponent<RectTransform>();
}

void ScrollRect::Clamp() {
    RectTransform* v = view();
    if (!content || !v) return;
    const UiRect c = content->CanvasRect(), w = v->CanvasRect();
    Vec2 shift(0);
    for (int axis = 0; axis < 2; ++axis) {
        const float cMin = c.min()[axis], cMax = c.max()[axis], wMin = w.min()[axis], wMax = w.max()[axis];
        if (cMax - cMin <= wMax - wMin) {
            // Fits: pinned to the left (x) or the top (y).
            shift[axis] = axis == 0 ? wMin - cMin : wMax - cMax;
        } else if (cMin > wMin) {
            // The content is longer than the viewport here, so at most one end can show a gap. A
            // content edge at 15 with the viewport's at 0 is shifted by -15.
            shift[axis] = wMin - cMin;
        } else if (cMax < wMax) {
            shift[axis] = wMax - cMax;
        }
    }
    // Canvas units to the content's parent space: the content is not rotated, only scaled.
    const UiMatrix toParent =
        glm::inverse(RectTransform::ToCanvasOf(*content->transform()->parent()->gameObject()));
    // The third component is 0 because this is a distance, not a point: the matrix's translation
    // drops out. Under a parent scaled by 2, a shift of 10 becomes 5.
    const Vec2 local = Vec2(toParent * glm::vec3(shift, 0.0f));
    content->anchoredPosition += local;
}

// Compared after clamping, so pushing against an edge the content already touches raises no event.
void ScrollRect::Moved(Vec2 before) {
    if (content && content->anchoredPosition != before) onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::Scroll(Vec2 delta) {
    if (!content || !content->transform()->parent()) return;
    const Vec2 before = content->anchoredPosition;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    const UiMatrix toParent =
        glm::inverse(RectTransform::ToCanvasOf(*content->transform()->parent()->gameObject()));
    content->anchoredPosition += Vec2(toParent * glm::vec3(delta, 0.0f));
    Clamp();
    Moved(before);
}

Vec2 ScrollRect::normalizedPosition() {
    RectTransform* v = view();
    if (!content || !v) return {0, 0};
    const UiRect c = content->CanvasRect(), w = v->CanvasRect();
    Vec2 out(0);
    for (int axis = 0; axis < 2; ++axis) {
        const float room = c.size()[axis] - w.size()[axis];
        // Content 500 long in a viewport of 200 has 300 of room; when it starts 150 before the
        // viewport the result is 0.5. The threshold avoids dividing by almost nothing.
        if (room > 1e-4f) out[axis] = Math::Clamp01((w.min()[axis] - c.min()[axis]) / room);
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 position) {
    RectTransform* v = view();
    if (!content || !v || !content->transform()->parent()) return;
    const Vec2 before = content->anchoredPosition;
    const UiRect c = content->CanvasRect(), w = v->CanvasRect();
    Vec2 shift(0);
    for (int axis = 0; axis < 2; ++axis) {
        const float room = c.size()[axis] - w.size()[axis];
        if (room <= 0) continue;
        // The inverse of normalizedPosition: 0.25 with 300 of room puts the content's start 75
        // before the viewport's. Axes without room are skipped and left to Clamp.
        const float wantMin = w.min()[axis] - Math::Clamp01(position[axis]) * room;
        shift[axis] = wantMin - c.min()[axis];
    }
    const UiMatrix toParent =
        glm::inverse(RectTransform::ToCanvasOf(*content->transform()->parent()->gameObject()));
    content->anchoredPosition += Vec2(toParent * glm::vec3(shift, 0.0f));
    Clamp();
    Moved(before);
}

KX_REGISTER_CLASS(ScrollRect);
KX_REGISTER_CLASS(RectMask);

}  // namespace kx
