#pragma once
// Ribbons that face the camera: trails left behind a moving object, and lines through given points.
// Built on the CPU each frame; the renderer only reads them.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace kx {

// A camera-facing strip through points with a width and colour per point.
void AppendRibbon(Mesh& out, const std::vector<Vec3>& points, const std::vector<float>& widths,
                  const std::vector<Color>& colors, const Vec3& cameraPosition);

class TrailRenderer : public Component {
public:
    float time = 1.0f;        // seconds a point of the trail lives
    float startWidth = 1.0f;  // at the object
    float endWidth = 0.0f;    // at the oldest point
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;  // metres moved before a new point is laid
    bool emitting = true;            // off: no new points, the old ones fade out
    std::string material;
    MaterialSlot resolved;  // the renderer's, not data

    void OnEnable() override;
    void OnDisable() override;
    void Clear() { points_.clear(); }
    int positionCount() const { return int(points_.size()); }
    // Lays a point at the object when it has moved far enough, and drops points older than time.
    void Sample(float now);
    void AppendGeometry(Mesh& out, const Vec3& cameraPosition, float now) const;
    static const std::vector<TrailRenderer*>& All();

private:
    struct Point {
        Vec3 position;
        float born;
    };
    std::vector<Point> points_;
};
KX_FIELDS(TrailRenderer, time, startWidth, endWidth, startColor, endColor, minVertexDistance, emitting,
          material);

class LineRenderer : public Component {
public:
    std::vector<Vec3> positions;
    bool useWorldSpace = true;  // false: positions are in the object's local space
    bool loop = false;          // joins the last point to the first
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};
    std::string material;
    MaterialSlot resolved;  // the renderer's, not data

    void OnEnable() override;
    void OnDisable() override;
    void AppendGeometry(Mesh& out, const Vec3& cameraPosition) const;
    static const std::vector<LineRenderer*>& All();
};
KX_FIELDS(LineRenderer, useWorldSpace, loop, startWidth, endWidth, startColor, endColor, material);

// A mesh game code fills and changes at run time (skid marks, debris). Change mesh, then call
// mesh.RecalculateBounds() and mesh.MarkChanged() so the renderer uploads it again.
class DynamicMesh : public Component {
public:
    Mesh mesh;
    std::string material;
    Color color{1, 1, 1, 1};
    bool castShadows = false;
    MaterialRef materialOverride;  // as MeshShape's
    MaterialSlot resolved;         // the renderer's, not data
    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<DynamicMesh*>& All();
};
KX_FIELDS(DynamicMesh, material, color, castShadows);

}  // namespace kx
