/*
 * Supplies the reads and writes that let tweens drive graphics, rectangles, transforms and
 * cameras. The base timer passes a curve factor to ChangeValue, the shared blend turns it into
 * value, and ObjectType writes that to the target; Read goes the other way when SetValue takes the
 * current state. The blink replaces the timer with its own clock of visible and hidden phases. The
 * two tweens with reference objects keep no start and end, but blend from the objects' present
 * state at each step.
 */
#include "interface/QTweens.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace kx {

namespace {

// The object's image, else its raw image, else its text.
Graphic* TargetGraphic(const GameObject& go) {
    if (auto* image = go.GetComponent<UiImage>()) return image;
    if (auto* raw = go.GetComponent<RawImage>()) return raw;
    return go.GetComponent<Text>();
}

template <class F>
void ForTargets(const GameObject& go, bool includeChildren, F&& apply) {
    if (Graphic* target = TargetGraphic(go)) apply(*target);
    if (!includeChildren) return;
    for (Transform* child : go.transform()->children())
        for (Graphic* g : child->gameObject()->GetComponentsInChildren<Graphic>(true)) apply(*g);
}

}  // namespace

// ---- alpha, colour ----

void QTweenAlpha::Read(float& out) {
    const Graphic* g = TargetGraphic(*gameObject());
    // Without a graphic the value becomes 1, where the colour tween leaves its value untouched.
    out = g ? g->color.w : 1.0f;
}

// The children get the same absolute alpha as the object, so differences between their own alphas
// are lost.
void QTweenAlpha::ObjectType() {
    ForTargets(*gameObject(), includeChildren, [&](Graphic& g) { g.color.w = value; });
}

void QTweenColor::Read(Color& out) {
    if (const Graphic* g = TargetGraphic(*gameObject())) out = g->color;
}

void QTweenColor::ObjectType() {
    ForTargets(*gameObject(), includeChildren, [&](Graphic& g) { g.color = value; });
}

// ---- blink ----

void QTweenBlink::OnEnable() {
    visible_ = true;
    phase_ = 0;
    hiddenPhases_ = 0;
    done_ = false;
    playing = true;
    ObjectType();
}

void QTweenBlink::Update() {
    if (done_ || !playing) return;
    phase_ += std::min(Time::unscaledDeltaTime(), kMaxStep);
    const float length = visible_ ? from : to;
    if (phase_ < length) return;
    // The overshoot carries into the next phase, so the rhythm does not drift with the frame rate:
    // a phase of 0.5 left at 0.52 starts the next one at 0.02.
    phase_ -= length;
    if (!visible_) {
        ++hiddenPhases_;
        if (count >= 0 && hiddenPhases_ >= count) {
            done_ = true;
            visible_ = !deactivateWhenDone;
            ObjectType();
            return;
        }
    } else if (count == 0) {
        // A count of 0 ends after the first visible phase without a hidden one being counted.
        done_ = true;
        visible_ = !deactivateWhenDone;
        ObjectType();
        return;
    }
    visible_ = !visible_;
    ObjectType();
}

void QTweenBlink::ObjectType() {
    ForTargets(*gameObject(), includeChildren, [&](Graphic& g) { g.SetEnabled(visible_); });
}

// ---- interface placement ----

void QTweenPosition::SetValue() {
    Read(value);
    // The base is taken only once, because SetValue runs on enabling and again in Start. With to =
    // 5 and the element at 10, the end is 15; taking the base again after the move would push it
    // to 20.
    if (relativeToObject && !based_) {
        base_ = value;
        based_ = true;
    }
    const Vec2 base = relativeToObject ? base_ : Vec2{0, 0};
    start = base + from;
    end = base + to;
}

void QTweenPosition::Read(Vec2& out) {
    if (auto* rt = GetComponent<RectTransform>()) out = rt->anchoredPosition;
}

void QTweenPosition::ObjectType() {
    if (auto* rt = GetComponent<RectTransform>()) rt->anchoredPosition = value;
}

void QTweenSize::Read(Vec2& out) {
    if (auto* rt = GetComponent<RectTransform>()) out = rt->sizeDelta;
}

void QTweenSize::ObjectType() {
    if (auto* rt = GetComponent<RectTransform>()) rt->sizeDelta = value;
}

void QTweenWidth::Read(float& out) {
    if (auto* rt = GetComponent<RectTransform>()) out = rt->size().x;
}

// Works on the resulting width rather than on sizeDelta; axis 0 is the width, axis 1 in the height
// tween the height.
void QTweenWidth::ObjectType() {
    if (auto* rt = GetComponent<RectTransform>()) rt->SetSizeWithCurrentAnchors(0, value);
}

void QTweenHeight::Read(float& out) {
    if (auto* rt = GetComponent<RectTransform>()) out = rt->size().y;
}

void QTweenHeight::ObjectType() {
    if (auto* rt = GetComponent<RectTransform>()) rt->SetSizeWithCurrentAnchors(1, value);
}

// ---- transform ----

void QTweenRotation::Read(Vec3& out) {
    out = transform()->localEulerAngles();
}

// The angles are blended component by component, not along the shortest turn: from 350 to 10 the
// halfway value is 180.
void QTweenRotation::ObjectType() {
    transform()->SetLocalEulerAngles(value);
}

void QTweenScale::Read(Vec3& out) {
    out = transform()->localScale();
}

void QTweenScale::ObjectType() {
    transform()->SetLocalScale(value);
}

// ---- camera ----

Camera* QTweenFOV::TargetCamera() {
    Camera* camera = GetComponent<Camera>();
    // The lookup runs on every read and write, so the flag keeps a missing camera from logging a
    // warning each frame.
    if (!camera && !warned_) {
        warned_ = true;
        Log::Warning(gameObject()->name() +
                     " is missing a Camera, Tween requires Camera component to do it's job.");
    }
    return camera;
}

void QTweenFOV::Read(float& out) {
    if (Camera* camera = TargetCamera()) out = camera->fieldOfView;
}

void QTweenFOV::ObjectType() {
    if (Camera* camera = TargetCamera()) camera->fieldOfView = value;
}

void QTweenTransform::ChangeValue(float f) {
    // The factor is kept in a field because ObjectType takes no argument and, being virtual, also
    // serves the camera variant.
    factor = std::clamp(f, 0.0f, 1.0f);
    ObjectType();
}

void QTweenTransform::ObjectType() {
    GameObject* a = from.get();
    GameObject* b = to.get();
    // Both references are needed; if either is gone the object stays as it is.
    if (!a || !b) return;
    Transform* t = transform();
    t->SetPositionAndRotation(Math::Lerp(a->transform()->position(), b->transform()->position(), factor),
                              glm::slerp(a->transform()->rotation(), b->transform()->rotation(), factor));
    t->SetLocalScale(Math::Lerp(a->transform()->localScale(), b->transform()->localScale(), factor));
    auto* rt = GetComponent<RectTransform>();
    auto* ra = a->GetComponent<RectTransform>();
    auto* rb = b->GetComponent<RectTransform>();
    // The size is blended only when all three objects have a RectTransform; otherwise just the
    // transform part applies.
    if (rt && ra && rb) rt->sizeDelta = Math::Lerp(ra->sizeDelta, rb->sizeDelta, factor);
}

void QTweenTransformCamera::ObjectType() {
    // The placement is applied first and does not depend on the cameras: when one of the three is
    // missing, the object still moves.
    QTweenTransform::ObjectType();
    GameObject* a = from.get();
    GameObject* b = to.get();
    Camera* camera = GetComponent<Camera>();
    if (!a || !b || !camera) return;
    const Camera* ca = a->GetComponent<Camera>();
    const Camera* cb = b->GetComponent<Camera>();
    if (!ca || !cb) return;
    camera->backgroundColor = Math::Lerp(ca->backgroundColor, cb->backgroundColor, factor);
    camera->fieldOfView = Math::Lerp(ca->fieldOfView, cb->fieldOfView, factor);
    camera->nearClipPlane = Math::Lerp(ca->nearClipPlane, cb->nearClipPlane, factor);
    camera->farClipPlane = Math::Lerp(ca->farClipPlane, cb->farClipPlane, factor);
}

KX_REGISTER_CLASS(QTweenAlpha);
KX_REGISTER_CLASS(QTweenColor);
KX_REGISTER_CLASS(QTweenBlink);
KX_REGISTER_CLASS(QTweenPosition);
KX_REGISTER_CLASS(QTweenRotation);
KX_REGISTER_CLASS(QTweenScale);
KX_REGISTER_CLASS(QTweenSize);
KX_REGISTER_CLASS(QTweenWidth);
KX_REGISTER_CLASS(QTweenHeight);
KX_REGISTER_CLASS(QTweenFOV);
KX_REGISTER_CLASS(QTweenTransform);
KX_REGISTER_CLASS(QTweenTransformCamera);

}  // namespace kx
