/*
 * Keeps a number within a range and maps it both ways: pointer positions and navigation moves
 * become values, and the value becomes anchors for the fill and handle. Presses, drags and moves
 * all end in Set, which clamps, rounds, redraws and then notifies. Awake has to run before
 * rectangles named by path can follow the value.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"

namespace kx {

// A range of no width gives 0 instead of a division by zero. An inverted range works too, as both
// differences turn negative: from 10 down to 0, a value of 7 gives -3 / -10 = 0.3.
float Slider::normalizedValue() const {
    const float span = maxValue - minValue;
    return std::abs(span) < 1e-9f ? 0.0f : Math::Clamp01((value_ - minValue) / span);
}

bool Slider::Set(float v, bool notify) {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Math::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    const bool changed = v != value_;
    value_ = v;
    // Runs even for an unchanged value, so an altered range or direction shows at the next Set,
    // and before the event, so listeners find the anchors up to date.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
    return changed;
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Awake() {
    auto find = [&](const std::string& path, Ref<RectTransform>& into, const char* key) {
        if (path.empty() || into) return;
        Transform* t = transform()->Find(path);
        into = t ? t->gameObject()->GetComponent<RectTransform>() : nullptr;
        if (!into)
            Log::Warning("[Slider] " + gameObject()->name() + ": " + key + " \"" + path +
                         "\" has no RectTransform");
    };
    find(fillPath, fillRect, "fillPath");
    find(handlePath, handleRect, "handlePath");
    value_ = minValue - 1;  // so the start value always counts as set
    // Comes after both lookups so the rectangles just found are placed; listeners are not told of
    // the start value.
    Set(startValue, false);
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (fillRect) {
        fillRect->anchorMin = {0, 0};
        fillRect->anchorMax = {1, 1};
        // Reversed, the fill hangs from the far end: at t = 0.3 it spans 0.7 to 1.
        fillRect->anchorMin[axis] = reversed ? 1 - t : 0;
        fillRect->anchorMax[axis] = reversed ? 1 : t;
    }
    if (handleRect) {
        handleRect->anchorMin[axis] = handleRect->anchorMax[axis] = reversed ? 1 - t : t;
        handleRect->anchoredPosition[axis] = 0;
    }
}

void Slider::FromPointer(Vec2 canvasPoint) {
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const UiRect r = rt->rect();
    const Vec2 p = rt->CanvasToLocal(canvasPoint);
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    // The floor on the size avoids dividing by zero in an empty rectangle; a drag past either end
    // is clamped by SetNormalizedValue.
    float t = vertical ? (p.y - r.y) / std::max(r.height, 1e-6f) : (p.x - r.x) / std::max(r.width, 1e-6f);
    if (reversed) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(Vec2 canvasPoint) {
    Selectable::OnPointerDown(canvasPoint);
    if (IsInteractable()) FromPointer(canvasPoint);
}

void Slider::OnDrag(Vec2 canvasPoint, Vec2) {
    if (IsInteractable()) FromPointer(canvasPoint);
}

bool Slider::OnMove(MoveDirection dir) {
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool along = vertical ? (dir == MoveDirection::Up || dir == MoveDirection::Down)
                                : (dir == MoveDirection::Left || dir == MoveDirection::Right);
    if (!along || !IsInteractable()) return false;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    // A reversed slider flips the sense: Right on RightToLeft gives true != true, so the value
    // steps down.
    const bool towardsEnd = (dir == MoveDirection::Right || dir == MoveDirection::Up) != reversed;
    const float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
    SetValue(value_ + (towardsEnd ? step : -step));
    return true;
}

KX_REGISTER_CLASS(Slider);

}  // namespace kx
