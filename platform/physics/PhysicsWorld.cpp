#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/Layers.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace kx {
namespace {

bool KindsPair(ObjectKind a, ObjectKind b) {
    using K = ObjectKind;
    if (a > b) std::swap(a, b);
    switch (a) {
        case K::Static:  // solids without a body meet moving bodies and the triggers those carry
            return b == K::Dynamic || b == K::BodyTrigger;
        case K::StaticTrigger:
            return b == K::Dynamic || b == K::Kinematic;
        case K::Dynamic:
            return true;
        case K::Kinematic:
            return b == K::BodyTrigger;
        case K::BodyTrigger:
        case K::Controller:
            return false;  // controllers meet triggers and solids in their own moves
    }
    return false;
}

// Pairs pass when their kinds meet (see KindsPair), their layers collide, and they are not parts of
// the same body.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (!KindsPair(static_cast<ObjectKind>(p0->m_collisionFilterGroup),
                       static_cast<ObjectKind>(p1->m_collisionFilterGroup)))
            return false;
        if (!Layers::Collide(a->getUserIndex2(), b->getUserIndex2())) return false;
        return a->getUserIndex3() == 0 || a->getUserIndex3() != b->getUserIndex3();
    }
};

}  // namespace

PhysicsWorld::Impl::Impl() {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<StepWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    filter = std::make_unique<PairFilter>();
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    world->setGravity(ToBt(gravity));
    // Static objects never move by themselves; their bounds are refreshed when code moves them.
    world->setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
    tree.clear();
    for (auto& b : bodies)
        if (b.rb && b.rb->isInWorld()) world->removeRigidBody(b.rb.get());
    for (auto& c : colliders)
        if (c.object && c.inWorld) world->removeCollisionObject(c.object.get());
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(const glm::vec3& g) {
    impl_->gravity = g;
    impl_->world->setGravity(ToBt(g));
    for (auto& b : impl_->bodies)
        if (b.alive) impl_->ApplyBodyFlags(b);
}

glm::vec3 PhysicsWorld::Gravity() const {
    return impl_->gravity;
}

const std::vector<PhysicsNotice>& PhysicsWorld::Notices() const {
    return impl_->notices;
}
const std::vector<ContactPointInfo>& PhysicsWorld::NoticePoints() const {
    return impl_->noticePoints;
}

void PhysicsWorld::Step(float dt) {
    Impl& m = *impl_;
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        m.notices.clear();
        return;
    }
    for (auto& b : m.bodies) {
        if (!b.alive || !b.rb->isInWorld()) continue;
        btRigidBody& rb = *b.rb;
        b.preStepVelocity = ToGlm(rb.getLinearVelocity());
        b.preStepAngular = ToGlm(rb.getAngularVelocity());
        if (b.kinematic) {
            b.force = b.torque = glm::vec3(0.0f);
            continue;
        }
        if (b.force != glm::vec3(0.0f) || b.torque != glm::vec3(0.0f)) {
            rb.activate(true);
            rb.applyCentralForce(ToBt(b.force));
            rb.applyTorque(ToBt(b.torque));
            b.force = b.torque = glm::vec3(0.0f);
        }
    }
    // One step of exactly dt: the game's step length comes from its clock, not from Bullet's.
    m.world->stepSimulation(dt, 0, dt);
    for (auto& b : m.bodies) {
        if (!b.alive || b.kinematic || !b.rb->isInWorld() || !b.rb->isActive()) continue;
        // Drag as a velocity fraction lost per second, applied after the step.
        const float lin = std::max(0.0f, 1.0f - b.drag * dt);
        const float ang = std::max(0.0f, 1.0f - b.angularDrag * dt);
        if (lin != 1.0f) b.rb->setLinearVelocity(b.rb->getLinearVelocity() * lin);
        if (ang != 1.0f) b.rb->setAngularVelocity(b.rb->getAngularVelocity() * ang);
    }
    for (auto& b : m.bodies) {
        if (!b.alive || !b.rb->isActive()) continue;
        m.SyncBodyTriggers(b);
        m.TreeSet(b.leaf, b.rb.get());
    }
    m.CollectNotices(dt);
}

}  // namespace kx
