#pragma once
// The base of everything an interface draws (images, raw images, texts). A graphic fills its
// object's rectangle; it is hit by the pointer when raycastTarget is set.
#include <span>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/ui/UiMesh.h"

namespace kx {

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    // The colour drawn: color times the tint a selectable's transition sets.
    Color drawColor() const { return color * tint_; }
    const Color& tint() const { return tint_; }
    void SetTint(const Color& tint) { tint_ = tint; }

    // Appends the triangles of rect (own space, see RectTransform::rect) to mesh, whose matrix is set.
    virtual void Populate(UiMesh& mesh, const UiRect& rect) = 0;

private:
    Color tint_{1, 1, 1, 1};
};
KX_FIELDS(Graphic, color, raycastTarget);

// Changes the triangles the graphics of its object made this frame (a gradient over a text or an
// image: vertex colours by height). Runs after every graphic of the object, in component order.
class UiMeshModifier : public Component {
public:
    // vertices: those of this object's graphics; rect: the object's rectangle in its own space
    // (the vertices are in canvas space, placed by toCanvas).
    virtual void ModifyMesh(std::span<UiVertex> vertices, const UiRect& rect, const UiMatrix& toCanvas) = 0;
};

}  // namespace kx
