#pragma once
// The root of an interface: everything below it is laid out in canvas units and drawn over the scene
// (canvases by sortingOrder, each in hierarchy order). With ScaleWithScreenSize a canvas unit is a
// pixel of the reference resolution: the screen is scaled from it by width, by height or between the
// two (matchWidthOrHeight 0 width, 1 height), so one layout serves phones and desktops of any shape.
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/ui/UiRect.h"

namespace kx {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
KX_ENUM_NAMES(CanvasScaleMode, ConstantPixelSize, ScaleWithScreenSize);

class Canvas : public Component {
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280, 720};  // canvas units at which the layout was made
    float matchWidthOrHeight = 0.5f;      // 0: scale with the width, 1: with the height; between in log space
    float constantScaleFactor = 1.0f;     // ConstantPixelSize: screen pixels per canvas unit
    int32_t sortingOrder = 0;             // higher draws later (on top) and is hit first

    // The screen this canvas is shown on, in pixels. The interface system sets it every frame from
    // the input layer's screen size; the renderer from the framebuffer it draws into.
    void SetScreenSize(Vec2 pixels) { screen_ = pixels; }
    Vec2 screenSize() const { return screen_; }

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas in canvas units: (0, 0) to the screen's size over the scale factor.
    UiRect rect() const;
    Vec2 ScreenToCanvas(Vec2 screenPixelsFromBottomLeft) const {
        return screenPixelsFromBottomLeft / scaleFactor();
    }

    // Every enabled canvas on an active object that is not inside another canvas, by sortingOrder
    // (equal orders in the order enabled).
    static std::vector<Canvas*> All();
    static void All(std::vector<Canvas*>& out);  // into a buffer kept by the caller

    void OnEnable() override;
    void OnDisable() override;

private:
    Vec2 screen_{1280, 720};
};
KX_FIELDS(Canvas, scaleMode, referenceResolution, matchWidthOrHeight, constantScaleFactor, sortingOrder);

}  // namespace kx
