/*
 * Mirrors collider components into the physics world and keeps the two in step. Join creates the
 * world's collider and records what was sent in the applied_ fields. Sync then compares the
 * component with those records and pushes just the differences. A collider joined to a body is
 * placed by its pose relative to that body, one without a body by its world pose. Setters change a
 * field and call Apply, which joins a collider the world does not have yet or syncs one it has.
 */
#include "platform/Collider.h"

#include <cmath>
#include <stdexcept>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PhysicMaterials.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "platform/physics/ComponentHooks.h"
#include "platform/physics/PhysicsWorld.h"

namespace kx {
namespace {

// Points and indices are left out. For a mesh their counts travel in size: 8 points and 36 indices
// give (8, 36, 0). Another mesh with the same counts would compare equal, so SetMesh writes -1
// there, which no count matches.
bool SameShape(const ShapeDesc& a, const ShapeDesc& b) {
    return a.type == b.type && a.center == b.center && a.size == b.size && a.radius == b.radius &&
           a.height == b.height && a.direction == b.direction;
}
bool SameMaterial(const PhysicsMaterial& a, const PhysicsMaterial& b) {
    return a.dynamicFriction == b.dynamicFriction && a.staticFriction == b.staticFriction &&
           a.bounciness == b.bounciness;
}
bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

ColliderId Collider::handle() const {
    // An id counts only in the epoch it was created in. After Physics::Epoch() moves on, a stale
    // id reads as none, so Join may create a new collider and Leave does not destroy by an old id.
    return epoch_ == Physics::Epoch() ? id_ : ColliderId{};
}

Pose Collider::ObjectPose() const {
    return {transform()->position(), transform()->rotation()};
}

void Collider::OnEnable() {
    Join();
}
void Collider::OnDisable() {
    Leave();
}

void Collider::Join() {
    // Joining twice is a no-op. A collider that is not Ready stays out, and a later Apply tries
    // again.
    if (handle() || !Ready()) return;
    PhysicsWorld& w = Physics::Simulation();
    // These records must match what CreateCollider and SetColliderMaterial receive, or the next
    // Sync would miss a change or push one that never happened.
    applied_ = Shape();
    appliedScale_ = transform()->lossyScale();
    appliedTrigger_ = isTrigger;
    appliedMaterial_ = material;
    layer_ = gameObject()->layer();
    try {
        id_ = w.CreateCollider(applied_, ObjectPose(), appliedScale_, layer_, isTrigger,
                               reinterpret_cast<uintptr_t>(this));
    } catch (const std::exception& e) {
        Log::Error("[Physics] collider on \"" + gameObject()->name() + "\" left out: " + e.what());
        // With no id and no epoch recorded, handle() stays empty, so Sync skips this collider and
        // a later Apply can try Join again.
        id_ = {};
        return;
    }
    epoch_ = Physics::Epoch();
    w.SetColliderMaterial(id_, material);
    version_ = transform()->worldVersion();
    physics_detail::Join(this);
    AttachToBody();
}

void Collider::Leave() {
    if (ColliderId id = handle()) Physics::Simulation().DestroyCollider(id);
    id_ = {};
    body_.Reset();
    physics_detail::Leave(this);
}

void Collider::AttachToBody() {
    const ColliderId id = handle();
    if (!id) return;
    Rigidbody* rb = GetComponentInParent<Rigidbody>();
    // Without a body that has a handle, body_ is left alone. While body_ is empty, Sync moves the
    // collider by its world pose.
    if (!rb || !rb->handle()) return;
    local_ = LocalToBody(rb);
    Physics::Simulation().AttachCollider(id, rb->handle(), local_);
    body_ = rb;
}

Pose Collider::LocalToBody(const Rigidbody* rb) const {
    const Transform* bt = rb->transform();
    // The offset is turned into the body's axes but not divided by its scale, so it stays in world
    // units. With the body at (10, 0, 0) turned 90 degrees about y and the collider at (10, 0, 2),
    // the offset (0, 0, 2) becomes (-2, 0, 0).
    const Quat inv = glm::inverse(bt->rotation());
    return {inv * (transform()->position() - bt->position()), inv * transform()->rotation()};
}

void Collider::Sync() {
    const ColliderId id = handle();
    if (!id) return;
    // Most colliders change nothing between steps: the world is fetched only for a change.
    PhysicsWorld* world = nullptr;
    const auto w = [&world]() -> PhysicsWorld& {
        if (!world) world = &Physics::Simulation();
        return *world;
    };
    if (gameObject()->layer() != layer_) {
        layer_ = gameObject()->layer();
        w().SetColliderLayer(id, layer_);
    }
    // The scale can only change with the transform's version.
    const uint64_t version = transform()->worldVersion();
    // The version test comes first so that lossyScale() is not computed for a transform that has
    // not moved.
    const bool scaleMoved = version != scaleVersion_ && transform()->lossyScale() != appliedScale_;
    if (scaleMoved || !ShapeUnchanged()) {
        const ShapeDesc shape = Shape();
        const Vec3 scale = transform()->lossyScale();
        // Recorded before the call: a shape the world refuses is then logged once, not again at
        // each step, until the shape or scale changes.
        applied_ = shape;
        appliedScale_ = scale;
        try {
            w().SetColliderShape(id, shape, scale);
        } catch (const std::exception& e) {
            Log::Error("[Physics] collider on \"" + gameObject()->name() + "\" keeps its shape: " + e.what());
        }
    }
    scaleVersion_ = version;
    if (isTrigger != appliedTrigger_) {
        appliedTrigger_ = isTrigger;
        w().SetColliderTrigger(id, isTrigger);
    }
    if (!SameMaterial(material, appliedMaterial_)) {
        appliedMaterial_ = material;
        w().SetColliderMaterial(id, material);
    }
    // A part moved by code on its body (a turret turning on a hull) is re-fitted into the body.
    if (Rigidbody* rb = body_.get();
        rb && rb->gameObject() != gameObject() && transform()->worldVersion() != version_) {
        // Taken even when the pose turns out unchanged, so the relative pose is not worked out
        // again until the transform moves.
        version_ = transform()->worldVersion();
        const Pose local = LocalToBody(rb);
        // When body and part move together the version changes but the relative pose differs by
        // rounding alone, which these limits filter out. fabs is needed because q and -q are the
        // same rotation. The second limit is a turn of roughly 0.06 degrees. As local_ is replaced
        // only past a limit, slow creep adds up until it counts.
        if (glm::distance(local.position, local_.position) > 1e-5f ||
            std::fabs(glm::dot(local.rotation, local_.rotation)) < 1.0f - 1e-7f) {
            local_ = local;
            if (Finite(local.position)) w().AttachCollider(id, rb->handle(), local);
        }
    }
    if (!body_ && transform()->worldVersion() != version_) {
        version_ = transform()->worldVersion();
        const Pose p = ObjectPose();
        // A NaN or infinite position is not pushed; the world keeps the last pose it was given.
        if (Finite(p.position)) w().SetColliderPose(id, p);
    }
}

void Collider::Apply() {
    // On a disabled collider the changed fields simply wait: Join reads them all when it is
    // enabled.
    if (!handle()) {
        if (isActiveAndEnabled()) Join();
        return;
    }
    Sync();
}

void Collider::SetTrigger(bool trigger) {
    isTrigger = trigger;
    Apply();
}
void Collider::SetCenter(const Vec3& c) {
    center = c;
    Apply();
}
void Collider::SetMaterial(const PhysicsMaterial& m) {
    material = m;
    Apply();
}

void Collider::SetPhysicMaterial(const std::string& name) {
    std::shared_ptr<const PhysicsMaterial> m = PhysicMaterials::Find(name);
    if (!m) throw PhysicMaterialError("no physics material \"" + name + "\"");
    physicMaterial = name;
    SetMaterial(*m);
}

const FieldTable& FieldsOf<Collider>::Table() {
    static const FieldTable t = [] {
        FieldTable table;
        table.typeName = "Collider";
        table.fields.push_back(detail::MakeField<Collider>("isTrigger", &Collider::isTrigger));
        FieldInfo named = detail::MakeField<Collider>("physicMaterial", &Collider::physicMaterial);
        // Replaces the setter from MakeField, so that binding the name also changes the material.
        // std::get relies on the value being a string, which SetField checks before calling set.
        named.set = [](void* object, const FieldValue& value) {
            static_cast<Collider*>(object)->SetPhysicMaterial(std::get<std::string>(value));
        };
        table.fields.push_back(std::move(named));
        return table;
    }();
    return t;
}

void Collider::Bounds(Vec3& mn, Vec3& mx) const {
    // Set first, so a collider without a handle gives zero bounds and BoundsCenter returns the
    // origin.
    mn = mx = Vec3(0.0f);
    if (ColliderId id = handle()) Physics::Simulation().ColliderBounds(id, mn, mx);
}

Vec3 Collider::BoundsCenter() const {
    Vec3 a, b;
    Bounds(a, b);
    return 0.5f * (a + b);
}

bool Collider::ShapeUnchanged() const {
    return SameShape(Shape(), applied_);
}

bool BoxCollider::ShapeUnchanged() const {
    // Must cover each field that BoxCollider::Shape fills in; a field missing here would change
    // without Sync noticing.
    return applied_.type == ShapeType::Box && applied_.center == center && applied_.size == size &&
           applied_.points.empty();
}

ShapeDesc BoxCollider::Shape() const {
    ShapeDesc s;
    s.type = ShapeType::Box;
    s.center = center;
    s.size = size;
    return s;
}
ShapeDesc SphereCollider::Shape() const {
    ShapeDesc s;
    s.type = ShapeType::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}
ShapeDesc CapsuleCollider::Shape() const {
    ShapeDesc s;
    s.type = ShapeType::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}
ShapeDesc MeshCollider::Shape() const {
    ShapeDesc s;
    // A change of convex alone changes the type, so Sync rebuilds the shape although the counts
    // stay the same.
    s.type = convex ? ShapeType::ConvexHull : ShapeType::TriangleMesh;
    s.points = points;
    s.indices = indices;
    // Points and indices are compared by Sync through the size only; SetMesh applies new meshes.
    s.size = Vec3(static_cast<float>(points.size()), static_cast<float>(indices.size()), 0.0f);
    return s;
}

// Collider itself is abstract and cannot be registered, since Register makes instances with
// make_unique.
KX_REGISTER_CLASS(BoxCollider);
KX_REGISTER_CLASS(SphereCollider);
KX_REGISTER_CLASS(CapsuleCollider);
KX_REGISTER_CLASS(MeshCollider);

}  // namespace kx
