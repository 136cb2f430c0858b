#pragma once
// A primitive mesh as data: the renderer draws it, scenes and templates set it up by name.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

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
    MaterialSlot resolved;  // the renderer's, not data
    // The renderer's: where it was drawn last, kept while the transform, shape and size stay.
    struct Placement {
        uint64_t worldVersion = ~0ull;
        PrimitiveShape shape = PrimitiveShape::Box;
        Vec3 size{0.0f};
        Mat4 model{1.0f};
        Bounds bounds;      // in the world
        Vec3 center{0.0f};  // of the world bounds
        float radius = 0.0f;
    } placement;

    void OnEnable() override;
    void OnDisable() override;
    // The enabled ones on active objects, in no particular order (the renderer's registry).
    static const std::vector<MeshShape*>& All();

private:
    int registryIndex_ = -1;
};
KX_FIELDS(MeshShape, shape, size, material, color, castShadows);

}  // namespace kx
