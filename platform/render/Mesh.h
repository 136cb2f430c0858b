#pragma once
// Triangle meshes on the CPU: the procedural primitives and the meshes game code builds at run time.
#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace kx {

struct Bounds {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    Vec3 size() const { return max - min; }
    // The box around this one after transforming it by m.
    Bounds Transformed(const Mat4& m) const;
};

struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;  // one per vertex, or empty (then recalculated)
    std::vector<Vec2> uv;       // one per vertex, or empty (0, 0)
    // Which local axes (0 x, 1 y, 2 z) u and v run along, so a material in world UV space can tile
    // by the object's size in metres. One per vertex, or empty (x, y).
    std::vector<Vec2> uvAxes;
    std::vector<Color> colors;        // one per vertex, or empty (white)
    std::vector<uint32_t> triangles;  // three indices per triangle, clockwise seen from the front
    Bounds bounds;
    // Unique over every mesh and every change (MarkChanged), so a GPU copy cached for a mesh that
    // died is never taken for a new mesh at the same address.
    uint64_t version = NextVersion();

    void RecalculateBounds();
    void RecalculateNormals();  // smooth normals from the triangles
    void MarkChanged() { version = NextVersion(); }
    static uint64_t NextVersion() {
        static uint64_t last = 0;
        return ++last;
    }
    void Clear();
};

// Unit-sized primitives centred on the origin; a MeshShape scales them by its size.
namespace Primitives {
const Mesh& Box();       // 1 x 1 x 1
const Mesh& Sphere();    // diameter 1
const Mesh& Capsule();   // diameter 1, height 2 (as the physics capsule of radius 0.5)
const Mesh& Cylinder();  // diameter 1, height 1
const Mesh& Plane();     // 1 x 1 on x, z, facing +y
const Mesh& Quad();      // 1 x 1 on x, y, facing -z
// The round ones with fewer facets and the same bounds, for things smaller in the picture: level 0
// is Sphere() or Cylinder(), each next one coarser (spheres 16, 12, 8 and 4 segments round,
// cylinders 24, 12, 8 and 4).
constexpr int kRoundLevels = 4;
const Mesh& SphereLevel(int level);
const Mesh& CylinderLevel(int level);
}  // namespace Primitives

}  // namespace kx
