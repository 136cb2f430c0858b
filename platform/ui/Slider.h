#pragma once
// A slider: a value between minValue and maxValue set by pressing or dragging along it, or stepped
// by navigation along its direction (a tenth of the range, or 1 with whole numbers). Its fill and
// handle (optional children, by path below the slider) follow the value.
#include <string>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace kx {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
KX_ENUM_NAMES(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom);

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    std::string fillPath;    // "Fill Area/Fill": stretched from the start to the value
    std::string handlePath;  // "Handle Slide Area/Handle": placed at the value
    Ref<RectTransform> fillRect, handleRect;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    // Clamped to the range (and rounded with whole numbers); listeners hear of a change only.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * Math::Clamp01(t)); }

    void Awake() override;
    void OnPointerDown(Vec2 canvasPoint) override;
    void OnDrag(Vec2 canvasPoint, Vec2 canvasDelta) override;
    bool OnMove(MoveDirection dir) override;

    // For data: the start value (bound as a field, then clamped at Awake).
    float startValue = 0;

private:
    bool Set(float v, bool notify);
    void FromPointer(Vec2 canvasPoint);
    void UpdateVisuals();
    float value_ = 0;
};
KX_FIELDS_EXTEND(Slider, Selectable, minValue, maxValue, wholeNumbers, direction, fillPath, handlePath,
                 startValue);

}  // namespace kx
