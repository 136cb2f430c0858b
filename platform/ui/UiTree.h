#pragma once
// Walks over a canvas's tree, in hierarchy order (a parent before its children, children in order,
// so later ones are on top): layouts, the triangles to draw, and what the pointer is over.
#include "platform/ui/UiMesh.h"
#include "platform/ui/UiRect.h"

namespace kx {

class Canvas;
class GameObject;
class Graphic;

class UiTree {
public:
    // Runs every active layout group below the canvas, parents first.
    static void UpdateLayouts(Canvas& canvas);
    // Appends the canvas's enabled graphics on active objects to mesh, clipped by RectMasks.
    static void Build(Canvas& canvas, UiMesh& mesh);
    // The topmost graphic with raycastTarget under a canvas point (inside every RectMask above it).
    static Graphic* Raycast(Canvas& canvas, Vec2 canvasPoint);
};

}  // namespace kx
