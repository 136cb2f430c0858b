#pragma once
// Every machine of the game (cars, tanks, aircraft, turrets): a component on the vehicle's root that
// owns its record, its rigid body and its one seat (the input controller). Entering and leaving
// swap the seat and the camera; damage wears it down to smoke, fire and a wreck that breaks into
// flying parts. The kinds replace the Specific hooks; the base ones do nothing.
#include <cstdint>
#include <string_view>

#include "combat/HitData.h"
#include "combat/ProjectileData.h"
#include "missions/SpawnData.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Rigidbody.h"
#include "vehicles/VehicleData.h"
#include "vehicles/VehicleInputController.h"

namespace kx {

class Vehicle : public Behaviour {
public:
    static constexpr float kFallOutHeight = -25.0f;    // a driven vehicle at or below is relocated
    static constexpr float kDrivenDamageShare = 0.1f;  // the hero's vehicle is ten times tougher
    static constexpr float kSmokeHealth = 10.0f;
    static constexpr float kSelfCrashShare = 0.25f;  // of the crash damage the rammer takes itself
    static constexpr float kRunOverDamage = 5.0f;    // a soldier under the wheels
    // kg/m³: 2.75 g/cm³, sheet aluminium. Lighter parts spin up without bound under the blast's
    // fixed torque.
    static constexpr float kDebrisDensity = 2750.0f;
    static constexpr float kDebrisDrag = 0.9f;
    static constexpr float kDebrisAngularDrag = 0.6f;
    static constexpr float kDebrisLife = 5.0f;  // seconds, plus up to one more at random

    bool vehicleActive = false;  // off until the kind activates it
    bool allowInput = false;
    Ref<VehicleInputController> controller;
    VehicleInUseData vehicleInUseData;
    VehicleData vehicleData;
    Ref<Rigidbody> rigidBody;
    Vec3 speed{0.0f};              // the body's velocity at the last physics step
    Ref<GameObject> vehicle;       // the model child named prefab
    Ref<GameObject> boundsObject;  // the same child: its renderer bounds are the footprint
    Ref<GameObject> spawner;       // the child "Spawners"
    SpawnData spawnData;           // where it was put
    // The seat kind it was created with; SetVehiclesActive gives it back (an enemy unit keeps its AI).
    VEHICLE_CONTROLLER createdController = VEHICLE_CONTROLLER::Empty;
    // The frame the driver last got out: the same "Use" press must not put him back in.
    int64_t exitFrame = -1;

    void Initialize(const VehicleData& aData, VEHICLE_CONTROLLER aController, const SpawnData& aSpawnData);
    void AddController(VEHICLE_CONTROLLER aController);
    virtual bool EnterVehicle(VEHICLE_CONTROLLER aController, GameObject* aDriver);
    virtual void ExitVehicle();
    virtual void InitializeSpecific() {}
    virtual void FixedUpdateSpecific() {}
    virtual void UpdateSpecific() {}
    virtual void EnterVehicleSpecific() {}
    virtual void ExitVehicleSpecific() {}
    virtual void KillSpecific(ProjectileData& /*aProjectileData*/, const HitData& /*aHitData*/) {}
    virtual void SetVehicleActive(bool aState) { vehicleActive = aState; }

    void Damage(ProjectileData& aProjectileData, const HitData& aHitData);
    void AddDamageEffect();
    void Kill();
    void Kill(ProjectileData& aProjectileData, const HitData& aHitData);
    void Relocate();

    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& aCollision) override;

    // The seat's class for a kind: prefab (or "Car" for road vehicles) + kind + "Controller".
    std::string ControllerClass(VEHICLE_CONTROLLER aController) const;
    // The crash record of a contact: damage k / 100 and strength k / 50 with
    // k = |normal . relative velocity x mass / 1000|.
    static void CrashDamage(float aMass, const Vec3& aNormal, const Vec3& aRelativeVelocity,
                            ProjectileData& aProjectileData);

private:
    void BreakApart(ProjectileData& aProjectileData);
    float pickUpReach_ = 0.0f;  // the model collider's half-diagonal, taken before it breaks
};

}  // namespace kx
