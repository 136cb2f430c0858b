#pragma once
// The smoke, then the fire, of a worn-down vehicle. A burning vehicle loses 1 health a second
// (through its Damage, so a tenth of that while driven) until it is a wreck.
#include <string_view>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"

namespace kx {

class Vehicle;

class VehicleDamageEffect : public Behaviour {
public:
    static constexpr float kFireHealth = 5.0f;
    static constexpr float kSmokeLinger = 2.5f;  // seconds the smoke stays after the end

    Ref<Vehicle> vehicle;
    Ref<GameObject> referenceObject;  // the child prefab + "Smoke" the effects sit on
    Ref<GameObject> smoke;
    Ref<GameObject> fire;
    bool onFire = false;
    float damagePerSecondWhenOnFire = 1.0f;
    float damageTimer = 1.0f;
    Ref<AudioSource> fireAudio;

    void Initialize(Vehicle* aVehicle);
    // "Smoke" or "Fire".
    void AddSmokeOrFire(std::string_view aKind);
    void Destroy();
    void Update() override;
};

}  // namespace kx
