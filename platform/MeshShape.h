#pragma once
// A primitive mesh as data: the renderer draws it, scenes and templates set it up by name.
#include <string>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"
#include "platform/render/Material.h"

namespace kx {

enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Plane, Quad };
KX_ENUM_NAMES(PrimitiveShape, Box, Sphere, Capsule, Cylinder, Plane, Quad);

class MeshShape : public Component {
public:
    PrimitiveShape shape = PrimitiveShape::Box;
    // Metres along the object's local axes, before the transform's scale. Box: the edges; Sphere: the
    // diameter on each axis; Capsule and Cylinder: x, z the diameter and y the height; Plane: x by z
    // (facing +y); Quad: x by y (facing -z, towards a camera looking along +z).
    Vec3 size{1, 1, 1};
    // "World/Concrete" is data/Materials/World/Concrete.json; "" draws with the plain white material.
    std::string material;
    Color color{1, 1, 1, 1};  // multiplies the material's colour
    bool castShadows = true;
    // Set by game code: drawn with this material instead of the named one (a renderer's own copy,
    // Materials::Instance, to change its texture offset or colour alone).
    MaterialRef materialOverride;
};
KX_FIELDS(MeshShape, shape, size, material, color, castShadows);

}  // namespace kx
