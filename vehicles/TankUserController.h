#pragma once
// The hero at the tanks' controls: the sticks drive the hull, the mouse turns the turret, the
// barrel follows the centre of the view, fire shoots the cannon (and the mammoth tank's second
// button its grenade launchers).
#include "vehicles/Tank.h"
#include "vehicles/VehicleInputController.h"

namespace kx {

class TankUserController : public VehicleInputController {
public:
    // Degrees the turret turns per unit of "Mouse X", times the mouse sensitivity.
    static constexpr float kTurretDegreesPerMouse = 10.0f;
    Ref<Tank> tank;
    bool continuesX = true;  // desktop turret control; false: touch
    float rotationX = 0.0f, rotationXtemp = 0.0f;
    float noiseX = 0.1f, noisedeltaX = 0.0f;

    void Initialize() override;
    void Update() override;
    void UserInput();
    void Aim();
    void Fire();

private:
    void TurnTurretWithTouches(GameObject* turret);
};

class MammothTankUserController : public VehicleInputController {
public:
    Ref<MammothTank> mammothTank;
    float deltaTime = 0.0f;
    Ref<GameObject> grenadeTarget;  // marks the aimed point for the grenades
    int32_t currentBarrel1 = 0, currentBarrel2 = 0;
    bool continuesX = true;
    float storedY = 0.0f;
    float maxAngle = 45.0f;  // degrees a stick turns the turret either way from rest
    float lerpFactor = 0.7f;

    void Initialize() override;
    void Update() override;
    void UserInput();
    void Aim();
    void Fire1(GameObject* aMuzzleFlash);
    void Fire2(GameObject* aMuzzleFlash, GameObject* aTarget);
};

// The user controllers' shared aim: the view ray (a hit inside the tank's own footprint counts as
// none), the barrel turned to it and held at 20 degrees up at most. Returns the aim point.
Vec3 AimTankBarrel(TankChassis& aTank, bool aHideBarrel);

}  // namespace kx
