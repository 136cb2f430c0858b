#pragma once
// A scroll view: its content (a child larger than the viewport) is dragged or scrolled by the wheel
// and kept inside: a content larger than the viewport never shows a gap at an edge, a smaller one
// stays at the top left. The viewport clips what it shows (give it a RectMask).
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvent.h"

namespace kx {

class ScrollRect : public Component {
public:
    std::string contentPath;   // below this object, e.g. "Viewport/Content"
    std::string viewportPath;  // "" the scroll view's own rectangle
    bool horizontal = true;
    bool vertical = true;
    float scrollSensitivity = 30;  // canvas units per wheel step
    Ref<RectTransform> content, viewport;
    UiEvent<Vec2> onValueChanged;  // the normalized position, whenever the content moved

    // Between a pointer drag's start and its release (a list that snaps waits for it).
    bool dragging() const { return dragging_; }
    void BeginDrag() { dragging_ = true; }
    void EndDrag() { dragging_ = false; }

    // 0 at the left / bottom, 1 at the right / top; 0 when the content fits.
    Vec2 normalizedPosition();
    void SetNormalizedPosition(Vec2 position);
    // Moves the content by a canvas-space delta, then clamps.
    void Scroll(Vec2 canvasDelta);
    void OnScroll(Vec2 wheel) { Scroll({-wheel.x * scrollSensitivity, -wheel.y * scrollSensitivity}); }
    void Clamp();

    void Awake() override;

private:
    RectTransform* view();
    void Moved(Vec2 before);
    bool dragging_ = false;
};
KX_FIELDS(ScrollRect, contentPath, viewportPath, horizontal, vertical, scrollSensitivity);

// Clips this object's graphics and everything below it to its rectangle (drawing and the pointer).
class RectMask : public Component {};
KX_FIELDS(RectMask);

}  // namespace kx
