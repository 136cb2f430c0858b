#pragma once
// A collectable of the city: it stands on the ground facing the camera (or falls there first) and
// is collected when the hero comes within its radius, or pulled to him while the magnet is on.
// Made by the pick-up registry, or placed in the scene naming its "PickUps" entry (the hidden
// packages).
#include <cstdint>
#include <string>

#include "combat/TargetManager.h"
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"

namespace kx {

struct PickUpData {
    std::string prefab;  // the template "PickUps/" + prefab + "_Prefab"; its name less "PickUp" is the reward
    int32_t value = 0;   // what the HUD notice is worth (cash, score)
    float lifeTime = -1;  // seconds before it vanishes; 0 or less: it stays
    std::string sound;    // the notice's sound
    std::string effect;   // played when collected: "Effects/" + effect + "_PS"; "None" (or "") nothing
};
KX_FIELDS(PickUpData, prefab, value, lifeTime, sound, effect);

class PickUp : public Behaviour {
public:
    static constexpr float kFallTop = 20.0f;      // m/s
    static constexpr float kMagnetReach = 50.0f;  // metres
    static constexpr float kGroundRay = 200.0f;   // metres
    static constexpr float kFallingRayHeight = 100.0f;
    static constexpr float kStandingRayHeight = 0.5f;
    static constexpr float kEffectTime = 1.2f;  // seconds the collection effect lives

    bool pickUpActive = false;
    std::string pickUp = "None";  // the reward name; a scene-placed one names its "PickUps" entry here
    PickUpData pickUpData;
    float deltaTime = 0;
    float radius = 0;  // collected within this many metres of the hero
    TargetData targetData;
    bool fallingPickup = false;
    Vec3 targetPosition{0.0f};  // where a falling one lands
    float gravity = 0;          // a falling one's speed, m/s
    float magnetProgression = 0;

    // Set up from its record where the template placed it, then put on the ground below aPosition.
    void Initialize(const PickUpData& aData, const Vec3& aPosition, bool aFalling);
    void Start() override;
    void Update() override;
    // Gone, with its effect when aEffect (and the record names one).
    void Remove(bool aEffect);

private:
    void FaceCamera();
    bool initialized_ = false;
};
KX_FIELDS(PickUp, pickUpActive, pickUp, radius, fallingPickup, gravity, magnetProgression);

}  // namespace kx
