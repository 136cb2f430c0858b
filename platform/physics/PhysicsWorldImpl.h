#pragma once
// Inside of PhysicsWorld: Bullet objects and the records behind the handles. Included only by the
// physics sources of platform/.
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/StaticSet.h"
#include "platform/physics/StepWorld.h"

namespace kx {

// What kind of thing a Bullet object is, kept in its broadphase group so the pair filter decides
// without a lookup.
enum class ObjectKind : int {
    Static = 1,         // solid collider without a body
    StaticTrigger = 2,  // trigger without a body
    Dynamic = 3,        // rigid body
    Kinematic = 4,      // kinematic rigid body
    BodyTrigger = 5,    // trigger collider of a rigid body
    Controller = 6,     // capsule controller
};

inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}
inline btQuaternion ToBt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline btTransform ToBt(const Pose& p) {
    return btTransform(ToBt(p.rotation), ToBt(p.position));
}
inline Pose ToPose(const btTransform& t) {
    return {ToGlm(t.getOrigin()), ToGlm(t.getRotation())};
}
inline Pose Mul(const Pose& a, const Pose& b) {
    return {a.position + a.rotation * b.position, a.rotation * b.rotation};
}
inline Pose Inverse(const Pose& a) {
    const glm::quat inv = glm::conjugate(a.rotation);
    return {inv * -a.position, inv};
}

struct ControllerState {
    ControllerDesc desc;
    glm::vec3 velocity{0.0f};
    uint32_t flags = 0;
    bool grounded = false;
    std::vector<ColliderId> triggersInside;
};

struct ColliderRec {
    uint32_t generation = 0;
    bool alive = false;
    uint64_t serial = 0;  // creation order, for stable query results
    ShapeDesc desc;
    glm::vec3 scale{1.0f};
    Pose pose;               // the collider's object
    glm::vec3 offset{0.0f};  // scaled centre in object space
    int layer = 0;
    bool trigger = false;
    bool enabled = true;
    PhysicsMaterial material;
    uint64_t user = 0;
    uint32_t body = 0;  // body index, 0 = none
    Pose local;         // object pose relative to the body's object
    int child = -1;     // child of the body's compound shape
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btCollisionObject> object;  // own Bullet object unless a solid part of a body
    bool inWorld = false;
    int fastSlot = -1;           // entry in the static set
    btDbvtNode* leaf = nullptr;  // entry in the query tree
    std::unique_ptr<ControllerState> controller;

    // Shape pose in world space.
    Pose ShapePose() const { return {pose.position + pose.rotation * offset, pose.rotation}; }
};

struct BodyRec {
    uint32_t generation = 0;
    bool alive = false;
    uint64_t user = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    std::vector<uint32_t> colliders;  // attached colliders, solid and trigger
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool gravity = true;
    bool kinematic = false;
    uint32_t constraints = 0;
    bool customCom = false;
    glm::vec3 com{0.0f};
    glm::vec3 force{0.0f}, torque{0.0f};  // gathered until the next step
    glm::vec3 preStepVelocity{0.0f}, preStepAngular{0.0f};
    btDbvtNode* leaf = nullptr;  // entry in the query tree
};

// A solid the controller may meet, gathered once per move.
struct Candidate {
    uint32_t collider = 0;
    bool simple = false;
    shapemath::SimpleShape shape;
    const btCollisionObject* object = nullptr;
    const btCollisionShape* btShape = nullptr;
    btTransform transform = btTransform::getIdentity();
    glm::vec3 mn{0.0f}, mx{0.0f};  // world bounds
};

struct PairState {
    bool trigger = false;
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<StepWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    std::vector<ColliderRec> colliders{1};  // slot 0 unused
    std::vector<uint32_t> freeColliders;
    std::vector<BodyRec> bodies{1};
    std::vector<uint32_t> freeBodies;
    uint64_t nextSerial = 1;
    StaticSet fast;
    // Everything queryable that is not in the static set (bodies, controllers, moved statics,
    // hulls and meshes). Kept apart from Bullet's broadphase so queries never walk the city there.
    btDbvt tree;

    using PairKey = std::pair<uint64_t, uint64_t>;     // packed collider ids, the smaller first
    std::vector<std::pair<PairKey, PairState>> pairs;  // touching after the last step, by key
    std::vector<PhysicsNotice> notices;
    std::vector<ContactPointInfo> noticePoints;
    std::vector<PhysicsNotice> pending;  // from controller moves, delivered with the next step
    std::vector<uint32_t> controllers;   // collider indices of the capsule controllers
    // Scratch of CollectNotices, kept to spare allocations.
    struct Contact {
        PairKey key;
        uint32_t a = 0, b = 0;
        bool trigger = false;
        ContactPointInfo point;
        uint32_t order = 0;
    };
    std::vector<Contact> scratchContacts;
    std::vector<std::pair<PairKey, PairState>> scratchPairs;
    std::vector<PairKey> scratchKept, scratchEntered;
    // Scratch space of controller moves, kept to spare allocations.
    std::vector<Candidate> scratchSolids, scratchTriggers;
    std::vector<const btCollisionObject*> scratchObjects;
    std::vector<ControllerHitInfo> scratchHits;
    std::vector<uint32_t> scratchHitColliders;
    std::vector<ColliderId> scratchInside;

    ColliderRec* Get(ColliderId id);
    const ColliderRec* Get(ColliderId id) const;
    BodyRec* Get(BodyId id);
    const BodyRec* Get(BodyId id) const;
    ColliderId IdOf(uint32_t index) const { return {{index, colliders[index].generation}}; }
    BodyId BodyIdOf(uint32_t index) const { return {{index, bodies[index].generation}}; }

    // Colliders
    void BuildShape(ColliderRec& c);
    void AddStandalone(uint32_t index);
    void RemoveStandalone(uint32_t index);
    ObjectKind KindOf(const ColliderRec& c) const;
    bool FastEligible(const ColliderRec& c) const;
    shapemath::SimpleShape Simple(const ColliderRec& c, const Pose& shapePose) const;
    bool IsSimple(const ColliderRec& c) const;
    void SyncObject(ColliderRec& c);

    // Bodies
    void RebuildBody(uint32_t index);
    void UpdateMassProps(BodyRec& b);
    void SyncBodyTriggers(BodyRec& b);
    Pose BodyObjectPose(const BodyRec& b) const;
    void ApplyBodyFlags(BodyRec& b);

    // Maps a Bullet object (and compound child) to a collider index; 0 if none.
    uint32_t ColliderOf(const btCollisionObject* o, int child) const;

    // Query tree
    void TreeSet(btDbvtNode*& leaf, const btCollisionObject* o);
    void TreeRemove(btDbvtNode*& leaf);
    // Shape pose of a solid body part in world space.
    btTransform ChildTransform(const BodyRec& b, const ColliderRec& c) const;
    // Calls fn(collider index, object, shape, world transform) for every queryable solid or trigger
    // part of a tree leaf's object.
    template <class Fn>
    void ForEachPart(const btCollisionObject* o, Fn&& fn) const;
    void GatherTree(const glm::vec3& mn, const glm::vec3& mx, std::vector<const btCollisionObject*>& out);

    // Notices
    void CollectNotices(float dt);
    void ForgetCollider(uint32_t index);
};

inline uint64_t Pack(ColliderId id) {
    return (uint64_t(id.generation) << 32) | id.index;
}

}  // namespace kx

namespace kx {

template <class Fn>
void PhysicsWorld::Impl::ForEachPart(const btCollisionObject* o, Fn&& fn) const {
    const int idx = o->getUserIndex();
    if (idx > 0) {
        const ColliderRec& c = colliders[static_cast<uint32_t>(idx)];
        fn(static_cast<uint32_t>(idx), o, o->getCollisionShape(), o->getWorldTransform());
        (void)c;
        return;
    }
    if (idx == 0) return;
    const BodyRec& b = bodies[static_cast<uint32_t>(-idx)];
    for (uint32_t ci : b.colliders) {
        const ColliderRec& c = colliders[ci];
        if (c.child < 0) continue;
        fn(ci, o, c.shape.get(), ChildTransform(b, c));
    }
}

}  // namespace kx
