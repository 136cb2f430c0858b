#pragma once
// Computer drivers of the tanks: a state machine over the hero (or his vehicle). The tank aims its
// turret and barrel, fires five shells, then rocks back or forth around its place before it waits
// for the target again; the mammoth tank fires five cannon shells, then six grenades, then rests.
#include "combat/TargetManager.h"
#include "vehicles/Tank.h"
#include "vehicles/VehicleInputController.h"

namespace kx {

class TankAIController : public VehicleInputController {
public:
    enum class State : int32_t { INACTIVE, IDLE, AIM, FIRE, COOLDOWN };
    static constexpr float kCloseLimit = 8.0f;       // m: too close to hit
    static constexpr float kShiftAcceleration = 10;  // m/s² of the rocking drive

    Ref<Tank> tank;
    TargetData targetData;
    State state = State::IDLE;
    float deltaTime = 0.0f;
    float driveTimer = 5.0f;  // s of the current drive
    int32_t driveDirection = 1;
    int32_t cooldown = 5;  // shots left in this round

    void Initialize() override;
    void Update() override;
    void Aim();
    void Fire();
};

class MammothTankAIController : public VehicleInputController {
public:
    enum class State : int32_t { INACTIVE, IDLE, AIM, FIRE1, FIRE2, COOLDOWN };
    static constexpr float kCloseLimit = 15.0f;

    Ref<MammothTank> mammothTank;
    TargetData targetData;
    State state = State::IDLE;
    float deltaTime = 0.0f;
    int32_t currentWeaponSide = -1;
    float cooldownTimer = 5.0f;
    int32_t cooldown = 6;

    void Initialize() override;
    void Update() override;
    void Aim();
    void Fire1(GameObject* aMuzzleFlash);
    void Fire2(GameObject* aMuzzleFlash, GameObject* aTarget);
};

}  // namespace kx
