#pragma once
// Every road vehicle (the hero's cars and the city's traffic): an arcade model on one rigid body.
// Each wheel casts a short ray down and pushes the body up as a spring with a damper; throttle,
// brakes, steering, sideways grip and rolling resistance are forces scaled by the share of wheels
// on the ground. A parked car sleeps (kinematic, frozen) until someone takes the seat.
#include <vector>

#include "platform/GameObject.h"
#include "platform/PhysicsEvents.h"
#include "vehicles/CarData.h"
#include "vehicles/Vehicle.h"

namespace kx {

class Skidmarks;

class Car : public Vehicle {
public:
    static constexpr float kParkSpeed = 0.1f;           // m/s: an empty car below this sleeps
    static constexpr float kAirborneLeaveAlone = 2.0f;  // m/s forward: a flying car is not righted
    static constexpr float kUprightShare = 0.3f;        // up axis towards the sky that counts as upright
    static constexpr float kUpsideDownTime = 2.0f;      // s on its roof before it is put back
    static constexpr float kLowSteerShare = 0.225f;     // of top speed, below which steering fades
    static constexpr float kMaxThrottleGap = 30.0f;     // m/s: the throttle pulls at most this hard
    static constexpr float kGripRecovery = 0.1f;        // grip regained per physics step after a drift

    CarData carData;
    bool frozen = false;
    bool hovering = false;  // a wheel touched ground this physics step
    std::vector<Ref<GameObject>> wheelList;
    std::vector<float> wheelRadiusList;
    std::vector<Vec3> wheelLocalList;  // rest positions in the root's space
    std::vector<float> wheelOffsetList;
    std::vector<bool> wheelOnGroundArray;
    std::vector<Ref<GameObject>> pSkidMarkObject;
    std::vector<Ref<Skidmarks>> pSkidMarkScript;
    std::vector<int> pSkidMarkLastIndex;
    bool skidMarksActive = false;
    std::vector<Ref<GameObject>> pDriftSmokeObject;
    bool driftSmokeActive = false;
    Vec3 bodyDownVector{0.0f, -1.0f, 0.0f}, bodyUpVector{0.0f, 1.0f, 0.0f};
    Vec3 centerCom{0.0f}, com{0.0f};
    bool vehicleSlip = false;
    float vehicleAdjGrip = 3.0f;
    float vehicleWheelTurn = 0.0f;
    float vehicleWheelSpin = 0.0f;
    float upsideDownTimer = 0.0f;
    uint32_t layerMask = 24577;  // ground, buildings, destructibles
    float deltaTime = 0.0f;
    Vec3 lastGroundedPosition{0.0f};

    void InitializeSpecific() override;
    void FixedUpdateSpecific() override;
    void UpdateSpecific() override;
    void EnterVehicleSpecific() override;
    void ExitVehicleSpecific() override;
    void KillSpecific(ProjectileData& aProjectileData, const HitData& aHitData) override;
    void OnDestroy() override;

    // Wakes the body for a driver (the user or the traffic AI).
    void Unfreeze();
    void Freeze();
    // Puts a car on its roof back on its wheels where it is.
    void ResetCar();
    void CreateSkidMarks();
    void DestroySkidMarks();
    void UpdateSkidMarks();
    void CreateDriftSmoke();
    void DestroyDriftSmoke();
    void UpdateDriftSmoke();
    // Someone drives: the user, or a seat that drives by itself.
    bool Driven() const;
    float ForwardSpeed() const;
    // The steering factor at forward speed aForward.
    float SteerFactor(float aForward) const;

private:
    bool Drifting() const;
};

}  // namespace kx
