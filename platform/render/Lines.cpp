/*
 * Turns trails and lines into camera-facing triangle strips and keeps a list of the enabled
 * components of each kind. A trail first gathers points through Sample; AppendGeometry then works
 * out a width and colour per point, as it does for lines, and both finish in AppendRibbon, which
 * adds to whatever the mesh already holds.
 */
#include "platform/render/Lines.h"

#include <algorithm>

#include "platform/GameObject.h"

namespace kx {

KX_REGISTER_CLASS(TrailRenderer);
KX_REGISTER_CLASS(LineRenderer);
KX_REGISTER_CLASS(DynamicMesh);

namespace {
// Each component type gets its own static list. The pointers are not owned, so a component must
// leave its list before it is destroyed.
template <class T>
std::vector<T*>& Enabled() {
    static std::vector<T*> list;
    return list;
}
}  // namespace

void TrailRenderer::OnEnable() {
    Enabled<TrailRenderer>().push_back(this);
}
void TrailRenderer::OnDisable() {
    std::erase(Enabled<TrailRenderer>(), this);
}
const std::vector<TrailRenderer*>& TrailRenderer::All() {
    return Enabled<TrailRenderer>();
}
void LineRenderer::OnEnable() {
    Enabled<LineRenderer>().push_back(this);
}
void LineRenderer::OnDisable() {
    std::erase(Enabled<LineRenderer>(), this);
}
const std::vector<LineRenderer*>& LineRenderer::All() {
    return Enabled<LineRenderer>();
}
void DynamicMesh::OnEnable() {
    Enabled<DynamicMesh>().push_back(this);
}
void DynamicMesh::OnDisable() {
    std::erase(Enabled<DynamicMesh>(), this);
}
const std::vector<DynamicMesh*>& DynamicMesh::All() {
    return Enabled<DynamicMesh>();
}

// widths and colors need at least as many entries as points. Fewer than two points add nothing,
// which also keeps the division by n - 1 valid.
void AppendRibbon(Mesh& out, const std::vector<Vec3>& points, const std::vector<float>& widths,
                  const std::vector<Color>& colors, const Vec3& cameraPosition) {
    const size_t n = points.size();
    if (n < 2) return;
    const uint32_t base = uint32_t(out.vertices.size());
    for (size_t i = 0; i < n; ++i) {
        // Inner points take the direction between both neighbours, which smooths the bends; the
        // first and last use their single segment.
        const Vec3 along = points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0];
        const Vec3 toCamera = cameraPosition - points[i];
        Vec3 side = glm::cross(along, toCamera);
        const float len = glm::length(side);
        // The cross product vanishes when the strip points straight at the camera or neighbouring
        // points coincide; a fixed side avoids dividing by zero.
        side = len > Math::Epsilon ? side / len : Math::Right;
        const Vec3 half = side * (widths[i] * 0.5f);
        const float v = float(i) / float(n - 1);
        const Vec3 normal = glm::length(toCamera) > Math::Epsilon ? glm::normalize(toCamera) : Math::Up;
        for (int s = 0; s < 2; ++s) {
            out.vertices.push_back(points[i] + (s == 0 ? -half : half));
            out.normals.push_back(normal);
            out.uv.push_back({float(s), v});
            out.colors.push_back(colors[i]);
        }
    }
    for (uint32_t i = 0; i + 1 < uint32_t(n); ++i) {
        const uint32_t a = base + 2 * i;
        // Point i owns vertices 2i and 2i + 1. With base 0, the first segment gives triangles 0,
        // 2, 3 and 0, 3, 1.
        for (uint32_t k : {a, a + 2, a + 3, a, a + 3, a + 1}) out.triangles.push_back(k);
    }
}

// Expiry runs even when not emitting, so an old trail still shrinks away.
void TrailRenderer::Sample(float now) {
    std::erase_if(points_, [&](const Point& p) { return now - p.born >= time; });
    if (!emitting) return;
    const Vec3 at = transform()->position();
    if (points_.empty() || glm::distance(points_.back().position, at) >= minVertexDistance)
        points_.push_back({at, now});
}

void TrailRenderer::AppendGeometry(Mesh& out, const Vec3& cameraPosition, float now) const {
    std::vector<Vec3> pts;
    std::vector<float> widths;
    std::vector<Color> colors;
    // Newest (at the object) first.
    std::vector<Point> all(points_.rbegin(), points_.rend());
    // Joins the ribbon to the object between samples, while it has moved less than
    // minVertexDistance.
    if (emitting) all.insert(all.begin(), Point{transform()->position(), now});
    for (const Point& p : all) {
        // With time 2, a point aged 0.5 gets t = 0.25, so widths 1 to 0 give 0.75. A time of 0
        // counts as fully aged instead of dividing by zero.
        const float t = time > 0.0f ? Math::Clamp01((now - p.born) / time) : 1.0f;
        pts.push_back(p.position);
        widths.push_back(Math::LerpUnclamped(startWidth, endWidth, t));
        colors.push_back(startColor + (endColor - startColor) * t);
    }
    AppendRibbon(out, pts, widths, colors, cameraPosition);
}

void LineRenderer::AppendGeometry(Mesh& out, const Vec3& cameraPosition) const {
    std::vector<Vec3> pts;
    for (const Vec3& p : positions) pts.push_back(useWorldSpace ? p : transform()->TransformPoint(p));
    // The closing point is a copy of the first but takes the end width and colour, since t reaches
    // 1 there.
    if (loop && pts.size() > 2) pts.push_back(pts.front());
    std::vector<float> widths;
    std::vector<Color> colors;
    for (size_t i = 0; i < pts.size(); ++i) {
        const float t = pts.size() > 1 ? float(i) / float(pts.size() - 1) : 0.0f;
        widths.push_back(Math::LerpUnclamped(startWidth, endWidth, t));
        colors.push_back(startColor + (endColor - startColor) * t);
    }
    AppendRibbon(out, pts, widths, colors, cameraPosition);
}

}  // namespace kx
