#pragma once
// Where an interface element sits: a rectangle placed in its parent's rectangle by anchors (shares of
// the parent's size), a pivot (a share of its own size), an offset of the pivot from the anchors and
// a size beyond the anchors' span. The object's Transform adds its local scale (x, y) and its z
// rotation about the pivot. An element whose parent is the canvas object is placed in the canvas;
// an object below a canvas without a RectTransform fills its parent.
//
//   anchors together (min == max): a fixed-size box; anchoredPosition offsets the pivot from them
//   anchors apart: the box stretches with the parent; sizeDelta is the size beyond the anchors' span
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/ui/UiRect.h"

namespace kx {

class Canvas;

// Where an element is: its rectangle in its own space (the pivot at the origin) and the matrix from
// its own space to canvas space.
struct UiPlacement {
    UiRect rect;
    UiMatrix matrix{1.0f};
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};  // canvas units from the anchors' reference point to the pivot
    Vec2 sizeDelta{100, 100};     // canvas units added to the anchors' span

    // The rectangle in its own space: the pivot is (0, 0).
    UiRect rect() const;
    Vec2 size() const { return rect().size(); }
    // Own space to canvas space (parents' placements, scales and rotations included).
    UiMatrix ToCanvas() const;
    // The axis-aligned bounds in canvas units.
    UiRect CanvasRect() const;
    // A canvas point inside the (possibly rotated) rectangle.
    bool ContainsCanvasPoint(Vec2 canvasPoint) const;
    Vec2 CanvasToLocal(Vec2 canvasPoint) const;

    // Sets the size along one axis (0 x, 1 y) as seen now, keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // The canvas this element is drawn by (the nearest one above it), nullptr when none.
    Canvas* canvas() const;

    // The rectangle and placement of any object below a canvas: a RectTransform's, else the parent's
    // (a plain object fills its parent). The canvas object itself is the whole canvas.
    static UiRect RectOf(const GameObject& go);
    static UiMatrix ToCanvasOf(const GameObject& go);
    static UiPlacement PlacementOf(const GameObject& go);
    // go's placement given its parent's, for walks down a tree that place each object once.
    static UiPlacement PlaceIn(const UiPlacement& parent, const GameObject& go);
};
KX_FIELDS(RectTransform, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);

}  // namespace kx
