#pragma once
// What one camera sees: the scene walked, culled by layer mask, cull distance and view frustum, and
// turned into draw items. Pure CPU, so culling is tested without a window.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/OcclusionBuffer.h"

namespace kx {

class Camera;
class Transform;

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Mat4 model{1.0f};  // the mesh's local space to world, primitive size included
    Color color{1, 1, 1, 1};
    int layer = 0;
    bool castShadows = false;
    bool inShadowMap = false;  // its bounds meet the sun's shadow map: it casts into it, may be shadowed
    bool hidden = false;       // behind the view's big boxes: drawn into the shadow map only
    float distance = 0.0f;     // from the camera, for the draw order
    uint64_t serial = 0;       // of the drawing component: the tie-break of both sorts
};

struct RenderList {
    // In batches (SameBatch), nearest first.
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;  // back to front
    // Particles, trails and lines of this view, built facing the camera; the items point at the
    // first effectsUsed. Kept from frame to frame, so their buffers are reused.
    std::vector<std::unique_ptr<Mesh>> effectMeshes;
    size_t effectsUsed = 0;
    // Interpolating bodies drawn away from their transform this frame, and the world-space
    // correction of their subtrees.
    std::vector<std::pair<const Transform*, Mat4>> corrections;
    int culled = 0;  // renderers skipped by distance or frustum (not by layer mask)
    // The view's big boxes, and the renderers left out for standing wholly behind them.
    OcclusionBuffer occlusion;
    int occluded = 0;

    struct SortKey {
        const Material* material;
        const Mesh* mesh;
        bool castShadows;
        bool inShadowMap;
        bool hidden;
        float distance;
        uint64_t serial;
        uint32_t index;
    };
    struct Batch {
        float nearest;  // distance of its nearest item
        uint64_t serial;
        uint32_t begin, end;  // in sortKeys
    };
    std::vector<SortKey> sortKeys;  // scratch of the opaque sort
    std::vector<Batch> batches;
    std::vector<DrawItem> sorted;

    void Clear();
    // Fills the list for camera seen at this aspect ratio (width / height); shadowViewProjection:
    // the sun's shadow map of this view, if it has one.
    void Gather(const Camera& camera, float aspect, const Mat4* shadowViewProjection = nullptr);
    bool empty() const { return opaque.empty() && transparent.empty(); }
};

// Opaque items drawn in one instanced call: one mesh and material, and alike for the shadow pass.
inline bool SameBatch(const DrawItem& a, const DrawItem& b) {
    return a.material == b.material && a.mesh == b.mesh && a.castShadows == b.castShadows &&
           a.inShadowMap == b.inShadowMap && a.hidden == b.hidden;
}

class GameObject;
// The world-space box around the object's own drawn meshes (MeshShape, DynamicMesh; not its
// children's). false when it has none.
bool RendererBounds(const GameObject& object, Bounds& out);

constexpr float kShadowDistance = 160.0f;  // metres of the camera's view that get shadows
constexpr float kShadowDepth = 700.0f;     // metres of the sun's view, the shadow map's depth range

// The sun's view-projection around the near part of the camera's view (up to kShadowDistance), as
// a sphere so the map does not swim when the camera turns. sunDirection: where the light goes.
Mat4 ShadowViewProjection(const Camera& camera, const Vec3& sunDirection, float aspect);

// Planes of a view-projection matrix; a sphere is outside when behind any of them.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& viewProjection);
    bool Intersects(const Vec3& center, float radius) const;
};

}  // namespace kx
