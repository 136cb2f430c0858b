#pragma once
// Every shot in the game, from a pistol bullet to a jet's missile: read from its "Projectiles"
// entry, resolved at once when the aimed hit is nearer than one frame of flight, otherwise flown by
// the behaviour of its kind on a pooled or loaded object. The router hands each hit, by the layer of
// what was hit, to the character, vehicle or destructible, with its impact effect. One per level
// (Scripts::projectiles()).
#include <cstdint>
#include <string_view>

#include "combat/HitData.h"
#include "combat/ProjectileData.h"
#include "core/GameLayers.h"
#include "platform/GameObject.h"
#include "platform/PhysicsEvents.h"

namespace kx {

class ProjectileManager {
public:
    static constexpr std::string_view kSection = "Projectiles";

    int32_t projectileCounter = 0;  // requested since the last initialise or reset
    int projectileLayer = GameLayers::Projectiles;
    uint32_t projectileLayerMask = GameLayers::kAimMask;
    Ref<GameObject> projectileHolder;  // "Projectiles"
    // Pool sizes; the benchmark raises them before Initialize.
    int defaultBulletPool = 100, grenadePool = 15, rocketPool = 20;

    void Initialize();
    void AddProjectile(std::string_view aKind, const Vec3& aPosition, const Vec3& aDirection,
                       const HitData& aHitData, GameObject* aTarget = nullptr, GameObject* aSender = nullptr);
    static HitData RayCastHitToHitData(const RaycastHit& aHit);
    // The router. A hit on a part of the hero other than his root, or on anything without the
    // component its layer names, does nothing.
    void ProjectileDamage(ProjectileData& aData, const HitData& aHitData);
    void Reset() { projectileCounter = 0; }
    // The behaviour class of a kind name; "" for a kind outside the game's list.
    static std::string_view BehaviourOf(std::string_view aKind);
};

}  // namespace kx
