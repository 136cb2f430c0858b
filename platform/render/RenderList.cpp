#include "platform/render/RenderList.h"

#include <algorithm>
#include <set>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/MeshShape.h"
#include "platform/Rigidbody.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Lines.h"
#include "platform/render/ParticleSystem.h"

namespace kx {

Frustum::Frustum(const Mat4& m) {
    // Gribb and Hartmann: rows of the matrix combined; glm stores columns.
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    planes[0] = row(3) + row(0);
    planes[1] = row(3) - row(0);
    planes[2] = row(3) + row(1);
    planes[3] = row(3) - row(1);
    planes[4] = row(3) + row(2);
    planes[5] = row(3) - row(2);
    for (Vec4& p : planes) p /= std::max(glm::length(Vec3(p)), 1e-6f);
}

bool Frustum::Intersects(const Vec3& c, float radius) const {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), c) + p.w < -radius) return false;
    return true;
}

namespace {

const Mesh& PrimitiveMesh(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Sphere:
            return Primitives::Sphere();
        case PrimitiveShape::Capsule:
            return Primitives::Capsule();
        case PrimitiveShape::Cylinder:
            return Primitives::Cylinder();
        case PrimitiveShape::Plane:
            return Primitives::Plane();
        case PrimitiveShape::Quad:
            return Primitives::Quad();
        case PrimitiveShape::Box:
            break;
    }
    return Primitives::Box();
}

Vec3 PrimitiveScale(const MeshShape& s) {
    // The capsule mesh is 2 high for a diameter of 1: its y follows the height given in size.
    if (s.shape == PrimitiveShape::Capsule) return {s.size.x, s.size.y * 0.5f, s.size.z};
    return s.size;
}

// A missing material is drawn magenta and named once in the log, not thrown every frame.
const Material* Resolve(const std::string& name, const GameObject& owner, bool effect) {
    static const MaterialRef missing = [] {
        auto m = std::make_shared<Material>();
        m->color = {1, 0, 1, 1};
        m->unlit = true;
        return m;
    }();
    static const MaterialRef particle = [] {
        auto m = std::make_shared<Material>();
        m->unlit = true;
        m->transparent = true;
        m->doubleSided = true;
        return m;
    }();
    if (effect && name.empty()) return particle.get();
    try {
        if (MaterialRef m = Materials::Find(name)) return m.get();
    } catch (const std::exception& e) {
        static std::set<std::string> told;
        if (told.insert(name).second) Log::Error(std::string("[Renderer] ") + e.what());
        return missing.get();
    }
    static std::set<std::string> told;
    if (told.insert(name).second)
        Log::Error("[Renderer] " + owner.name() + ": no material '" + name + "' (" +
                   (Materials::DataFolder() / "Materials" / (name + ".json")).string() + ")");
    return missing.get();
}

// Where an interpolating body is drawn between physics steps, as a world-space correction of its
// subtree: identity unless the transform still sits at the body's last physics pose (a body never
// stepped, or moved by game code since, is drawn where it is).
bool InterpolationCorrection(const Rigidbody& body, const Transform& t, Mat4& out) {
    if (body.interpolation == RigidbodyInterpolation::None || !body.isActiveAndEnabled()) return false;
    const Pose& cur = body.currentPose();
    const Pose& prev = body.previousPose();
    if (glm::distance(t.position(), cur.position) > 1e-3f ||
        std::abs(glm::dot(t.rotation(), cur.rotation)) < 0.99999f)
        return false;
    const float step = Time::fixedDeltaTime();
    const float alpha = step > 0.0f ? Math::Clamp01((Time::time() - Time::fixedTime()) / step) : 1.0f;
    Vec3 p;
    Quat q;
    if (body.interpolation == RigidbodyInterpolation::Interpolate) {
        p = Math::LerpUnclamped(prev.position, cur.position, alpha);
        q = glm::slerp(prev.rotation, cur.rotation, alpha);
    } else {  // on from the last pose at the last step's velocity
        p = Math::LerpUnclamped(cur.position, cur.position + (cur.position - prev.position), alpha);
        q = glm::slerp(cur.rotation, cur.rotation * glm::inverse(prev.rotation) * cur.rotation, alpha);
    }
    const Mat4 drawn = glm::translate(Mat4(1.0f), p) * glm::mat4_cast(q);
    const Mat4 physics = glm::translate(Mat4(1.0f), cur.position) * glm::mat4_cast(cur.rotation);
    out = drawn * glm::inverse(physics);
    return true;
}

struct Walker {
    RenderList& list;
    const Camera& camera;
    Frustum frustum;
    Vec3 eye, forward;
    uint32_t mask;

    void Add(DrawItem item, const Bounds& local) {
        const Bounds world = local.Transformed(item.model);
        const Vec3 c = world.center();
        const float radius = glm::length(world.extents());
        const float dist = camera.layerCullSpherical ? glm::distance(c, eye) : glm::dot(c - eye, forward);
        if (dist - radius > camera.CullDistance(item.layer) || !frustum.Intersects(c, radius)) {
            ++list.culled;
            return;
        }
        item.distance = glm::distance(c, eye);
        (item.material->transparent ? list.transparent : list.opaque).push_back(item);
    }

    const Mat4* correction = nullptr;  // of the nearest interpolating body above

    Mat4 Model(const Transform& t) const {
        return correction ? *correction * t.localToWorldMatrix() : t.localToWorldMatrix();
    }

    void Visit(const Transform& t) {
        const GameObject& go = *t.gameObject();
        if (!go.activeInHierarchy()) return;
        Mat4 own;
        const Mat4* outer = correction;
        if (const Rigidbody* body = go.GetComponent<Rigidbody>();
            body && InterpolationCorrection(*body, t, own))
            correction = &own;
        if ((mask >> (go.layer() & 31)) & 1u) {
            for (int i = 0; i < go.componentCount(); ++i) {
                Component* c = go.GetComponentAt(i);
                if (!c->enabled()) continue;
                if (auto* s = dynamic_cast<MeshShape*>(c)) {
                    const Mesh& mesh = PrimitiveMesh(s->shape);
                    DrawItem item{
                        &mesh,
                        s->materialOverride ? s->materialOverride.get() : Resolve(s->material, go, false),
                        Model(t) * glm::scale(Mat4(1.0f), PrimitiveScale(*s)),
                        s->color,
                        go.layer(),
                        s->castShadows};
                    Add(item, mesh.bounds);
                } else if (auto* d = dynamic_cast<DynamicMesh*>(c)) {
                    if (d->mesh.triangles.empty()) continue;
                    Add({&d->mesh,
                         d->materialOverride ? d->materialOverride.get() : Resolve(d->material, go, false),
                         Model(t), d->color, go.layer(), d->castShadows},
                        d->mesh.bounds);
                } else if (auto* p = dynamic_cast<ParticleSystem*>(c)) {
                    if (p->particles().empty()) continue;
                    auto mesh = std::make_unique<Mesh>();
                    p->AppendQuads(*mesh, camera.transform()->right(), camera.transform()->up());
                    AddEffect(std::move(mesh), Resolve(p->material, go, true), go.layer());
                } else if (auto* tr = dynamic_cast<TrailRenderer*>(c)) {
                    auto mesh = std::make_unique<Mesh>();
                    tr->AppendGeometry(*mesh, eye, Time::time());
                    AddEffect(std::move(mesh), Resolve(tr->material, go, true), go.layer());
                } else if (auto* l = dynamic_cast<LineRenderer*>(c)) {
                    auto mesh = std::make_unique<Mesh>();
                    l->AppendGeometry(*mesh, eye);
                    AddEffect(std::move(mesh), Resolve(l->material, go, true), go.layer());
                }
            }
        }
        for (const Transform* child : t.children()) Visit(*child);
        correction = outer;
    }

    void AddEffect(std::unique_ptr<Mesh> mesh, const Material* material, int layer) {
        if (mesh->triangles.empty()) return;
        mesh->RecalculateBounds();
        DrawItem item{mesh.get(), material, Mat4(1.0f), {1, 1, 1, 1}, layer, false};
        const size_t before = list.opaque.size() + list.transparent.size();
        Add(item, mesh->bounds);
        if (list.opaque.size() + list.transparent.size() > before)
            list.effectMeshes.push_back(std::move(mesh));
    }
};

}  // namespace

bool RendererBounds(const GameObject& go, Bounds& out) {
    bool any = false;
    const Transform& t = *go.transform();
    auto merge = [&](const Bounds& b) {
        out = any ? Bounds{glm::min(out.min, b.min), glm::max(out.max, b.max)} : b;
        any = true;
    };
    for (int i = 0; i < go.componentCount(); ++i) {
        const Component* c = go.GetComponentAt(i);
        if (!c->enabled()) continue;
        if (auto* s = dynamic_cast<const MeshShape*>(c))
            merge(PrimitiveMesh(s->shape).bounds.Transformed(t.localToWorldMatrix() *
                                                             glm::scale(Mat4(1.0f), PrimitiveScale(*s))));
        else if (auto* d = dynamic_cast<const DynamicMesh*>(c); d && !d->mesh.vertices.empty())
            merge(d->mesh.bounds.Transformed(t.localToWorldMatrix()));
    }
    return any;
}

void RenderList::Clear() {
    opaque.clear();
    transparent.clear();
    effectMeshes.clear();
    culled = 0;
}

void RenderList::Gather(const Camera& camera, float aspect) {
    Clear();
    const Mat4 viewProj = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
    Walker w{*this,
             camera,
             Frustum(viewProj),
             camera.transform()->position(),
             camera.transform()->forward(),
             uint32_t(camera.cullingMask)};
    for (const Transform* root : World::Roots()) w.Visit(*root);
    // Stable: one batch's instances keep the scene's order, so edges at equal depth come out the same
    // every run.
    std::stable_sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.material != b.material ? a.material < b.material : a.mesh < b.mesh;
    });
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

}  // namespace kx
