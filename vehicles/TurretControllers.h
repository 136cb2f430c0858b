#pragma once
// The seats of the emplacements: the hero at the machine gun or the missile launcher, and their
// computer gunners.
#include "combat/HitData.h"
#include "combat/TargetManager.h"
#include "vehicles/Turret.h"
#include "vehicles/VehicleInputController.h"

namespace kx {

class TurretUserController : public VehicleInputController {
public:
    Ref<Turret> turret;
    float deltaTime = 0.0f;
    int32_t currentBarrel = 0;  // shots so far: odd counts fire the second muzzle
    // The last aim hit; a ray that misses clears it, so a shot at the sky lands on nothing.
    HitData hitData;
    bool continuesX = true;
    float rotationY = 0.0f, rotationX = 0.0f, rotationXtemp = 0.0f, rotationYtemp = 0.0f;  // touch aim
    float noiseX = 0.1f, noiseY = 0.1f, noisedeltaX = 0.0f, noisedeltaY = 0.0f;

    void Initialize() override;
    void Update() override;
    void UserInput();
    void Aim();
    void Fire(GameObject* aMuzzleFlash);
    void Destroy() override;
    void OnDestroy() override;

private:
    void AimWithTouches();
    void LeaveAutoShoot();
    bool left_ = false;
};

class MissileTurretUserController : public VehicleInputController {
public:
    Ref<MissileTurret> missileTurret;
    float deltaTime = 0.0f;
    int32_t currentBarrel = 0;
    bool continuesX = true;
    float storedY = 0.0f;
    float maxAngle = 35.0f;  // degrees a stick turns it either way from rest
    float lerpFactor = 0.7f;

    void Initialize() override;
    void Update() override;
    void UserInput();
    void Aim();
    // What the view's ray hits, unless it is a missile turret (the emplacement itself).
    GameObject* GetTarget();
    void Fire(GameObject* aMuzzleFlash, GameObject* aTarget);
    void Destroy() override;
};

// The computer gunners: aim, fire pairs of shots from alternating muzzles, then rest while the
// turret swings back to the world's forward. The gun fires 3 pairs and rests 1 s, the missile
// turret 4 pairs and 2 s.
class TurretAIController : public VehicleInputController {
public:
    enum class State : int32_t { INACTIVE, IDLE, AIM, FIRE, COOLDOWN };

    Ref<TurretBase> turret;
    TargetData targetData;
    State state = State::IDLE;
    float deltaTime = 0.0f;
    int32_t currentBarrel = -1;
    int32_t cooldown = 3;
    float cooldownTimer = 1.0f;

    void Initialize() override;
    void Update() override;
    void Aim();
    void Fire(GameObject* aMuzzleFlash, GameObject* aTarget);

protected:
    // What differs between the two gunners.
    int32_t pairs = 3;        // pairs per round
    float rest = 1.0f;        // s of rest
    float barrelLift = 1.0f;  // m above the target the guns aim at
    bool missiles = false;    // shots carry the target and the sender, no flash
};

class MissileTurretAIController : public TurretAIController {
public:
    MissileTurretAIController() {
        cooldown = pairs = 4;
        cooldownTimer = rest = 2.0f;
        barrelLift = 0.0f;
        missiles = true;
    }
};

}  // namespace kx
