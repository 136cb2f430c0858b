/*
 * Measures the world-aligned box around an object's active meshes by carrying the corners of each
 * mesh's local box into world space. Of starts with an inverted box that the first corner
 * replaces, so its result means something only when it returns true.
 */
#include "vehicles/VehicleBounds.h"

#include <limits>

#include "platform/MeshShape.h"

namespace kx {

namespace {

// Walked by hand: the hero asks every frame, and a frame must not allocate.
bool Grow(const GameObject* anObject, Vec3& aMin, Vec3& aMax) {
    bool any = false;
    if (!anObject->activeInHierarchy()) return false;
    if (const MeshShape* mesh = anObject->GetComponent<MeshShape>()) {
        const Mat4& m = anObject->transform()->localToWorldMatrix();
        const Vec3 h = mesh->size * 0.5f;
        for (int corner = 0; corner < 8; ++corner) {
            // The bits of corner choose the signs: 5 is binary 101 and gives (h.x, -h.y, h.z).
            const Vec3 local((corner & 1) ? h.x : -h.x, (corner & 2) ? h.y : -h.y, (corner & 4) ? h.z : -h.z);
            const Vec3 w = Vec3(m * Vec4(local, 1.0f));
            aMin = glm::min(aMin, w);
            aMax = glm::max(aMax, w);
        }
        any = true;
    }
    // Grow stands before the || because a true any would otherwise short-circuit and skip the
    // remaining children.
    for (const Transform* child : anObject->transform()->children())
        any = Grow(child->gameObject(), aMin, aMax) || any;
    return any;
}

}  // namespace

bool VehicleBounds::Of(const GameObject* anObject, Vec3& aMin, Vec3& aMax) {
    aMin = Vec3(std::numeric_limits<float>::max());
    aMax = Vec3(std::numeric_limits<float>::lowest());
    return anObject && Grow(anObject, aMin, aMax);
}

Vec3 VehicleBounds::Extents(const GameObject* anObject) {
    Vec3 lo, hi;
    if (!Of(anObject, lo, hi)) return Vec3(0.0f);
    return (hi - lo) * 0.5f;
}

}  // namespace kx
