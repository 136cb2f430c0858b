#pragma once
// A vertical gradient over an interface element: bottom colour at its lowest vertex to top colour at
// its highest. Follows the object's colour and alpha tweens.
#include "platform/Fields.h"
#include "platform/ui/Graphic.h"

namespace kx {

class QGradient : public UiMeshModifier {
public:
    Color topColor{1, 1, 1, 1};
    Color bottomColor{0, 0, 0, 1};
    void ModifyMesh(std::span<UiVertex> vertices, const UiRect& rect, const UiMatrix& toCanvas) override;
};
KX_FIELDS(QGradient, topColor, bottomColor);

}  // namespace kx
