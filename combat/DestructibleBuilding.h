#pragma once
// A building that collapses: the killing hit kills what stands on it, then it trembles and sinks
// into the ground by its own height among small explosions, and is gone.
#include <cstdint>

#include "combat/Destructible.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace kx {

class DestructibleBuilding : public Destructible {
public:
    enum class State : int32_t {
        INACTIVE = 0,
        ACTIVE = 1,
        HIT_SHAKE = 2,
        SHAKE = 3,
        HIT_DESTROY = 4,
        DESTROY = 5,
        DEAD = 6
    };
    static constexpr float kSinkSpeed = 7.5f;  // m/s

    State state = State::INACTIVE;
    Vec3 sourcePosition{0.0f};
    float shakeIntensity = 0.0f;
    Vec3 shakeVector{0.0f};
    float height = 0.0f;
    Vec3 boundsExtents{0.0f};  // half the mesh's size, in its own axes
    Ref<GameObject> destructionEmitter;

    void InitializeSpecific() override;
    void Damage(ProjectileData& aProjectileData, const HitData& aHitData) override;
    void Kill() override;
    void Kill(ProjectileData&, const HitData&) override { Kill(); }
    void KillChildren();
    void Update() override;
    // One frame of the state machine at frame number aFrame (Update without the pause check).
    void Step(float aDeltaTime, int64_t aFrame);

private:
    Vec3 Tremble() const;
    void SmallExplosion();
};

// No behaviour: marks a building object.
class BuildingController : public Component {};

}  // namespace kx
