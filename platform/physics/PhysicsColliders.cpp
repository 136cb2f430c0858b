/*
 * Keeps the collider records of the physics world and answers queries about their bounds, volume
 * and settings. An id holds a slot index and a generation, which Get resolves to a record or null.
 * BuildShape turns a description and scale into a Bullet shape, then AddStandalone wraps it in a
 * collision object and registers that with the Bullet world and with either the fast set or the
 * tree. RemoveStandalone undoes the registration and has to run before the shape is replaced,
 * because the world works on raw pointers. Changes to solid body parts go through RebuildBody
 * instead.
 */
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "platform/physics/PhysicsWorldImpl.h"

namespace kx {
namespace {

float MaxAbs(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}

}  // namespace

// Slot 0 is reserved as "no collider", so index 0 never resolves. The generation check rejects ids
// kept from an earlier use of a slot: once slot 7 is reused, its generation goes from 3 to 4 and
// an id with 3 yields null. The pointer refers into colliders, so don't hold it across a call that
// may grow that container.
ColliderRec* PhysicsWorld::Impl::Get(ColliderId id) {
    if (id.index == 0 || id.index >= colliders.size()) return nullptr;
    ColliderRec& c = colliders[id.index];
    return c.alive && c.generation == id.generation ? &c : nullptr;
}
const ColliderRec* PhysicsWorld::Impl::Get(ColliderId id) const {
    return const_cast<Impl*>(this)->Get(id);
}

bool PhysicsWorld::Impl::IsSimple(const ColliderRec& c) const {
    return c.desc.type == ShapeType::Box || c.desc.type == ShapeType::Sphere ||
           c.desc.type == ShapeType::Capsule;
}

// Colliders on a body or a controller are excluded, as are hulls and meshes; AddStandalone puts
// those in the tree instead.
bool PhysicsWorld::Impl::FastEligible(const ColliderRec& c) const {
    return c.body == 0 && !c.controller && IsSimple(c);
}

ObjectKind PhysicsWorld::Impl::KindOf(const ColliderRec& c) const {
    if (c.controller) return ObjectKind::Controller;
    if (c.body != 0) return ObjectKind::BodyTrigger;  // solid body parts have no object of their own
    return c.trigger ? ObjectKind::StaticTrigger : ObjectKind::Static;
}

// Bakes the scale into the dimensions, so the result carries no scale of its own. Absolute values
// are taken because a mirrored, negative scale must still give positive sizes. The pose must
// already include the centre offset, since desc.center is not applied here.
shapemath::SimpleShape PhysicsWorld::Impl::Simple(const ColliderRec& c, const Pose& sp) const {
    shapemath::SimpleShape s;
    s.center = sp.position;
    s.rotation = sp.rotation;
    const glm::vec3 sc = c.scale;
    switch (c.desc.type) {
        case ShapeType::Box:
            s.kind = shapemath::SimpleShape::Box;
            // Size is the full edge length: size 2 with scale -3 gives a half extent of 3.
            s.half = glm::abs(c.desc.size * sc) * 0.5f;
            break;
        case ShapeType::Sphere:
            s.kind = shapemath::SimpleShape::Sphere;
            // A sphere can't become an ellipsoid, so the largest axis scale wins: radius 1 under
            // scale (1, 2, 1) becomes 2.
            s.radius = c.desc.radius * std::max(std::fabs(sc.x), MaxAbs(sc.y, sc.z));
            break;
        case ShapeType::Capsule: {
            s.kind = shapemath::SimpleShape::Capsule;
            const int d = std::clamp(c.desc.direction, 0, 2);
            s.axis = d;
            // The modulo picks the two axes across the capsule: for d = 1 these are z and x. The
            // larger of their scales sets the radius, while the scale along d stretches the
            // height.
            s.radius = c.desc.radius * MaxAbs(sc[(d + 1) % 3], sc[(d + 2) % 3]);
            const float h = c.desc.height * std::fabs(sc[d]);
            // Height includes both caps. Height 2 with radius 0.5 leaves a half segment of 0.5;
            // height 1 or less with that radius clamps to 0, which is a plain sphere.
            s.halfSegment = std::max(0.0f, h * 0.5f - s.radius);
            break;
        }
        default:
            break;
    }
    return s;
}

// Replaces the shape from desc and scale. The collision object must be out of the world first,
// because the old shape is freed at once. Bad input throws with c.shape already empty.
void PhysicsWorld::Impl::BuildShape(ColliderRec& c) {
    // The mesh shape refers to meshArray without owning it, so the shape has to go first.
    c.shape.reset();
    c.meshArray.reset();
    const glm::vec3 sc = c.scale;
    c.offset = glm::vec3(0.0f);
    switch (c.desc.type) {
        case ShapeType::Box:
        case ShapeType::Sphere:
        case ShapeType::Capsule: {
            // Only the dimensions are used, so an identity-like default pose will do. The centre
            // is kept apart in c.offset, scaled like the shape.
            const shapemath::SimpleShape s = Simple(c, {});
            c.offset = c.desc.center * sc;
            if (s.kind == shapemath::SimpleShape::Box) {
                c.shape = std::make_unique<btBoxShape>(ToBt(s.half));
            } else if (s.kind == shapemath::SimpleShape::Sphere) {
                c.shape = std::make_unique<btSphereShape>(s.radius);
            } else {
                // Bullet wants the distance between the cap centres, not the total height: total
                // height 2 with radius 0.5 gives 1.
                const float cyl = s.halfSegment * 2.0f;
                if (s.axis == 0)
                    c.shape = std::make_unique<btCapsuleShapeX>(s.radius, cyl);
                else if (s.axis == 2)
                    c.shape = std::make_unique<btCapsuleShapeZ>(s.radius, cyl);
                else
                    c.shape = std::make_unique<btCapsuleShape>(s.radius, cyl);
            }
            break;
        }
        case ShapeType::ConvexHull: {
            if (c.desc.points.empty()) throw std::invalid_argument("convex hull collider without points");
            auto hull = std::make_unique<btConvexHullShape>();
            // Passing false skips the bounds update for each point; the single recalcLocalAabb
            // below makes up for it and must follow both the last point and the margin.
            for (const auto& p : c.desc.points) hull->addPoint(ToBt(p * sc), false);
            // Bullet rounds hulls by their margin; a centimetre keeps contacts stable and queries close.
            hull->setMargin(0.01f);
            hull->recalcLocalAabb();
            c.shape = std::move(hull);
            break;
        }
        case ShapeType::TriangleMesh: {
            // Seven indices are rejected, six make two triangles. The range check below matters
            // because Bullet reads vertices through raw pointers without checking.
            if (c.desc.indices.size() < 3 || c.desc.indices.size() % 3 != 0)
                throw std::invalid_argument("mesh collider needs three indices per triangle");
            for (uint32_t i : c.desc.indices)
                if (i >= c.desc.points.size())
                    throw std::invalid_argument("mesh collider index out of range");
            // Bullet does not copy the geometry. The scaled vertices and the indices therefore
            // live in the record, and must not be changed or reallocated while the shape exists.
            c.meshVertices.clear();
            for (const auto& p : c.desc.points) {
                const glm::vec3 q = p * sc;
                c.meshVertices.insert(c.meshVertices.end(), {q.x, q.y, q.z});
            }
            c.meshIndices.assign(c.desc.indices.begin(), c.desc.indices.end());
            btIndexedMesh mesh;
            mesh.m_numTriangles = static_cast<int>(c.meshIndices.size() / 3);
            mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(c.meshIndices.data());
            mesh.m_triangleIndexStride = 3 * sizeof(int);
            mesh.m_numVertices = static_cast<int>(c.desc.points.size());
            mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(c.meshVertices.data());
            mesh.m_vertexStride = 3 * sizeof(btScalar);
            c.meshArray = std::make_unique<btTriangleIndexVertexArray>();
            c.meshArray->addIndexedMesh(mesh, PHY_INTEGER);
            c.shape = std::make_unique<btBvhTriangleMeshShape>(c.meshArray.get(), true);
            break;
        }
    }
}

// Needs a built shape. Does nothing for a disabled collider or one already in the world, so
// callers may call it without checking. An object left from an earlier registration is reused,
// with its settings written afresh from the record.
void PhysicsWorld::Impl::AddStandalone(uint32_t index) {
    ColliderRec& c = colliders[index];
    if (!c.enabled || c.inWorld) return;
    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    // The index is at least 1 for a live collider, and ColliderOf relies on that positive value to
    // tell standalone objects from bodies.
    o.setUserIndex(static_cast<int>(index));
    o.setUserIndex2(c.layer);
    o.setUserIndex3(static_cast<int>(c.body));
    o.setFriction(c.material.dynamicFriction);
    o.setRestitution(c.material.bounciness);
    const ObjectKind kind = KindOf(c);
    int flags = 0;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= kind == ObjectKind::Static || kind == ObjectKind::StaticTrigger
                 ? btCollisionObject::CF_STATIC_OBJECT
                 : btCollisionObject::CF_KINEMATIC_OBJECT;
    o.setCollisionFlags(flags);
    // Controllers and body triggers are moved from outside the solver, so they must not fall
    // asleep and stop being tested for overlaps.
    if (kind == ObjectKind::Controller || kind == ObjectKind::BodyTrigger)
        o.forceActivationState(DISABLE_DEACTIVATION);
    else
        o.forceActivationState(ISLAND_SLEEPING);  // never moves by itself; pairs with sleepers rest
    // A body trigger's place is derived from the body: body pose, then the local pose, then the
    // shape's centre offset. The order matters, as the offset is expressed in the collider's own
    // rotated frame.
    Pose shapePose = c.ShapePose();
    if (c.body != 0)
        shapePose = Mul(Mul(BodyObjectPose(bodies[c.body]), c.local), {c.offset, glm::quat(1, 0, 0, 0)});
    o.setWorldTransform(ToBt(shapePose));
    // The kind doubles as the collision filter group; the mask of -1 accepts all groups at this
    // stage.
    world->addCollisionObject(&o, static_cast<int>(kind), -1);
    c.inWorld = true;
    // A collider sits in either the fast set or the tree, not both, so a query won't meet it
    // twice.
    if (FastEligible(c) && c.fastSlot < 0)
        c.fastSlot = fast.Add(Simple(c, shapePose), index, c.layer, c.trigger);
    else if (c.fastSlot < 0)
        TreeSet(c.leaf, &o);
}

// Harmless on a collider that isn't registered. The object itself is kept for AddStandalone to
// reuse.
void PhysicsWorld::Impl::RemoveStandalone(uint32_t index) {
    ColliderRec& c = colliders[index];
    if (c.fastSlot >= 0) {
        fast.Remove(c.fastSlot);
        c.fastSlot = -1;
    }
    TreeRemove(c.leaf);
    if (c.object && c.inWorld) world->removeCollisionObject(c.object.get());
    c.inWorld = false;
}

// Pushes a new pose to Bullet. A disabled collider is skipped, but its pose stays in the record
// and AddStandalone applies it on enabling. The transform has to be set before the bounds and the
// tree entry are refreshed from it.
void PhysicsWorld::Impl::SyncObject(ColliderRec& c) {
    if (!c.object || !c.inWorld) return;
    c.object->setWorldTransform(ToBt(c.ShapePose()));
    world->updateSingleAabb(c.object.get());
    // A static collider that moves leaves the static set for good: moving things belong in the
    // broadphase's dynamic tree, and rebuilding the city tree per move would cost far more.
    if (c.fastSlot >= 0) {
        fast.Remove(c.fastSlot);
        c.fastSlot = -1;
    }
    TreeSet(c.leaf, c.object.get());
}

// Maps a Bullet hit back to a collider slot by the sign of the user index: 12 is collider 12, 0 is
// none, and -5 is body 5, where child selects the part. If no part matches, the first one with a
// child slot is returned, or 0 when there is none.
uint32_t PhysicsWorld::Impl::ColliderOf(const btCollisionObject* o, int child) const {
    const int idx = o->getUserIndex();
    if (idx > 0) return static_cast<uint32_t>(idx);
    if (idx == 0) return 0;
    const BodyRec& b = bodies[static_cast<uint32_t>(-idx)];
    uint32_t first = 0;
    for (uint32_t ci : b.colliders) {
        const ColliderRec& c = colliders[ci];
        if (c.child < 0) continue;
        if (c.child == child) return ci;
        if (!first) first = ci;
    }
    return first;
}

ColliderId PhysicsWorld::CreateCollider(const ShapeDesc& shape, const Pose& pose, const glm::vec3& scale,
                                        int layer, bool trigger, uint64_t user) {
    Impl& m = *impl_;
    uint32_t index;
    if (!m.freeColliders.empty()) {
        index = m.freeColliders.back();
        m.freeColliders.pop_back();
    } else {
        index = static_cast<uint32_t>(m.colliders.size());
        m.colliders.emplace_back();
    }
    ColliderRec& c = m.colliders[index];
    // The generation is carried over the reset of the record and raised by one, which makes older
    // ids for this slot invalid.
    const uint32_t gen = c.generation + 1;
    c = ColliderRec{};
    c.generation = gen;
    c.alive = true;
    c.serial = m.nextSerial++;
    c.desc = shape;
    c.scale = scale;
    c.pose = pose;
    // Layers wrap into 0 to 31, so 33 is stored as 1.
    c.layer = layer & 31;
    c.trigger = trigger;
    c.user = user;
    // A rejected shape must not leak the slot: it goes back on the free list before the exception
    // reaches the caller.
    try {
        m.BuildShape(c);
    } catch (...) {
        c.alive = false;
        m.freeColliders.push_back(index);
        throw;
    }
    m.AddStandalone(index);
    return m.IdOf(index);
}

// Unknown or stale ids are ignored. Detaching and unregistering come before the resets, since the
// body and the world may still refer to the object and its shape.
void PhysicsWorld::DestroyCollider(ColliderId id) {
    Impl& m = *impl_;
    ColliderRec* c = m.Get(id);
    if (!c) return;
    if (c->body) DetachCollider(id);
    m.RemoveStandalone(id.index);
    m.ForgetCollider(id.index);
    if (c->controller) std::erase(m.controllers, id.index);
    c->alive = false;
    c->object.reset();
    c->shape.reset();
    c->meshArray.reset();
    c->controller.reset();
    m.freeColliders.push_back(id.index);
}

bool PhysicsWorld::IsValid(ColliderId id) const {
    return impl_->Get(id) != nullptr;
}

// Ignored for a collider on a body, whose place follows from the body and its local pose.
void PhysicsWorld::SetColliderPose(ColliderId id, const Pose& pose) {
    ColliderRec* c = impl_->Get(id);
    if (!c || c->body) return;
    c->pose = pose;
    impl_->SyncObject(*c);
}

void PhysicsWorld::SetColliderShape(ColliderId id, const ShapeDesc& shape, const glm::vec3& scale) {
    Impl& m = *impl_;
    ColliderRec* c = m.Get(id);
    if (!c || c->controller) return;
    // Body and local pose are copied before detaching, so that the same attachment can be restored
    // at the end.
    const BodyId body = c->body ? m.BodyIdOf(c->body) : BodyId{};
    const Pose local = c->local;
    if (body) DetachCollider(id);
    m.RemoveStandalone(id.index);
    c->desc = shape;
    c->scale = scale;
    m.BuildShape(*c);
    // AddStandalone also sets the shape but returns early for a disabled collider, whose kept
    // object would otherwise still point to the freed shape.
    if (c->object) c->object->setCollisionShape(c->shape.get());
    m.AddStandalone(id.index);
    if (body) AttachCollider(id, body, local);
}

void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
    Impl& m = *impl_;
    ColliderRec* c = m.Get(id);
    if (!c || c->enabled == enabled) return;
    c->enabled = enabled;
    // A solid part has no object of its own, so switching it means rebuilding the body. Body
    // triggers take the standalone path below.
    if (c->body && !c->trigger) {
        m.RebuildBody(c->body);
        return;
    }
    if (enabled) {
        m.AddStandalone(id.index);
    } else {
        m.RemoveStandalone(id.index);
        m.ForgetCollider(id.index);
    }
}

void PhysicsWorld::SetColliderTrigger(ColliderId id, bool trigger) {
    Impl& m = *impl_;
    ColliderRec* c = m.Get(id);
    if (!c || c->trigger == trigger || c->controller) return;
    const BodyId body = c->body ? m.BodyIdOf(c->body) : BodyId{};
    const Pose local = c->local;
    if (body) DetachCollider(id);
    // The filter group, the collision flags and the fast set's trigger flag are fixed on
    // registration, so the collider has to leave and be added again after the switch.
    m.RemoveStandalone(id.index);
    m.ForgetCollider(id.index);
    c->trigger = trigger;
    m.AddStandalone(id.index);
    if (body) AttachCollider(id, body, local);
}

void PhysicsWorld::SetColliderLayer(ColliderId id, int layer) {
    Impl& m = *impl_;
    ColliderRec* c = m.Get(id);
    if (!c) return;
    c->layer = layer & 31;
    if (c->object) c->object->setUserIndex2(c->layer);
    // The layer is stored in the record, the object and the fast slot; the three must agree.
    if (c->fastSlot >= 0) m.fast.SetLayer(c->fastSlot, c->layer);
    if (c->body) m.RebuildBody(c->body);
    // Pairs are re-filtered with the new layer.
    if (c->object && c->inWorld)
        m.world->getPairCache()->cleanProxyFromPairs(c->object->getBroadphaseHandle(), m.dispatcher.get());
}

void PhysicsWorld::SetColliderMaterial(ColliderId id, const PhysicsMaterial& material) {
    Impl& m = *impl_;
    ColliderRec* c = m.Get(id);
    if (!c) return;
    c->material = material;
    // Without an object yet, the record alone is enough, as AddStandalone copies the material from
    // it.
    if (c->object) {
        c->object->setFriction(material.dynamicFriction);
        c->object->setRestitution(material.bounciness);
    }
    if (c->body) m.RebuildBody(c->body);
}

bool PhysicsWorld::ColliderEnabled(ColliderId id) const {
    const ColliderRec* c = impl_->Get(id);
    return c && c->enabled;
}
bool PhysicsWorld::ColliderIsTrigger(ColliderId id) const {
    const ColliderRec* c = impl_->Get(id);
    return c && c->trigger;
}
int PhysicsWorld::ColliderLayer(ColliderId id) const {
    const ColliderRec* c = impl_->Get(id);
    return c ? c->layer : 0;
}
uint64_t PhysicsWorld::ColliderUser(ColliderId id) const {
    const ColliderRec* c = impl_->Get(id);
    return c ? c->user : 0;
}
BodyId PhysicsWorld::ColliderBody(ColliderId id) const {
    const ColliderRec* c = impl_->Get(id);
    return c && c->body ? impl_->BodyIdOf(c->body) : BodyId{};
}
PhysicsMaterial PhysicsWorld::ColliderMaterial(ColliderId id) const {
    const ColliderRec* c = impl_->Get(id);
    return c ? c->material : PhysicsMaterial{};
}
size_t PhysicsWorld::ColliderCount() const {
    // The reserved slot 0 is subtracted too: 10 slots with 3 free make 6 colliders. Disabled ones
    // count.
    return impl_->colliders.size() - 1 - impl_->freeColliders.size();
}

// Gives the world-space box, computed from the shape itself, so it also works while the collider
// is disabled. An invalid id yields a zero box at the origin.
void PhysicsWorld::ColliderBounds(ColliderId id, glm::vec3& mn, glm::vec3& mx) const {
    const Impl& m = *impl_;
    const ColliderRec* c = m.Get(id);
    mn = mx = glm::vec3(0.0f);
    if (!c || !c->shape) return;
    Pose sp = c->ShapePose();
    if (c->body)
        sp = Mul(Mul(m.BodyObjectPose(m.bodies[c->body]), c->local), {c->offset, glm::quat(1, 0, 0, 0)});
    btVector3 a, b;
    c->shape->getAabb(ToBt(sp), a, b);
    mn = ToGlm(a);
    mx = ToGlm(b);
}

float PhysicsWorld::ColliderVolume(ColliderId id) const {
    const Impl& m = *impl_;
    const ColliderRec* c = m.Get(id);
    if (!c) return 0.0f;
    constexpr float pi = std::numbers::pi_v<float>;
    switch (c->desc.type) {
        case ShapeType::Box: {
            const glm::vec3 s = glm::abs(c->desc.size * c->scale);
            return s.x * s.y * s.z;
        }
        case ShapeType::Sphere: {
            const float r = m.Simple(*c, {}).radius;
            return 4.0f / 3.0f * pi * r * r * r;
        }
        case ShapeType::Capsule: {
            // A cylinder plus two half spheres: radius 0.5 and height 2 give about 0.785 + 0.524 =
            // 1.309.
            const auto s = m.Simple(*c, {});
            return pi * s.radius * s.radius * (2.0f * s.halfSegment) +
                   4.0f / 3.0f * pi * s.radius * s.radius * s.radius;
        }
        case ShapeType::ConvexHull: {
            // Bounding-box volume: close enough for the mass of a body built from hulls.
            btVector3 a, b;
            // The scale is already in the hull's points, so the identity transform gives the
            // scaled size. The box includes the collision margin.
            c->shape->getAabb(btTransform::getIdentity(), a, b);
            const btVector3 e = b - a;
            return e.x() * e.y() * e.z();
        }
        case ShapeType::TriangleMesh:
            return 0.0f;  // a surface has no volume
    }
    return 0.0f;
}

}  // namespace kx
