#pragma once
// The class-level physics service: the world every collider and rigid body joins, the queries game
// code asks, and the hook the frame loop steps (Step, then DeliverNotices, inside the physics step
// of World::RunFrame; see World.h).
//
// Query policy: triggers are skipped unless queryTriggers is true; a ray that starts inside a
// collider does not report it; layer 2 ("Ignore Raycast") is never hit.
#include <cstdint>
#include <vector>

#include "platform/Layers.h"
#include "platform/Math.h"
#include "platform/PhysicsEvents.h"
#include "platform/physics/PhysicsTypes.h"

namespace kx {

class PhysicsWorld;
class PhysicsHooks;
class Collider;
class Rigidbody;

class Physics {
public:
    static constexpr uint32_t DefaultRaycastLayers = Layers::kDefaultRaycastLayers;
    static constexpr uint32_t AllLayers = Layers::kAllLayers;

    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit = nullptr,
                        float maxDistance = kInfinity, uint32_t layerMask = DefaultRaycastLayers,
                        bool queryTriggers = false);
    static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                              float maxDistance = kInfinity,
                                              uint32_t layerMask = DefaultRaycastLayers,
                                              bool queryTriggers = false);
    static bool Linecast(const Vec3& from, const Vec3& to, RaycastHit* hit = nullptr,
                         uint32_t layerMask = DefaultRaycastLayers, bool queryTriggers = false);
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit = nullptr,
                           float maxDistance = kInfinity, uint32_t layerMask = DefaultRaycastLayers,
                           bool queryTriggers = false);
    // In the colliders' creation order.
    static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                                uint32_t layerMask = AllLayers, bool queryTriggers = false);
    static bool CheckSphere(const Vec3& center, float radius, uint32_t layerMask = DefaultRaycastLayers,
                            bool queryTriggers = false);

    static Vec3 gravity();
    static void SetGravity(const Vec3& g);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true) {
        Layers::IgnoreLayerCollision(a, b, ignore);
    }

    // The Bullet-backed world underneath (platform and tests only).
    static PhysicsWorld& Simulation();
    // Bumped by Reset: handles of an earlier world are dead.
    static uint64_t Epoch();
    // The hook World steps; installed by the first collider or rigid body that joins.
    static PhysicsHooks& Hooks();
    static void Install();
    // A fresh empty world (gravity (0, -9.81, 0)); components of the old one are forgotten.
    static void Reset();

    // Every rigid body in the world (enabled, on an active object), in no particular order.
    static const std::vector<Rigidbody*>& Bodies();

    static Collider* ColliderOf(ColliderId id);
    static Rigidbody* RigidbodyOf(BodyId id);
};

}  // namespace kx
