#pragma once
// The behaviour of a flying projectile: placed ahead of the muzzle with its local up axis along the
// flight, it casts one ray a frame of the length it travels plus 0.1 m, hands a hit to the router
// and goes back to its pool when it hits or its life runs out. The kinds with their own flight
// derive from it (ProjectileKinds.h).
#include "combat/HitData.h"
#include "combat/ProjectileData.h"
#include "platform/Component.h"
#include "platform/PhysicsEvents.h"

namespace kx {

class Projectile : public Behaviour {
public:
    ProjectileData projectileData;
    HitData hitData;  // what ended it
    uint32_t layerMask = 0;
    Vec3 rayOrigin{0.0f}, rayDirection{0.0f, 0.0f, 1.0f};
    RaycastHit rayCastHit;
    bool finished = false;  // released: nothing more happens

    void Awake() override;
    virtual void Initialize(const ProjectileData& aData);
    virtual void InitializeSpecific() {}
    void Update() override;
    virtual void Destroy();

protected:
    // The ray of this frame along aDirection; true on a hit (kept in rayCastHit).
    bool CastRay(const Vec3& aDirection, float aLength);
    // position, life percentage, strength and lifetime; true when the life ran out.
    bool LifeBookkeeping();
    static bool Paused();
    // Back to the pool named by the data's prefab (deleted when there is none).
    void Release();
};

class DefaultBullet : public Projectile {};

}  // namespace kx
