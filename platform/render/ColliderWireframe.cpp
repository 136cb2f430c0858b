/*
 * Walks the active scene tree depth first and turns each enabled collider into coloured segments
 * at the end of the caller's list. AppendColliderLines keeps its own stack, picks the shape by the
 * collider's concrete type and leaves the geometry to Lines and Box. The limit is tested both in
 * Lines::Add and by the walk, so a full list cuts a shape short and then ends the walk.
 */
#include "platform/render/ColliderWireframe.h"

#include <algorithm>
#include <cmath>

#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace kx {

namespace {

constexpr int kCircleSegments = 16;

struct Lines {
    std::vector<DebugSegment>& out;
    // Bounds the whole list, including segments it held before the call.
    size_t max;
    Color color;
    void Add(const Vec3& a, const Vec3& b) {
        if (out.size() < max) out.push_back({a, b, color});
    }
    // A circle of radius r around centre in the plane of axes u, v (world space).
    void Circle(const Vec3& c, const Vec3& u, const Vec3& v, float r) {
        for (int i = 0; i < kCircleSegments; ++i) {
            const float a0 = 2.0f * Math::Pi * float(i) / kCircleSegments;
            const float a1 = 2.0f * Math::Pi * float(i + 1) / kCircleSegments;
            Add(c + (u * std::cos(a0) + v * std::sin(a0)) * r, c + (u * std::cos(a1) + v * std::sin(a1)) * r);
        }
    }
};

void Box(Lines& l, const Mat4& m, const Vec3& c, const Vec3& size) {
    Vec3 p[8];
    for (int i = 0; i < 8; ++i) {
        // Each corner index holds one bit per axis: 5 (binary 101) is +x, -y, +z.
        const Vec3 corner = c + size * 0.5f * Vec3((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1);
        p[i] = Vec3(m * Vec4(corner, 1.0f));
    }
    // Corners whose indices differ in one bit share an edge. Going only from a clear bit to a set
    // one gives each of the 12 edges once; corner 0 yields 0-1, 0-2 and 0-4.
    for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
            if (!(i & bit)) l.Add(p[i], p[i | bit]);
}

}  // namespace

void AppendColliderLines(std::vector<DebugSegment>& out, size_t maxSegments) {
    std::vector<const Transform*> stack;
    // Pushed in reverse so that the first root is popped first. The order decides which colliders
    // still fit under the limit.
    for (auto it = World::Roots().rbegin(); it != World::Roots().rend(); ++it) stack.push_back(*it);
    while (!stack.empty() && out.size() < maxSegments) {
        const Transform* t = stack.back();
        stack.pop_back();
        const GameObject& go = *t->gameObject();
        // Skipped before its children are pushed, so the whole subtree is left out.
        if (!go.activeInHierarchy()) continue;
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
        for (const Collider* c : go.GetComponents<Collider>()) {
            if (!c->enabled()) continue;
            // The trigger test comes first: a trigger on a rigid body is cyan, not yellow.
            Lines l{out, maxSegments,
                    c->isTrigger             ? Color(0, 1, 1, 1)
                    : c->attachedRigidbody() ? Color(1, 1, 0, 1)
                                             : Color(0, 1, 0, 1)};
            const Mat4& m = t->localToWorldMatrix();
            const Vec3 scale = t->lossyScale();
            const Vec3 centre = Vec3(m * Vec4(c->center, 1.0f));
            if (auto* b = dynamic_cast<const BoxCollider*>(c)) {
                Box(l, m, b->center, b->size);
            } else if (auto* s = dynamic_cast<const SphereCollider*>(c)) {
                // A sphere stays round under uneven scale by taking the largest axis: radius 0.5
                // at scale (1, -3, 2) draws 1.5.
                const float r =
                    s->radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
                l.Circle(centre, t->right(), t->up(), r);
                l.Circle(centre, t->right(), t->forward(), r);
                l.Circle(centre, t->up(), t->forward(), r);
            } else if (auto* k = dynamic_cast<const CapsuleCollider*>(c)) {
                const int axis = Math::Clamp(k->direction, 0, 2);
                const Vec3 axes[3] = {t->right(), t->up(), t->forward()};
                const Vec3 along = axes[axis], u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
                const float r =
                    k->radius * std::max(std::abs(scale[(axis + 1) % 3]), std::abs(scale[(axis + 2) % 3]));
                // Height includes both caps, so the radius comes off each half: height 2 and
                // radius 0.5 at scale 1 leave 0.5. A height below the diameter gives 0, and the
                // two end circles coincide.
                const float half = std::max(0.0f, k->height * std::abs(scale[axis]) * 0.5f - r);
                const Vec3 top = centre + along * half, bottom = centre - along * half;
                l.Circle(top, u, v, r);
                l.Circle(bottom, u, v, r);
                for (const Vec3& side : {u, -u, v, -v}) l.Add(top + side * r, bottom + side * r);
                l.Add(top + along * r, top);  // the caps' tips
                l.Add(bottom - along * r, bottom);
            } else if (auto* mc = dynamic_cast<const MeshCollider*>(c)) {
                auto at = [&](uint32_t i) { return Vec3(m * Vec4(mc->points[i], 1.0f)); };
                if (!mc->convex && mc->indices.size() >= 3) {
                    for (size_t i = 0; i + 2 < mc->indices.size(); i += 3) {
                        const uint32_t a = mc->indices[i], b = mc->indices[i + 1], d = mc->indices[i + 2];
                        // A bad index drops its own triangle only; at() does not check the range.
                        if (a >= mc->points.size() || b >= mc->points.size() || d >= mc->points.size())
                            continue;
                        l.Add(at(a), at(b));
                        l.Add(at(b), at(d));
                        l.Add(at(d), at(a));
                    }
                } else if (!mc->points.empty()) {  // a hull: its points' bounding box
                    // The bounds are taken in local space and Box applies the matrix, so the box
                    // turns with the object. A non-convex mesh with fewer than three indices is
                    // drawn this way too.
                    Vec3 lo = mc->points[0], hi = mc->points[0];
                    for (const Vec3& p : mc->points) {
                        lo = glm::min(lo, p);
                        hi = glm::max(hi, p);
                    }
                    Box(l, m, (lo + hi) * 0.5f, hi - lo);
                }
            }
        }
    }
}

}  // namespace kx
