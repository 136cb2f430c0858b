#pragma once
// The flying kinds: Helicopter (a gunship with two guns; Hind is its heavier cousin), Apache (chin
// gun and four rocket pods) and F22 (a jet with four missile rails and bombs). A pilot switches
// gravity off and freezes the rotations; getting out gives them back, so an aircraft left in the
// air falls.
#include "vehicles/AircraftData.h"
#include "vehicles/FlightModel.h"
#include "vehicles/Vehicle.h"

namespace kx {

// What every flying kind does when its pilot gets out, by any way: gravity and the rotations come
// back and the engine falls quiet.
class AircraftBase : public Vehicle {
public:
    virtual AudioSource* engineSound() = 0;
    void ExitVehicleSpecific() override;
    void FixedUpdateSpecific() override;
    // Gravity off, rotations frozen, engine on: a pilot's hands on the controls.
    void TakeControls();

private:
    bool settled_ = false;
};

class Helicopter : public AircraftBase {
public:
    HelicopterData helicopterData;
    FlightModel::Rotorcraft flight;  // maxSpeed 50, multipliers (1.4) and (0.9, 0.95, 0.9), 25 degrees

    AudioSource* engineSound() override { return helicopterData.rotorSound.get(); }
    void InitializeSpecific() override;
    void UpdateSpecific() override;
    void EnterVehicleSpecific() override;
    // Both guns look at the point; the gun mount pitches with the first.
    void Aim(const Vec3& aTargetPosition);
    void Fire(GameObject* aMuzzleFlash);
};

class Hind : public Helicopter {};

class Apache : public AircraftBase {
public:
    ApacheData apacheData;

    AudioSource* engineSound() override { return apacheData.rotorSound.get(); }
    void InitializeSpecific() override;
    void UpdateSpecific() override;
    void EnterVehicleSpecific() override;
};

class F22 : public AircraftBase {
public:
    F22Data f22Data;

    AudioSource* engineSound() override { return f22Data.flyingSound.get(); }
    void InitializeSpecific() override;
    void ExitVehicleSpecific() override;
    // The point its computer pilot climbs to: 300 m ahead and baseHeight up, from where it stands.
    void SetLiftOffTarget();
    void ActivateRearThrust();
    void DeactivateRearThrust();
    bool rearThrust() const { return rearThrust_; }

private:
    bool rearThrust_ = false;
};

}  // namespace kx
