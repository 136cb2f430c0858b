#include "platform/render/RenderList.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/MeshShape.h"
#include "platform/Physics.h"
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

// Boxes at least this big in the picture (bounding radius over distance) are tried as occluders:
// smaller ones cover few cells and cost more than they hide.
constexpr float kOccluderRatio = 0.03f;

// Round shapes take coarser meshes as they shrink in the picture: the vertices are processed on
// the main thread. Each level is kept while its outline stays within about a pixel of the true
// circle: radius x (1 - cos(pi / segments)) under 1 pixel, at 720 lines and 60 degrees (a radius of
// 623 pixels at the distance of 1 m). The ratio is the round section's radius over the distance.
constexpr float kRoundLevelRatio[Primitives::kRoundLevels] = {INFINITY, 0.047f, 0.021f, 0.0055f};

// The radius of the round section: x and z for a cylinder, every axis for a sphere.
float RoundRadius(PrimitiveShape shape, const Mat4& model) {
    const float x = glm::length(Vec3(model[0])), z = glm::length(Vec3(model[2]));
    const float r = 0.5f * std::max(x, z);
    return shape == PrimitiveShape::Sphere ? std::max(r, 0.5f * glm::length(Vec3(model[1]))) : r;
}

// The mesh a primitive is drawn with, seen from this far.
const Mesh& MeshAt(PrimitiveShape shape, const Mat4& model, float distance) {
    if (shape != PrimitiveShape::Sphere && shape != PrimitiveShape::Cylinder) return PrimitiveMesh(shape);
    const float ratio = RoundRadius(shape, model) / std::max(distance, 1e-3f);
    int level = 0;
    while (level + 1 < Primitives::kRoundLevels && ratio < kRoundLevelRatio[level + 1]) ++level;
    return shape == PrimitiveShape::Sphere ? Primitives::SphereLevel(level)
                                           : Primitives::CylinderLevel(level);
}

Vec3 PrimitiveScale(const MeshShape& s) {
    // The capsule mesh is 2 high for a diameter of 1: its y follows the height given in size.
    if (s.shape == PrimitiveShape::Capsule) return {s.size.x, s.size.y * 0.5f, s.size.z};
    return s.size;
}

// A missing material is drawn magenta and named once in the log, not thrown every frame.
const Material* Lookup(const std::string& name, const GameObject& owner, bool effect) {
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

// The slot holds what the name gave last time; it is looked up again only when stale.
const Material* Resolve(MaterialSlot& slot, const std::string& name, const GameObject& owner, bool effect) {
    const uint64_t generation = Materials::Generation();
    if (slot.generation != generation || slot.name != name) {
        slot.material = Lookup(name, owner, effect);
        slot.name = name;
        slot.generation = generation;
    }
    return slot.material;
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

Mat4 ScaleOf(const MeshShape& s) {
    return glm::scale(Mat4(1.0f), PrimitiveScale(s));
}

struct Gatherer {
    RenderList& list;
    const Camera& camera;
    Frustum frustum;
    Vec3 eye, forward;
    uint32_t mask;
    const Frustum* shadowMap;  // the sun's ortho box; nullptr: none

    bool Drawn(const GameObject& go) const { return (mask >> (go.layer() & 31)) & 1u; }

    void Add(const DrawItem& item, const Bounds& local) {
        const Bounds world = local.Transformed(item.model);
        AddAt(item, world, world.center(), glm::length(world.extents()));
    }

    bool Visible(int layer, const Vec3& c, float radius) const {
        const float dist = camera.layerCullSpherical ? glm::distance(c, eye) : glm::dot(c - eye, forward);
        return dist - radius <= camera.CullDistance(layer) && frustum.Intersects(c, radius);
    }

    // world: the item's world bounds; c and radius: the sphere around them.
    void AddAt(const DrawItem& item, const Bounds& world, const Vec3& c, float radius) {
        if (!Visible(item.layer, c, radius)) {
            ++list.culled;
            return;
        }
        const bool inShadowMap = shadowMap && shadowMap->Intersects(c, radius);
        // A hidden caster still throws its shadow into the view.
        const bool hidden = list.occlusion.Hidden(world);
        if (hidden && (item.material->transparent || !(item.castShadows && inShadowMap))) {
            ++list.occluded;
            return;
        }
        auto& to = item.material->transparent ? list.transparent : list.opaque;
        to.push_back(item);
        to.back().distance = glm::distance(c, eye);
        to.back().inShadowMap = inShadowMap;
        to.back().hidden = hidden;
    }

    // The correction of the nearest interpolating body above t (t included); nullptr: none.
    const Mat4* CorrectionOf(const Transform& t) const {
        if (!list.corrections.empty())
            for (const Transform* up = &t; up; up = up->parent())
                for (const auto& [body, correction] : list.corrections)
                    if (body == up) return &correction;
        return nullptr;
    }
    // Where t is drawn: its world matrix, corrected by the nearest interpolating body above it.
    Mat4 Model(const Transform& t) const {
        const Mat4* correction = CorrectionOf(t);
        return correction ? *correction * t.localToWorldMatrix() : t.localToWorldMatrix();
    }

    // A mesh of this view's own, reused from earlier frames; culled ones are handed out again.
    Mesh& EffectMesh() {
        if (list.effectsUsed == list.effectMeshes.size())
            list.effectMeshes.push_back(std::make_unique<Mesh>());
        Mesh& mesh = *list.effectMeshes[list.effectsUsed];
        mesh.Clear();
        return mesh;
    }

    void AddEffect(Mesh& mesh, const Material* material, const GameObject& go, uint64_t serial) {
        if (mesh.triangles.empty()) return;
        mesh.RecalculateBounds();
        DrawItem item{&mesh, material, Mat4(1.0f), {1, 1, 1, 1}, go.layer(), false};
        item.serial = serial;
        const size_t before = list.opaque.size() + list.transparent.size();
        Add(item, mesh.bounds);
        if (list.opaque.size() + list.transparent.size() > before) ++list.effectsUsed;
    }

    // Still objects (the city) keep their matrix and bounds from frame to frame.
    static const MeshShape::Placement& Place(MeshShape& s, const Transform& t, const Mesh& mesh) {
        MeshShape::Placement& at = s.placement;
        if (at.worldVersion != t.worldVersion() || at.shape != s.shape || at.size != s.size) {
            at.worldVersion = t.worldVersion();
            at.shape = s.shape;
            at.size = s.size;
            at.model = t.localToWorldMatrix() * ScaleOf(s);
            at.bounds = mesh.bounds.Transformed(at.model);
            at.center = at.bounds.center();
            at.radius = glm::length(at.bounds.extents());
        }
        return at;
    }

    // The still, opaque boxes big in this view hide what stands behind them.
    void FindOccluders() {
        for (MeshShape* s : MeshShape::All()) {
            if (s->shape != PrimitiveShape::Box) continue;
            const GameObject& go = *s->gameObject();
            if (!Drawn(go)) continue;
            const Transform& t = *go.transform();
            const MeshShape::Placement& at = Place(*s, t, Primitives::Box());
            if (at.radius < kOccluderRatio * glm::distance(at.center, eye)) continue;
            const Material* material = s->materialOverride ? s->materialOverride.get()
                                                           : Resolve(s->resolved, s->material, go, false);
            if (material->transparent || CorrectionOf(t) || !Visible(go.layer(), at.center, at.radius))
                continue;
            list.occlusion.AddBox(at.model);
        }
    }

    void Run() {
        if (camera.occlusionCulling) FindOccluders();
        for (MeshShape* s : MeshShape::All()) {
            const GameObject& go = *s->gameObject();
            if (!Drawn(go)) continue;
            const Mesh& mesh = PrimitiveMesh(s->shape);
            const Material* material = s->materialOverride ? s->materialOverride.get()
                                                           : Resolve(s->resolved, s->material, go, false);
            const Transform& t = *go.transform();
            if (const Mat4* correction = CorrectionOf(t)) {
                const Mat4 model = *correction * t.localToWorldMatrix() * ScaleOf(*s);
                const Mesh& drawn = MeshAt(s->shape, model, glm::distance(Vec3(model[3]), eye));
                DrawItem item{&drawn, material, model, s->color, go.layer(), s->castShadows};
                item.serial = s->serial();
                Add(item, mesh.bounds);
                continue;
            }
            const MeshShape::Placement& at = Place(*s, t, mesh);
            const Mesh& drawn = MeshAt(s->shape, at.model, glm::distance(at.center, eye));
            DrawItem item{&drawn, material, at.model, s->color, go.layer(), s->castShadows};
            item.serial = s->serial();
            AddAt(item, at.bounds, at.center, at.radius);
        }
        for (DynamicMesh* d : DynamicMesh::All()) {
            const GameObject& go = *d->gameObject();
            if (!Drawn(go) || d->mesh.triangles.empty()) continue;
            DrawItem item{&d->mesh,
                          d->materialOverride ? d->materialOverride.get()
                                              : Resolve(d->resolved, d->material, go, false),
                          Model(*go.transform()),
                          d->color,
                          go.layer(),
                          d->castShadows};
            item.serial = d->serial();
            Add(item, d->mesh.bounds);
        }
        for (ParticleSystem* p : ParticleSystem::All()) {
            const GameObject& go = *p->gameObject();
            if (!Drawn(go) || p->particles().empty()) continue;
            Mesh& mesh = EffectMesh();
            p->AppendQuads(mesh, camera.transform()->right(), camera.transform()->up());
            AddEffect(mesh, Resolve(p->resolved, p->material, go, true), go, p->serial());
        }
        for (TrailRenderer* tr : TrailRenderer::All()) {
            const GameObject& go = *tr->gameObject();
            if (!Drawn(go)) continue;
            Mesh& mesh = EffectMesh();
            tr->AppendGeometry(mesh, eye, Time::time());
            AddEffect(mesh, Resolve(tr->resolved, tr->material, go, true), go, tr->serial());
        }
        for (LineRenderer* l : LineRenderer::All()) {
            const GameObject& go = *l->gameObject();
            if (!Drawn(go)) continue;
            Mesh& mesh = EffectMesh();
            l->AppendGeometry(mesh, eye);
            AddEffect(mesh, Resolve(l->resolved, l->material, go, true), go, l->serial());
        }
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

Mat4 ShadowViewProjection(const Camera& cam, const Vec3& dir, float aspect) {
    const Mat4 invViewProj = glm::inverse(cam.ProjectionMatrix(aspect) * cam.ViewMatrix());
    const float far = std::min(cam.farClipPlane, kShadowDistance);
    const Vec3 eye = cam.transform()->position(), fwd = cam.transform()->forward();
    Vec3 corners[8];
    Vec3 center(0.0f);
    for (int i = 0; i < 8; ++i) {
        const Vec4 ndc((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f, 1.0f);
        Vec4 w = invViewProj * ndc;
        Vec3 p = Vec3(w) / w.w;
        if (i & 4) {  // pull the far corners in to the shadow distance along their ray
            const Vec3 ray = p - eye;
            const float depth = glm::dot(ray, fwd);
            if (depth > far) p = eye + ray * (far / depth);
        }
        corners[i] = p;
        center += p / 8.0f;
    }
    float radius = 1.0f;
    for (const Vec3& c : corners) radius = std::max(radius, glm::distance(c, center));
    const Vec3 up = std::abs(dir.y) > 0.99f ? Math::Forward : Math::Up;
    const Mat4 view = glm::lookAtLH(center - dir * (kShadowDepth * 0.5f), center, up);
    const Mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 1.0f, kShadowDepth);
    return proj * view;
}

void RenderList::Clear() {
    opaque.clear();
    transparent.clear();
    effectsUsed = 0;
    corrections.clear();
    culled = 0;
    occluded = 0;
}

void RenderList::Gather(const Camera& camera, float aspect, const Mat4* shadowViewProjection) {
    Clear();
    for (Rigidbody* body : Physics::Bodies()) {
        Mat4 correction;
        if (body->gameObject()->activeInHierarchy() &&
            InterpolationCorrection(*body, *body->transform(), correction))
            corrections.emplace_back(body->transform(), correction);
    }
    const Mat4 viewProj = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
    const std::optional<Frustum> shadowMap =
        shadowViewProjection ? std::optional<Frustum>(Frustum(*shadowViewProjection)) : std::nullopt;
    Gatherer g{*this,
               camera,
               Frustum(viewProj),
               camera.transform()->position(),
               camera.transform()->forward(),
               uint32_t(camera.cullingMask),
               shadowMap ? &*shadowMap : nullptr};
    occlusion.Begin(viewProj);
    g.Run();
    // The registries keep no order: the keys do, so a picture does not depend on what was enabled
    // when. Batches (material, mesh) go nearest first and so do the instances inside each, so the
    // depth test rejects hidden pixels before they are shaded: on a software rasteriser shading is
    // nearly the whole frame.
    // Sorted as small keys, then moved once: cheaper than sorting the items themselves.
    sortKeys.clear();
    for (uint32_t i = 0; i < opaque.size(); ++i)
        sortKeys.push_back({opaque[i].material, opaque[i].mesh, opaque[i].castShadows, opaque[i].inShadowMap,
                            opaque[i].hidden, opaque[i].distance, opaque[i].serial, i});
    std::sort(sortKeys.begin(), sortKeys.end(), [](const SortKey& a, const SortKey& b) {
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.castShadows != b.castShadows) return a.castShadows;  // the shadow pass takes a whole batch
        if (a.inShadowMap != b.inShadowMap) return a.inShadowMap;  // and so does the shadowed program
        if (a.hidden != b.hidden) return b.hidden;
        return a.distance != b.distance ? a.distance < b.distance : a.serial < b.serial;
    });
    batches.clear();
    for (uint32_t i = 0; i < sortKeys.size();) {
        uint32_t j = i + 1;
        while (j < sortKeys.size() && SameBatch(opaque[sortKeys[j].index], opaque[sortKeys[i].index])) ++j;
        batches.push_back({sortKeys[i].distance, sortKeys[i].serial, i, j});
        i = j;
    }
    std::sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
        return a.nearest != b.nearest ? a.nearest < b.nearest : a.serial < b.serial;
    });
    sorted.clear();
    for (const Batch& b : batches)
        for (uint32_t k = b.begin; k < b.end; ++k) sorted.push_back(opaque[sortKeys[k].index]);
    opaque.swap(sorted);
    std::sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.distance != b.distance ? a.distance > b.distance : a.serial < b.serial;
    });
}

}  // namespace kx
