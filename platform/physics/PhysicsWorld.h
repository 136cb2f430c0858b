#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace kx {

// The physics world on Bullet, with colliders, rigid bodies and capsule controllers named by handles.
// It knows nothing of scene objects: the component layer keeps each handle beside its component and
// maps results back through the `user` tag it gave at creation.
//
// Query policy (every query):
// - triggers are ignored unless `queryTriggers` is true;
// - a ray that starts inside a collider does not report that collider;
// - layer 2 ("Ignore Raycast") is never hit, whatever the mask;
// - disabled colliders are never hit.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- colliders (PhysicsColliders.cpp) ---
    // `pose` and `scale` are those of the collider's object; the shape's centre is in its local space.
    ColliderId CreateCollider(const ShapeDesc& shape, const Pose& pose, const glm::vec3& scale, int layer,
                              bool trigger, uint64_t user = 0);
    void DestroyCollider(ColliderId id);
    bool IsValid(ColliderId id) const;
    // Moves a collider that has no rigid body (static or trigger moved by code).
    void SetColliderPose(ColliderId id, const Pose& pose);
    void SetColliderShape(ColliderId id, const ShapeDesc& shape, const glm::vec3& scale);
    void SetColliderEnabled(ColliderId id, bool enabled);
    void SetColliderTrigger(ColliderId id, bool trigger);
    void SetColliderLayer(ColliderId id, int layer);
    void SetColliderMaterial(ColliderId id, const PhysicsMaterial& material);
    bool ColliderEnabled(ColliderId id) const;
    bool ColliderIsTrigger(ColliderId id) const;
    int ColliderLayer(ColliderId id) const;
    uint64_t ColliderUser(ColliderId id) const;
    BodyId ColliderBody(ColliderId id) const;
    PhysicsMaterial ColliderMaterial(ColliderId id) const;
    // World-space bounds and volume (after scale).
    void ColliderBounds(ColliderId id, glm::vec3& mn, glm::vec3& mx) const;
    float ColliderVolume(ColliderId id) const;
    // The collider found by its Bullet-independent index (query results carry full ids).
    size_t ColliderCount() const;

    // --- rigid bodies (PhysicsBodies.cpp) ---
    BodyId CreateBody(const Pose& pose, uint64_t user = 0);
    // Colliders attached to it become static again.
    void DestroyBody(BodyId id);
    bool IsValid(BodyId id) const;
    // `local` is the collider's object pose relative to the body's object (unscaled).
    void AttachCollider(ColliderId collider, BodyId body, const Pose& local);
    void DetachCollider(ColliderId collider);
    uint64_t BodyUser(BodyId id) const;

    // Pose of the body's object (not of its centre of mass).
    Pose BodyPose(BodyId id) const;
    void SetBodyPose(BodyId id, const Pose& pose);  // teleport
    void MoveKinematic(BodyId id, const Pose& pose);

    float Mass(BodyId id) const;
    void SetMass(BodyId id, float mass);
    // Mass from the volume of its solid colliders.
    void SetDensity(BodyId id, float density);
    float Drag(BodyId id) const;
    void SetDrag(BodyId id, float drag);
    float AngularDrag(BodyId id) const;
    void SetAngularDrag(BodyId id, float drag);
    bool UseGravity(BodyId id) const;
    void SetUseGravity(BodyId id, bool on);
    bool IsKinematic(BodyId id) const;
    void SetKinematic(BodyId id, bool on);
    uint32_t Constraints(BodyId id) const;
    void SetConstraints(BodyId id, uint32_t freezeFlags);
    // In the body object's local space. Automatic (centre of the solid colliders) until set.
    glm::vec3 CenterOfMass(BodyId id) const;
    void SetCenterOfMass(BodyId id, const glm::vec3& local);
    void ResetCenterOfMass(BodyId id);
    glm::vec3 WorldCenterOfMass(BodyId id) const;

    glm::vec3 Velocity(BodyId id) const;
    void SetVelocity(BodyId id, const glm::vec3& v);
    glm::vec3 AngularVelocity(BodyId id) const;  // radians per second
    void SetAngularVelocity(BodyId id, const glm::vec3& w);
    glm::vec3 PointVelocity(BodyId id, const glm::vec3& worldPoint) const;

    // Force and Acceleration act over the next step; Impulse and VelocityChange change velocity now.
    void AddForce(BodyId id, const glm::vec3& f, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(BodyId id, const glm::vec3& localF, ForceMode mode = ForceMode::Force);
    void AddTorque(BodyId id, const glm::vec3& t, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(BodyId id, const glm::vec3& localT, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(BodyId id, const glm::vec3& f, const glm::vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    // Falls off linearly to zero at `radius` from the centre of explosion to the body's closest point;
    // `upwards` moves the centre down by that much for the direction.
    void AddExplosionForce(BodyId id, float force, const glm::vec3& center, float radius,
                           float upwards = 0.0f, ForceMode mode = ForceMode::Force);
    bool IsSleeping(BodyId id) const;
    void WakeUp(BodyId id);
    void Sleep(BodyId id);

    // --- stepping and notices (PhysicsWorld.cpp, PhysicsNotices.cpp) ---
    void SetGravity(const glm::vec3& g);
    glm::vec3 Gravity() const;
    // One physics step of length dt; afterwards Notices() holds this step's contact and trigger
    // states (one entry per collider and pair side).
    void Step(float dt);
    const std::vector<PhysicsNotice>& Notices() const;
    const std::vector<ContactPointInfo>& NoticePoints() const;  // the points the notices name
    // Trigger entries and exits caused by controller moves since the last step are included in the
    // next step's notices.

    // --- queries (PhysicsQueries.cpp) ---
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t mask,
                 RaycastHitInfo* hit = nullptr, bool queryTriggers = false);
    // Sorted by distance.
    std::vector<RaycastHitInfo> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                           float maxDistance, uint32_t mask, bool queryTriggers = false);
    // The same closest-hit ray through Bullet's own ray test over everything (no static set, no own
    // shape tests), with the same trigger and layer policy. A reference for tests and benchmarks.
    bool RaycastReference(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                          uint32_t mask, RaycastHitInfo* hit = nullptr, bool queryTriggers = false);
    bool Linecast(const glm::vec3& from, const glm::vec3& to, uint32_t mask, RaycastHitInfo* hit = nullptr,
                  bool queryTriggers = false);
    // Colliders already overlapping the sphere at its start are not reported.
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                    uint32_t mask, RaycastHitInfo* hit = nullptr, bool queryTriggers = false);
    // In creation order of the colliders.
    std::vector<ColliderId> OverlapSphere(const glm::vec3& center, float radius, uint32_t mask,
                                          bool queryTriggers = false);
    bool CheckSphere(const glm::vec3& center, float radius, uint32_t mask, bool queryTriggers = false);

    // --- capsule controllers (PhysicsController.cpp) ---
    // The controller's capsule is a collider of `layer` that rays hit; `pose` is its object's pose
    // (the capsule stays upright; its centre is offset in world axes).
    ColliderId CreateController(const ControllerDesc& desc, const Pose& pose, int layer, uint64_t user = 0);
    void SetControllerDesc(ColliderId id, const ControllerDesc& desc);
    ControllerDesc GetControllerDesc(ColliderId id) const;
    // Object position of the controller; teleporting does not collide.
    glm::vec3 ControllerPosition(ColliderId id) const;
    void SetControllerPosition(ColliderId id, const glm::vec3& position);
    // Collide-and-slide by `delta`; `dt` turns the achieved displacement into the velocity.
    // Every contact of the move is appended to `hits`. Returns CollisionFlags.
    uint32_t MoveController(ColliderId id, const glm::vec3& delta, float dt,
                            std::vector<ControllerHitInfo>* hits);
    bool ControllerGrounded(ColliderId id) const;
    glm::vec3 ControllerVelocity(ColliderId id) const;
    uint32_t ControllerFlags(ColliderId id) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace kx
