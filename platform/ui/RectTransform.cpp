/*
 * Works out where an interface element lies by climbing to its canvas and composing placements on
 * the way back down. Place supplies the root rectangle and Child applies one object's anchors,
 * pivot, offset, rotation and scale to its parent's placement. The public queries take the
 * rectangle, the matrix or both from that result, so each call costs a walk up the tree; PlaceIn
 * does a single step for callers that already hold the parent's placement.
 */
#include "platform/ui/RectTransform.h"

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"

namespace kx {

namespace {

using Placement = UiPlacement;

Placement Child(const Placement& parent, const GameObject& go);

// Computed from the canvas down, every call: interface trees are shallow, and nothing stale is kept
// when a parent moves.
Placement Place(const GameObject& go) {
    const Transform* up = go.transform()->parent();
    // An outermost canvas is the whole canvas; one inside another is placed like any element.
    const Canvas* c = go.GetComponent<Canvas>();
    if (c && c->enabled() && (!up || !up->gameObject()->GetComponentInParent<Canvas>(true))) {
        const UiRect r = c->rect();
        // The rectangle is centred on the origin and the matrix moves it back: a canvas from (0,
        // 0) to (800, 600) becomes -400..400 by -300..300, shifted by (400, 300).
        return {{-r.width * 0.5f, -r.height * 0.5f, r.width, r.height}, UiTranslate(r.center())};
    }
    // With no canvas at the root the parent rectangle is empty, so the anchors add nothing and
    // sizes below come from sizeDelta alone.
    if (!up) return {{0, 0, 0, 0}, UiMatrix(1.0f)};
    return Child(Place(*up->gameObject()), go);
}

Placement Child(const Placement& parent, const GameObject& go) {
    const RectTransform* rt = go.GetComponent<RectTransform>();
    if (!rt) return parent;
    const UiRect& pr = parent.rect;
    const Vec2 aMin = pr.min() + rt->anchorMin * pr.size();
    const Vec2 aMax = pr.min() + rt->anchorMax * pr.size();
    // In a parent 400 wide, anchors at 0 and 1 with sizeDelta -20 give a width of 380.
    const Vec2 size = (aMax - aMin) + rt->sizeDelta;
    const Vec2 pivotAt = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition;
    const Transform* t = go.transform();
    const Vec3 scale = t->localScale();
    const Quat& q = t->localRotation();
    const float spin = q == Math::Identity ? 0.0f : t->localEulerAngles().z;  // most elements are not turned
    Placement p;
    p.rect = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    // Applied right to left: scale and rotation act while the pivot is at the origin, then the
    // pivot is moved to its place in the parent.
    p.matrix = parent.matrix * UiTranslate(pivotAt) * UiRotate(spin) * UiScale({scale.x, scale.y});
    return p;
}

}  // namespace

UiRect RectTransform::rect() const {
    return Place(*gameObject()).rect;
}
UiMatrix RectTransform::ToCanvas() const {
    return Place(*gameObject()).matrix;
}
UiRect RectTransform::CanvasRect() const {
    const Placement p = Place(*gameObject());
    return Bounds(p.matrix, p.rect);
}
bool RectTransform::ContainsCanvasPoint(Vec2 canvasPoint) const {
    const Placement p = Place(*gameObject());
    // The point is brought into own space, where the rectangle is axis-aligned again whatever its
    // rotation.
    return p.rect.Contains(Apply(glm::inverse(p.matrix), canvasPoint));
}
Vec2 RectTransform::CanvasToLocal(Vec2 canvasPoint) const {
    return Apply(glm::inverse(ToCanvas()), canvasPoint);
}

// Adds only the difference, so the anchors' span need not be known: 380 wide with sizeDelta -20,
// set to 300, ends with sizeDelta -100.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const Vec2 now = rect().size();
    sizeDelta[axis] += size - now[axis];
}

Canvas* RectTransform::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>(true);
}

UiRect RectTransform::RectOf(const GameObject& go) {
    return Place(go).rect;
}
UiMatrix RectTransform::ToCanvasOf(const GameObject& go) {
    return Place(go).matrix;
}
UiPlacement RectTransform::PlacementOf(const GameObject& go) {
    return Place(go);
}
UiPlacement RectTransform::PlaceIn(const UiPlacement& parent, const GameObject& go) {
    return Child(parent, go);
}

KX_REGISTER_CLASS(RectTransform);

}  // namespace kx
