/*
 * Creates, moves and pushes the bodies of the physics world. An id finds its slot in bodies only
 * while the generations match; calls with a stale id do nothing or return a default. Bullet places
 * a body's origin at its centre of mass, so object poses are converted on the way in and out.
 * Solid colliders become children of the body's compound shape, which RebuildBody refills when
 * they or the centre change, while triggers keep their own collision objects and are moved along
 * by SyncBodyTriggers. Continuous forces gather in the record; impulses change the velocity at
 * once.
 */
#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorldImpl.h"

namespace kx {
namespace {

// Bullet takes a mass of 0 to mean an immovable body, and AddForce divides by the mass, so SetMass
// stays above zero.
constexpr float kMinMass = 1e-7f;

}  // namespace

// Index 0 stands for no body. A slot is reused with a higher generation: after body 3 of
// generation 1 is destroyed and its slot taken again, the slot holds generation 2 and the old id
// gives null.
BodyRec* PhysicsWorld::Impl::Get(BodyId id) {
    if (id.index == 0 || id.index >= bodies.size()) return nullptr;
    BodyRec& b = bodies[id.index];
    return b.alive && b.generation == id.generation ? &b : nullptr;
}
const BodyRec* PhysicsWorld::Impl::Get(BodyId id) const {
    return const_cast<Impl*>(this)->Get(id);
}

// Undoes the centre of mass offset, turned into world axes. With com (1, 0, 0), no rotation and
// the Bullet body at (5, 0, 0), the object is at (4, 0, 0).
Pose PhysicsWorld::Impl::BodyObjectPose(const BodyRec& b) const {
    const Pose p = ToPose(b.rb->getWorldTransform());
    return {p.position - p.rotation * b.com, p.rotation};
}

// Pushes gravity, frozen axes and damping from the record into Bullet. Call it after any of these
// fields or the kinematic flag changes.
void PhysicsWorld::Impl::ApplyBodyFlags(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    // Gravity is set per body, so that UseGravity can differ between bodies; the flag keeps the
    // world from putting its own gravity in place.
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(b.gravity && !b.kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    const uint32_t c = b.constraints;
    // A frozen axis gets factor 0: freezing only position Y gives (1, 0, 1).
    rb.setLinearFactor(
        btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1, c & kFreezePositionZ ? 0 : 1));
    rb.setAngularFactor(
        btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1, c & kFreezeRotationZ ? 0 : 1));
    rb.setDamping(0, 0);  // drag is applied after each step in Step()
}

// Hands mass and inertia to Bullet. A kinematic body gets mass 0 there, while b.mass keeps the set
// value for Mass() and for the switch back to dynamic.
void PhysicsWorld::Impl::UpdateMassProps(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    if (b.kinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
    } else {
        // Without solid children there is no shape to take an inertia from, so a tenth of the mass
        // serves on each axis: mass 2 gives 0.2.
        btVector3 inertia(1, 1, 1);
        if (b.compound->getNumChildShapes() > 0)
            b.compound->calculateLocalInertia(b.mass, inertia);
        else
            inertia *= b.mass * 0.1f;
        rb.setMassProps(b.mass, inertia);
    }
    // Refreshes the world-space inverse inertia, which AddTorque reads, without waiting for a
    // step.
    rb.updateInertiaTensor();
}

// Needs a collider that is a child of the compound; c.child is -1 for triggers and disabled
// colliders, which have no child transform.
btTransform PhysicsWorld::Impl::ChildTransform(const BodyRec& b, const ColliderRec& c) const {
    return b.rb->getWorldTransform() * b.compound->getChildTransform(c.child);
}

// Inserts the object's bounds on the first call, when leaf is null, and updates the same leaf
// afterwards. The tree stores a plain pointer, so TreeRemove has to run before the object is
// destroyed.
void PhysicsWorld::Impl::TreeSet(btDbvtNode*& leaf, const btCollisionObject* o) {
    btVector3 mn, mx;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
    btDbvtVolume vol = btDbvtVolume::FromMM(mn, mx);
    if (!leaf)
        leaf = tree.insert(vol, const_cast<btCollisionObject*>(o));
    else
        tree.update(leaf, vol, btScalar(0.05));  // fattened: small moves keep their leaf
}

void PhysicsWorld::Impl::TreeRemove(btDbvtNode*& leaf) {
    if (leaf) tree.remove(leaf);
    leaf = nullptr;
}

// Refreshes the stored pose of every collider on the body, but moves only triggers, as solid ones
// follow through the compound. Needed after each change of the body's pose made outside Bullet.
void PhysicsWorld::Impl::SyncBodyTriggers(BodyRec& b) {
    const Pose bodyPose = BodyObjectPose(b);
    for (uint32_t ci : b.colliders) {
        ColliderRec& c = colliders[ci];
        c.pose = Mul(bodyPose, c.local);
        if (c.trigger && c.object && c.inWorld) {
            c.object->setWorldTransform(ToBt(c.ShapePose()));
            world->updateSingleAabb(c.object.get());
            TreeSet(c.leaf, c.object.get());
        }
    }
}

// Refills the compound from the body's collider list, recomputes the centre of mass and mass
// properties, and leaves the object where it was.
void PhysicsWorld::Impl::RebuildBody(uint32_t index) {
    BodyRec& b = bodies[index];
    // Read before com changes, since the conversion uses com; read later, the object would jump by
    // the difference.
    const Pose objectPose = BodyObjectPose(b);
    while (b.compound->getNumChildShapes() > 0)
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    if (!b.customCom) {
        // Automatic centre of mass: the volume-weighted centre of the solid colliders.
        glm::vec3 sum(0.0f);
        float total = 0.0f;
        int count = 0;
        for (uint32_t ci : b.colliders) {
            ColliderRec& c = colliders[ci];
            if (c.trigger || !c.enabled) continue;
            btVector3 mn, mx;
            // The bounds stand in for the exact volume. Boxes of volume 1 at x = 0 and 3 at x = 4
            // give a centre at (0 * 1 + 4 * 3) / 4 = 3.
            c.shape->getAabb(btTransform::getIdentity(), mn, mx);
            const btVector3 e = mx - mn;
            // The floor keeps a flat shape from having no weight at all, which also keeps total
            // above zero.
            const float vol = std::max(1e-6f, e.x() * e.y() * e.z());
            sum += Mul(c.local, {c.offset, glm::quat(1, 0, 0, 0)}).position * vol;
            total += vol;
            ++count;
        }
        b.com = count > 0 && total > 0.0f ? sum / total : glm::vec3(0.0f);
    }
    int child = 0;
    int layer = -1;
    for (uint32_t ci : b.colliders) {
        ColliderRec& c = colliders[ci];
        c.child = -1;
        if (c.trigger || !c.enabled) continue;
        Pose lp = Mul(c.local, {c.offset, glm::quat(1, 0, 0, 0)});
        // Children are placed relative to the centre of mass: a collider at x = 4 with the centre
        // at 3 becomes a child at 1.
        lp.position -= b.com;
        b.compound->addChildShape(ToBt(lp), c.shape.get());
        // Bullet appends children, so this count matches the child's index in the compound.
        c.child = child++;
        // The body has one friction, restitution and layer, so the first enabled solid collider in
        // the list decides them.
        if (layer < 0) {
            layer = c.layer;
            b.rb->setFriction(c.material.dynamicFriction);
            b.rb->setRestitution(c.material.bounciness);
        }
    }
    b.rb->setUserIndex2(layer < 0 ? 0 : layer);
    // The Bullet frame moves to the new centre. The interpolation transform follows, so that the
    // shift is not taken for motion.
    b.rb->setWorldTransform(ToBt(objectPose) * btTransform(btQuaternion::getIdentity(), ToBt(b.com)));
    b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
    UpdateMassProps(b);
    if (b.rb->isInWorld()) {
        // Cached pairs may hold contact data for the old children, so they are dropped before the
        // bounds are updated.
        world->getPairCache()->cleanProxyFromPairs(b.rb->getBroadphaseHandle(), dispatcher.get());
        world->updateSingleAabb(b.rb.get());
    }
    TreeSet(b.leaf, b.rb.get());
    b.rb->activate(true);
}

// Reuses a freed slot if there is one. The record is reset completely except for its generation,
// which goes up by one so that ids of the slot's former body stay invalid.
BodyId PhysicsWorld::CreateBody(const Pose& pose, uint64_t user) {
    Impl& m = *impl_;
    uint32_t index;
    if (!m.freeBodies.empty()) {
        index = m.freeBodies.back();
        m.freeBodies.pop_back();
    } else {
        index = static_cast<uint32_t>(m.bodies.size());
        m.bodies.emplace_back();
    }
    BodyRec& b = m.bodies[index];
    const uint32_t gen = b.generation + 1;
    b = BodyRec{};
    b.generation = gen;
    b.alive = true;
    b.user = user;
    b.compound = std::make_unique<btCompoundShape>();
    // There is no motion state: poses are written to and read from the Bullet body directly.
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, b.compound.get(),
                                                  btVector3(0.1f, 0.1f, 0.1f));
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setWorldTransform(ToBt(pose));
    b.rb->setUserIndex(-static_cast<int>(index));
    b.rb->setUserIndex3(static_cast<int>(index));
    m.ApplyBodyFlags(b);
    m.world->addRigidBody(b.rb.get(), static_cast<int>(ObjectKind::Dynamic), -1);
    m.ApplyBodyFlags(b);  // adding to the world resets gravity
    m.TreeSet(b.leaf, b.rb.get());
    return m.BodyIdOf(index);
}

// Colliders outlive the body: each is detached first and stands alone at its last pose. The Bullet
// body leaves the world and the tree before it is freed, as both hold plain pointers to it, and it
// goes before the compound it points to.
void PhysicsWorld::DestroyBody(BodyId id) {
    Impl& m = *impl_;
    BodyRec* b = m.Get(id);
    if (!b) return;
    while (!b->colliders.empty()) DetachCollider(m.IdOf(b->colliders.back()));
    m.world->removeRigidBody(b->rb.get());
    m.TreeRemove(b->leaf);
    b->alive = false;
    b->rb.reset();
    b->compound.reset();
    m.freeBodies.push_back(id.index);
}

bool PhysicsWorld::IsValid(BodyId id) const {
    return impl_->Get(id) != nullptr;
}
uint64_t PhysicsWorld::BodyUser(BodyId id) const {
    const BodyRec* b = impl_->Get(id);
    return b ? b->user : 0;
}

// Puts a collider on a body at a pose relative to the object, taking it off any other body first.
// Stale ids and colliders of a character controller are ignored.
void PhysicsWorld::AttachCollider(ColliderId collider, BodyId body, const Pose& local) {
    Impl& m = *impl_;
    ColliderRec* c = m.Get(collider);
    BodyRec* b = m.Get(body);
    if (!c || !b || c->controller) return;
    if (c->body == body.index) {
        // A part re-fitted on its own body (a turret turning on its hull): only the body's shape
        // changes. Detaching would pass the collider through the static set, whose ray tree is then
        // rebuilt for the whole city at the next query.
        c->local = local;
        m.RebuildBody(body.index);
        m.SyncBodyTriggers(*b);
        return;
    }
    if (c->body) DetachCollider(collider);
    m.RemoveStandalone(collider.index);
    m.ForgetCollider(collider.index);
    c->body = body.index;
    c->local = local;
    b->colliders.push_back(collider.index);
    // A trigger is not part of the compound, so it goes back into the world as its own object, now
    // following the body.
    if (c->trigger) m.AddStandalone(collider.index);
    m.RebuildBody(body.index);
    m.SyncBodyTriggers(*b);
}

// Leaves the collider standing where the body had it. Its body index is cleared before
// AddStandalone runs, and the body is rebuilt last, when its list no longer holds the collider.
void PhysicsWorld::DetachCollider(ColliderId collider) {
    Impl& m = *impl_;
    ColliderRec* c = m.Get(collider);
    if (!c || !c->body) return;
    BodyRec& b = m.bodies[c->body];
    const uint32_t bodyIndex = c->body;
    // Taken while the body still has its old centre and the collider its local pose; both are
    // needed for the world pose.
    c->pose = Mul(m.BodyObjectPose(b), c->local);
    std::erase(b.colliders, collider.index);
    m.RemoveStandalone(collider.index);
    m.ForgetCollider(collider.index);
    c->body = 0;
    c->child = -1;
    m.AddStandalone(collider.index);
    m.RebuildBody(bodyIndex);
}

Pose PhysicsWorld::BodyPose(BodyId id) const {
    const BodyRec* b = impl_->Get(id);
    return b ? impl_->BodyObjectPose(*b) : Pose{};
}

// Teleports the body; its velocity is left as it was.
void PhysicsWorld::SetBodyPose(BodyId id, const Pose& pose) {
    Impl& m = *impl_;
    BodyRec* b = m.Get(id);
    if (!b) return;
    const btTransform t = ToBt(pose) * btTransform(btQuaternion::getIdentity(), ToBt(b->com));
    b->rb->setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from the gap between these two transforms, so
    // setting both makes a jump without speed.
    b->rb->setInterpolationWorldTransform(t);
    if (b->rb->isInWorld()) m.world->updateSingleAabb(b->rb.get());
    m.TreeSet(b->leaf, b->rb.get());
    b->rb->activate(true);
    m.SyncBodyTriggers(*b);
}

// Moves a kinematic body so that it pushes and carries others; for a dynamic body this is a plain
// teleport.
void PhysicsWorld::MoveKinematic(BodyId id, const Pose& pose) {
    Impl& m = *impl_;
    BodyRec* b = m.Get(id);
    if (!b) return;
    if (!b->kinematic) {
        SetBodyPose(id, pose);
        return;
    }
    // Only the target pose: Bullet derives the body's velocity from where it was at the last step,
    // so what stands on a moving platform is carried by friction.
    b->rb->setWorldTransform(ToBt(pose) * btTransform(btQuaternion::getIdentity(), ToBt(b->com)));
    if (b->rb->isInWorld()) m.world->updateSingleAabb(b->rb.get());
    m.TreeSet(b->leaf, b->rb.get());
    m.SyncBodyTriggers(*b);
}

float PhysicsWorld::Mass(BodyId id) const {
    const BodyRec* b = impl_->Get(id);
    return b ? b->mass : 0.0f;
}

// NaN and infinite masses are ignored; zero and negative ones become kMinMass.
void PhysicsWorld::SetMass(BodyId id, float mass) {
    BodyRec* b = impl_->Get(id);
    if (!b || !std::isfinite(mass)) return;
    b->mass = std::max(mass, kMinMass);
    impl_->UpdateMassProps(*b);
}

// Sums the volumes of the enabled solid colliders: density 1000 with a volume of 0.5 gives mass
// 500. With no such collider the product is 0 and SetMass raises it to kMinMass.
void PhysicsWorld::SetDensity(BodyId id, float density) {
    BodyRec* b = impl_->Get(id);
    if (!b) return;
    float volume = 0.0f;
    for (uint32_t ci : b->colliders) {
        const ColliderRec& c = impl_->colliders[ci];
        if (!c.trigger && c.enabled) volume += ColliderVolume(impl_->IdOf(ci));
    }
    SetMass(id, density * volume);
}

float PhysicsWorld::Drag(BodyId id) const {
    const BodyRec* b = impl_->Get(id);
    return b ? b->drag : 0.0f;
}
void PhysicsWorld::SetDrag(BodyId id, float drag) {
    if (BodyRec* b = impl_->Get(id)) b->drag = std::max(0.0f, drag);
}
float PhysicsWorld::AngularDrag(BodyId id) const {
    const BodyRec* b = impl_->Get(id);
    return b ? b->angularDrag : 0.0f;
}
void PhysicsWorld::SetAngularDrag(BodyId id, float drag) {
    if (BodyRec* b = impl_->Get(id)) b->angularDrag = std::max(0.0f, drag);
}
bool PhysicsWorld::UseGravity(BodyId id) const {
    const BodyRec* b = impl_->Get(id);
    return b && b->gravity;
}
void PhysicsWorld::SetUseGravity(BodyId id, bool on) {
    if (BodyRec* b = impl_->Get(id)) {
        b->gravity = on;
        impl_->ApplyBodyFlags(*b);
        // A sleeping body would otherwise hang where it is after gravity is turned on.
        b->rb->activate(true);
    }
}
bool PhysicsWorld::IsKinematic(BodyId id) const {
    const BodyRec* b = impl_->Get(id);
    return b && b->kinematic;
}

void PhysicsWorld::SetKinematic(BodyId id, bool on) {
    Impl& m = *impl_;
    BodyRec* b = m.Get(id);
    if (!b || b->kinematic == on) return;
    b->kinematic = on;
    // The body is taken out and added again because its collision group is fixed when it is added.
    m.world->removeRigidBody(b->rb.get());
    btRigidBody& rb = *b->rb;
    if (on) {
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Keeps Bullet from putting the body to sleep while its pose is driven from outside.
        rb.setActivationState(DISABLE_DEACTIVATION);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // Forced, because the ordinary setter leaves DISABLE_DEACTIVATION in place and the body
        // could never sleep again.
        rb.forceActivationState(ACTIVE_TAG);
    }
    // The mass must be right before gravity is applied below, as Bullet turns gravity into a force
    // using the mass.
    m.UpdateMassProps(*b);
    m.world->addRigidBody(&rb, static_cast<int>(on ? ObjectKind::Kinematic : ObjectKind::Dynamic), -1);
    m.ApplyBodyFlags(*b);
    for (uint32_t ci : b->colliders) m.ForgetCollider(ci);
}

uint32_t PhysicsWorld::Constraints(BodyId id) const {
    const BodyRec* b = impl_->Get(id);
    return b ? b->constraints : 0;
}
void PhysicsWorld::SetConstraints(BodyId id, uint32_t flags) {
    if (BodyRec* b = impl_->Get(id)) {
        b->constraints = flags;
        impl_->ApplyBodyFlags(*b);
        // A frozen axis stops at once: Bullet's factors only mask what later forces add, so a spin
        // the body had would go on turning it for ever.
        btRigidBody& rb = *b->rb;
        rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
        rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
    }
}

glm::vec3 PhysicsWorld::CenterOfMass(BodyId id) const {
    const BodyRec* b = impl_->Get(id);
    return b ? b->com : glm::vec3(0.0f);
}
// Fixes the centre by hand; RebuildBody stops computing it until ResetCenterOfMass is called.
void PhysicsWorld::SetCenterOfMass(BodyId id, const glm::vec3& local) {
    if (BodyRec* b = impl_->Get(id)) {
        b->customCom = true;
        const Pose objectPose = impl_->BodyObjectPose(*b);
        b->com = local;
        // RebuildBody works out the object pose from this transform and the new com, so the two
        // must agree before it runs, or the object would shift.
        b->rb->setWorldTransform(ToBt(objectPose) * btTransform(btQuaternion::getIdentity(), ToBt(b->com)));
        impl_->RebuildBody(id.index);
    }
}
void PhysicsWorld::ResetCenterOfMass(BodyId id) {
    if (BodyRec* b = impl_->Get(id)) {
        const Pose objectPose = impl_->BodyObjectPose(*b);
        b->customCom = false;
        b->rb->setWorldTransform(ToBt(objectPose) * btTransform(btQuaternion::getIdentity(), ToBt(b->com)));
        impl_->RebuildBody(id.index);
    }
}
glm::vec3 PhysicsWorld::WorldCenterOfMass(BodyId id) const {
    const BodyRec* b = impl_->Get(id);
    // Bullet's origin is already the centre of mass, so no conversion is needed.
    return b ? ToGlm(b->rb->getWorldTransform().getOrigin()) : glm::vec3(0.0f);
}

glm::vec3 PhysicsWorld::Velocity(BodyId id) const {
    const BodyRec* b = impl_->Get(id);
    return b ? ToGlm(b->rb->getLinearVelocity()) : glm::vec3(0.0f);
}
void PhysicsWorld::SetVelocity(BodyId id, const glm::vec3& v) {
    BodyRec* b = impl_->Get(id);
    // The sum is not finite as soon as one component is NaN or infinite, so one test covers all
    // three.
    if (!b || b->kinematic || !std::isfinite(v.x + v.y + v.z)) return;
    // The factor zeroes frozen axes, so a set velocity cannot move the body along them.
    b->rb->setLinearVelocity(ToBt(v) * b->rb->getLinearFactor());
    b->rb->activate(true);
}
glm::vec3 PhysicsWorld::AngularVelocity(BodyId id) const {
    const BodyRec* b = impl_->Get(id);
    return b ? ToGlm(b->rb->getAngularVelocity()) : glm::vec3(0.0f);
}
void PhysicsWorld::SetAngularVelocity(BodyId id, const glm::vec3& w) {
    BodyRec* b = impl_->Get(id);
    if (!b || b->kinematic || !std::isfinite(w.x + w.y + w.z)) return;
    b->rb->setAngularVelocity(ToBt(w) * b->rb->getAngularFactor());
    b->rb->activate(true);
}
// Linear velocity plus spin cross the offset from the centre of mass. A spin of (0, 0, 2) at
// offset (1, 0, 0) adds (0, 2, 0).
glm::vec3 PhysicsWorld::PointVelocity(BodyId id, const glm::vec3& p) const {
    const BodyRec* b = impl_->Get(id);
    if (!b) return glm::vec3(0.0f);
    const btVector3 rel = ToBt(p) - b->rb->getWorldTransform().getOrigin();
    return ToGlm(b->rb->getVelocityInLocalPoint(rel));
}

// Force and Acceleration add to a sum kept in the record; Impulse and VelocityChange alter the
// velocity now. Acceleration and VelocityChange leave out the effect of mass: on mass 2, an
// acceleration of 3 adds a force of 6, while an impulse of 10 adds a speed of 5.
void PhysicsWorld::AddForce(BodyId id, const glm::vec3& f, ForceMode mode) {
    BodyRec* b = impl_->Get(id);
    if (!b || b->kinematic || !std::isfinite(f.x + f.y + f.z)) return;
    btRigidBody& rb = *b->rb;
    switch (mode) {
        case ForceMode::Force:
            b->force += f;
            break;
        case ForceMode::Acceleration:
            b->force += f * b->mass;
            break;
        case ForceMode::Impulse:
            rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(f / b->mass) * rb.getLinearFactor());
            break;
        case ForceMode::VelocityChange:
            rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(f) * rb.getLinearFactor());
            break;
    }
    rb.activate(true);
}

void PhysicsWorld::AddRelativeForce(BodyId id, const glm::vec3& localF, ForceMode mode) {
    const BodyRec* b = impl_->Get(id);
    if (!b) return;
    AddForce(id, impl_->BodyObjectPose(*b).rotation * localF, mode);
}

// The same four modes as AddForce, with the inertia tensor in the place of the mass. It depends on
// the body's rotation, so the world-space inverse is used.
void PhysicsWorld::AddTorque(BodyId id, const glm::vec3& t, ForceMode mode) {
    BodyRec* b = impl_->Get(id);
    if (!b || b->kinematic || !std::isfinite(t.x + t.y + t.z)) return;
    btRigidBody& rb = *b->rb;
    const btMatrix3x3 invI = rb.getInvInertiaTensorWorld();
    switch (mode) {
        case ForceMode::Force:
            b->torque += t;
            break;
        case ForceMode::Acceleration:
            // The inertia tensor turns the wanted angular acceleration into a torque.
            b->torque += ToGlm(invI.inverse() * ToBt(t));
            break;
        case ForceMode::Impulse:
            rb.setAngularVelocity(rb.getAngularVelocity() + (invI * ToBt(t)) * rb.getAngularFactor());
            break;
        case ForceMode::VelocityChange:
            rb.setAngularVelocity(rb.getAngularVelocity() + ToBt(t) * rb.getAngularFactor());
            break;
    }
    rb.activate(true);
}

void PhysicsWorld::AddRelativeTorque(BodyId id, const glm::vec3& localT, ForceMode mode) {
    const BodyRec* b = impl_->Get(id);
    if (!b) return;
    AddTorque(id, impl_->BodyObjectPose(*b).rotation * localT, mode);
}

// A push off the centre also turns the body: force (0, 2, 0) at offset (1, 0, 0) gives torque (0,
// 0, 2). The same mode is used for both parts.
void PhysicsWorld::AddForceAtPosition(BodyId id, const glm::vec3& f, const glm::vec3& p, ForceMode mode) {
    const BodyRec* b = impl_->Get(id);
    if (!b) return;
    AddForce(id, f, mode);
    AddTorque(id, glm::cross(p - WorldCenterOfMass(id), f), mode);
}

// Pushes the body away from center, weaker with distance: at distance 4 of radius 10, a force of
// 100 becomes 60. A radius of 0 or less means no limit and no falloff.
void PhysicsWorld::AddExplosionForce(BodyId id, float force, const glm::vec3& center, float radius,
                                     float upwards, ForceMode mode) {
    const BodyRec* b = impl_->Get(id);
    if (!b) return;
    btVector3 mn, mx;
    b->rb->getAabb(mn, mx);
    // The nearest point of the body's world bounds, not of its exact shape. If center lies inside
    // the bounds, the distance is 0 and the full force applies.
    const glm::vec3 closest = glm::clamp(center, ToGlm(mn), ToGlm(mx));
    const float d = glm::length(closest - center);
    if (radius > 0.0f && d > radius) return;
    const float falloff = radius > 0.0f ? 1.0f - d / radius : 1.0f;
    // Lowering the origin tilts the push upwards; distance and falloff still use the real center.
    const glm::vec3 from = center - glm::vec3(0.0f, upwards, 0.0f);
    glm::vec3 dir = closest - from;
    const float len = glm::length(dir);
    // When the point and the lowered origin coincide there is no direction to take, so the push
    // goes straight up.
    dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForceAtPosition(id, dir * (force * falloff), closest, mode);
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
    const BodyRec* b = impl_->Get(id);
    return b && !b->kinematic && !b->rb->isActive();
}
void PhysicsWorld::WakeUp(BodyId id) {
    if (BodyRec* b = impl_->Get(id)) b->rb->activate(true);
}
void PhysicsWorld::Sleep(BodyId id) {
    BodyRec* b = impl_->Get(id);
    if (!b || b->kinematic) return;
    // Speeds are cleared first, so that the body does not carry on with its old motion when it
    // wakes.
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->setActivationState(ISLAND_SLEEPING);
}

}  // namespace kx
