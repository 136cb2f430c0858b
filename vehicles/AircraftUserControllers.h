#pragma once
// The hero at the controls of the aircraft. The helicopter's flight model sits in the vehicle;
// the Apache's and the jet's in these controllers.
#include "vehicles/Aircraft.h"
#include "vehicles/VehicleInputController.h"

namespace kx {

class HelicopterUserController : public VehicleInputController {
public:
    Ref<Helicopter> helicopter;
    int32_t currentBarrel = 0;
    float deltaTime = 0.0f;
    bool continuesX = true;
    float storedY = 0.0f;
    float maxAngle = 25.0f;
    float lerpFactor = 0.7f;

    void Initialize() override;
    void Update() override;
    void UserInput();
};

class HindUserController : public HelicopterUserController {};

class ApacheUserController : public VehicleInputController {
public:
    Ref<Apache> apache;
    FlightModel::Rotorcraft flight;
    int32_t currentLauncher = 1;
    float deltaTime = 0.0f;
    bool continuesX = true;
    float storedY = 0.0f;
    float maxAngle = 25.0f;
    float lerpFactor = 0.7f;

    void Initialize() override;
    void Update() override;
    void UserInput();
    void Aim();
    void Fire1();
};

class F22UserController : public VehicleInputController {
public:
    Ref<F22> f22;
    bool boost = false, brake = false;
    float multiply = 1.0f;  // pitch of the flying sound
    float rof2 = 2.0f;      // s between bombs
    float currentRof2 = 0.0f;
    int32_t currentLauncher = 1;
    float maxSpeed = 65.0f;  // m/s cruise; boost and brake add or take 35
    FlightModel::JetRates rates;
    float deltaTime = 0.0f;

    void Initialize() override;
    void Update() override;
    void UserInput();
    // The rail of the next missile, 1 to 4 in turn.
    GameObject* GetCurrentLauncher();
    GameObject* GetMissileTarget();
    GameObject* GetBombTarget();
    void Fire1(GameObject* aLauncher);
    void Destroy() override;
};

}  // namespace kx
