/*
 * Keeps skid sections in a ring and turns them into a mesh of separate quads. AddSkidMark() stores
 * a section and returns its index, which the caller hands back as aLastIndex to continue the
 * strip. It only raises a flag; LateUpdate() then calls Rebuild() once, however many sections the
 * frame added.
 */
#include "vehicles/Skidmarks.h"

#include "platform/GameObject.h"
#include "platform/render/Lines.h"

namespace kx {

int32_t Skidmarks::AddSkidMark(const Vec3& aPos, const Vec3& aNormal, float anIntensity, int32_t aLastIndex) {
    if (anIntensity > 1.0f) anIntensity = 1.0f;
    if (anIntensity < 0.0f) return -1;
    if (skidmarks.size() != size_t(maxMarks)) skidmarks.assign(size_t(maxMarks), markSection{});
    // numMarks only counts up: with 1024 marks, section 1024 overwrites slot 0.
    markSection& s = skidmarks[size_t(numMarks % maxMarks)];
    s.pos = aPos + aNormal * groundOffset;
    s.normal = aNormal;
    s.intensity = anIntensity;
    s.lastIndex = aLastIndex;
    if (aLastIndex != -1) {
        markSection& last = skidmarks[size_t(aLastIndex % maxMarks)];
        const Vec3 dir = s.pos - last.pos;
        Vec3 side = glm::cross(dir, aNormal);
        // Two sections at the same spot give a zero cross product, and normalizing that would put
        // NaN into the edges.
        side = glm::length(side) > 1e-6f ? glm::normalize(side) : Vec3(1.0f, 0.0f, 0.0f);
        s.posl = s.pos + side * markWidth * 0.5f;
        s.posr = s.pos - side * markWidth * 0.5f;
        s.tangent = Vec4(side, 1.0f);
        // The first section of a strip had no direction yet, so it takes its edges from the
        // second.
        if (last.lastIndex == -1) {
            last.tangent = s.tangent;
            last.posl = last.pos + side * markWidth * 0.5f;
            last.posr = last.pos - side * markWidth * 0.5f;
        }
    }
    updated = true;
    return numMarks++;
}

void Skidmarks::Rebuild() {
    auto* dynamic = gameObject()->GetComponent<DynamicMesh>();
    if (!dynamic) return;
    Mesh& mesh = dynamic->mesh;
    mesh.Clear();
    const int32_t first = std::max(0, numMarks - maxMarks);
    for (int32_t i = first; i < numMarks; ++i) {
        const markSection& s = Section(i);
        // The section it joins must still be in the ring.
        if (s.lastIndex == -1 || s.lastIndex <= numMarks - maxMarks) continue;
        const markSection& last = Section(s.lastIndex);
        // Quads share no vertices, so each keeps its own normal and alpha and its indices count
        // from here.
        const uint32_t base = uint32_t(mesh.vertices.size());
        for (const Vec3& p : {last.posl, last.posr, s.posl, s.posr}) mesh.vertices.push_back(p);
        for (int k = 0; k < 4; ++k) mesh.normals.push_back(s.normal);
        for (const Vec2& uv : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) mesh.uv.push_back(uv);
        const Color c(1.0f, 1.0f, 1.0f, s.intensity);
        for (int k = 0; k < 4; ++k) mesh.colors.push_back(c);
        for (uint32_t t : {0u, 2u, 1u, 2u, 3u, 1u}) mesh.triangles.push_back(base + t);
    }
    mesh.RecalculateBounds();
    mesh.MarkChanged();
}

void Skidmarks::LateUpdate() {
    if (!updated) return;
    updated = false;
    Rebuild();
}

KX_REGISTER_CLASS(Skidmarks);

}  // namespace kx
