#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kx {

Bounds Bounds::Transformed(const Mat4& m) const {
    const Vec3 c = Vec3(m * Vec4(center(), 1.0f));
    const Vec3 e = extents();
    Vec3 r{0.0f};
    for (int i = 0; i < 3; ++i)
        r[i] = std::abs(m[0][i]) * e.x + std::abs(m[1][i]) * e.y + std::abs(m[2][i]) * e.z;
    return {c - r, c + r};
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    bounds.min = bounds.max = vertices[0];
    for (const Vec3& v : vertices) {
        bounds.min = glm::min(bounds.min, v);
        bounds.max = glm::max(bounds.max, v);
    }
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3(0.0f));
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points out.
        const Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) {
        const float len = glm::length(n);
        n = len > Math::Epsilon ? n / len : Math::Up;
    }
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    uvAxes.clear();
    colors.clear();
    triangles.clear();
    bounds = {};
    MarkChanged();
}

namespace {

void AddQuad(Mesh& m, Vec3 origin, Vec3 du, Vec3 dv, int axisU, int axisV) {
    const uint32_t base = uint32_t(m.vertices.size());
    // du points right and dv up as seen from the front; left-handed, so the front is dv x du.
    const Vec3 n = glm::normalize(glm::cross(dv, du));
    const Vec3 corners[4] = {origin, origin + du, origin + du + dv, origin + dv};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        m.vertices.push_back(corners[i]);
        m.normals.push_back(n);
        m.uv.push_back(uvs[i]);
        m.uvAxes.push_back(Vec2(float(axisU), float(axisV)));
    }
    // Clockwise seen from the front.
    for (uint32_t i : {0u, 3u, 2u, 0u, 2u, 1u}) m.triangles.push_back(base + i);
}

Mesh MakeBox() {
    Mesh m;
    const float h = 0.5f;
    // u runs along the face horizontally, v upwards (so facades stand upright).
    AddQuad(m, {-h, -h, -h}, {1, 0, 0}, {0, 1, 0}, 0, 1);  // -z
    AddQuad(m, {h, -h, h}, {-1, 0, 0}, {0, 1, 0}, 0, 1);   // +z
    AddQuad(m, {h, -h, -h}, {0, 0, 1}, {0, 1, 0}, 2, 1);   // +x
    AddQuad(m, {-h, -h, h}, {0, 0, -1}, {0, 1, 0}, 2, 1);  // -x
    AddQuad(m, {-h, h, -h}, {1, 0, 0}, {0, 0, 1}, 0, 2);   // +y
    AddQuad(m, {-h, -h, h}, {1, 0, 0}, {0, 0, -1}, 0, 2);  // -y
    return m;
}

// A surface of revolution around y: rings from bottom to top, radius(ring) and y(ring).
template <class F>
Mesh MakeRevolution(int segments, int rings, F profile) {
    Mesh m;
    for (int r = 0; r <= rings; ++r) {
        const auto [radius, y, ny] = profile(r);
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * Math::Pi * float(s) / float(segments);
            const Vec3 dir{std::sin(a), 0.0f, std::cos(a)};
            m.vertices.push_back(dir * radius + Vec3(0, y, 0));
            m.normals.push_back(
                glm::normalize(dir * std::sqrt(std::max(0.0f, 1.0f - ny * ny)) + Vec3(0, ny, 0)));
            m.uv.push_back({float(s) / float(segments), float(r) / float(rings)});
            m.uvAxes.push_back({0, 1});
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = uint32_t(r) * row + uint32_t(s), b = a + 1, c = a + row, d = c + 1;
            for (uint32_t i : {a, d, c, a, b, d}) m.triangles.push_back(i);
        }
    return m;
}

void AddDisc(Mesh& m, float y, bool up, int segments) {
    const uint32_t centre = uint32_t(m.vertices.size());
    const Vec3 n = up ? Math::Up : Math::Down;
    m.vertices.push_back({0, y, 0});
    m.normals.push_back(n);
    m.uv.push_back({0.5f, 0.5f});
    m.uvAxes.push_back({0, 2});
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * Math::Pi * float(s) / float(segments);
        m.vertices.push_back({0.5f * std::sin(a), y, 0.5f * std::cos(a)});
        m.normals.push_back(n);
        m.uv.push_back({0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
        m.uvAxes.push_back({0, 2});
    }
    for (int s = 0; s < segments; ++s) {
        const uint32_t a = centre + 1 + uint32_t(s), b = a + 1;
        if (up)
            for (uint32_t i : {centre, a, b}) m.triangles.push_back(i);
        else
            for (uint32_t i : {centre, b, a}) m.triangles.push_back(i);
    }
}

struct Ring {
    float radius, y, ny;
};

Mesh Finish(Mesh m) {
    m.RecalculateBounds();
    return m;
}

}  // namespace

namespace Primitives {

const Mesh& Box() {
    static const Mesh m = Finish(MakeBox());
    return m;
}

namespace {

Mesh MakeSphere(int segments, int rings) {
    return Finish(MakeRevolution(segments, rings, [rings](int r) {
        const float phi = Math::Pi * (float(r) / float(rings) - 0.5f);
        return Ring{0.5f * std::cos(phi), 0.5f * std::sin(phi), std::sin(phi)};
    }));
}

// Segments a multiple of 4, so the bounds reach 0.5 on x and z as the fine ones do.
Mesh MakeCylinder(int segments) {
    Mesh c = MakeRevolution(segments, 1, [](int r) { return Ring{0.5f, r == 0 ? -0.5f : 0.5f, 0.0f}; });
    AddDisc(c, 0.5f, true, segments);
    AddDisc(c, -0.5f, false, segments);
    return Finish(std::move(c));
}

// Segments by level, fine to coarse; the error of a level's outline is about radius x
// (1 - cos(pi / segments)).
constexpr int kSphereSegments[kRoundLevels] = {16, 12, 8, 4}, kSphereRings[kRoundLevels] = {10, 8, 6, 4};
constexpr int kCylinderSegments[kRoundLevels] = {24, 12, 8, 4};

// Every level of one round primitive, made once by make(level).
template <class Make>
const Mesh& Level(int level, Make make) {
    static const std::array<Mesh, kRoundLevels> levels = [&make] {
        std::array<Mesh, kRoundLevels> all;
        for (int i = 0; i < kRoundLevels; ++i) all[size_t(i)] = make(i);
        return all;
    }();
    return levels[size_t(level)];
}

}  // namespace

const Mesh& Sphere() {
    // 16 x 10 quads: round enough for trees and far hills at 320 triangles.
    return SphereLevel(0);
}

const Mesh& SphereLevel(int level) {
    return Level(level, [](int i) { return MakeSphere(kSphereSegments[i], kSphereRings[i]); });
}

const Mesh& Capsule() {
    // Two hemispheres of radius 0.5 joined by a unit-high cylinder.
    static const Mesh m = Finish(MakeRevolution(24, 18, [](int r) {
        const int half = 9;
        const bool top = r > half - 1;
        const int k = top ? r - 1 : r;  // rings 8 and 9 both sit on the equator, one per hemisphere
        const float phi = Math::Pi * (float(k) / 16.0f - 0.5f);
        const float y = 0.5f * std::sin(phi) + (top ? 0.5f : -0.5f);
        return Ring{0.5f * std::cos(phi), y, std::sin(phi)};
    }));
    return m;
}

const Mesh& Cylinder() {
    return CylinderLevel(0);
}

const Mesh& CylinderLevel(int level) {
    return Level(level, [](int i) { return MakeCylinder(kCylinderSegments[i]); });
}

const Mesh& Plane() {
    static const Mesh m = [] {
        Mesh p;
        AddQuad(p, {-0.5f, 0, -0.5f}, {1, 0, 0}, {0, 0, 1}, 0, 2);
        return Finish(std::move(p));
    }();
    return m;
}

const Mesh& Quad() {
    static const Mesh m = [] {
        Mesh q;
        AddQuad(q, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, 0, 1);
        return Finish(std::move(q));
    }();
    return m;
}

}  // namespace Primitives

}  // namespace kx
