/*
 * Runs the two tanks' computer pilots as state machines, one step per frame: wait until the target
 * is in range, aim, fire, and rest after a set number of shots. Update() keeps the timers and acts
 * on the state; Aim() turns the gun and is where the firing states are chosen, each lasting one
 * frame. The field cooldown counts shots left before the rest (pairs of shots for the mammoth
 * tank), not seconds. The reload countdowns live in the tank's own gun record. Initialize() must
 * have found the tank component, or Update() does nothing.
 */
#include "vehicles/TankAIController.h"

#include "core/Scripts.h"
#include "vehicles/AiAim.h"
#include "vehicles/HeavyParts.h"

namespace kx {

namespace {

// Turret and barrel get the same aim point; Aim() hands the result to Settled() to decide whether
// the gun is on target.
float AimTurretAndBarrel(TankData& d, const Vec3& aTarget, float aShare) {
    return AiAim::TurretAndBarrel(d.turret.get(), d.barrel.get(), aTarget, aTarget, aShare);
}

}  // namespace

void TankAIController::Initialize() {
    tank = gameObject()->GetComponent<Tank>();
}

void TankAIController::Update() {
    if (HeavyParts::Paused() || !tank) return;
    targetData = TargetManager::GetTargetData(gameObject());
    // Without a target everything holds where it is: the state, the reload and the rest timer.
    if (!targetData.target) return;
    TankData& d = tank->tankData;
    deltaTime = HeavyParts::DeltaTime();
    // Counts down in every state, so the gun also reloads while idle or resting.
    d.currentRof -= deltaTime;
    switch (state) {
        case State::INACTIVE:
            break;
        case State::IDLE:
            if (targetData.distance <= d.idleToAimRange) state = State::AIM;
            break;
        case State::AIM:
            // Inside this limit Aim() is not reached, so the turret stops following and no shot is
            // chosen.
            if (targetData.distance < kCloseLimit) {
                state = State::IDLE;
                break;
            }
            Aim();
            // Checked after Aim(), so a target out of range cancels a FIRE chosen in this same
            // frame.
            if (targetData.distance > d.idleToAimRange) state = State::IDLE;
            break;
        case State::FIRE:
            Fire();
            // Reload and count go on even if Fire() gave up for want of a barrel or muzzle. From
            // 5, four shots return to AIM and the fifth starts COOLDOWN.
            d.currentRof = d.rof;
            cooldown -= 1;
            if (cooldown > 0) {
                state = State::AIM;
            } else {
                HeavyParts::SetLoop(d.aimingSound.get(), true);
                state = State::COOLDOWN;
            }
            break;
        case State::COOLDOWN: {
            // Shifts its position: the turret swings back over the hull while it rocks.
            AiAim::TurnTowards(d.turret.get(), transform()->rotation(), d.aimSpeed * deltaTime);
            // The aiming loop, started on leaving FIRE, stops once the turret is within
            // aimToFireAngle of the hull's heading.
            if (GameObject* turret = d.turret.get();
                turret &&
                Math::Angle(turret->transform()->rotation(), transform()->rotation()) < d.aimToFireAngle)
                HeavyParts::SetLoop(d.aimingSound.get(), false);
            driveTimer -= deltaTime;
            // Applied as an acceleration, so the body's mass does not change how hard it shifts.
            if (Rigidbody* body = tank->rigidBody.get())
                body->AddForce(transform()->forward() * (kShiftAcceleration * float(driveDirection)),
                               ForceMode::Acceleration);
            HeavyParts::SetLoop(d.drivingSound.get(), true);
            if (driveTimer <= 0.0f) {
                HeavyParts::SetLoop(d.drivingSound.get(), false);
                // The next rest drives the other way, so the shifts do not keep carrying the tank
                // in one direction.
                driveDirection = -driveDirection;
                cooldown = 5;
                driveTimer = 10.0f;
                state = State::IDLE;
            }
            break;
        }
    }
}

void TankAIController::Aim() {
    TankData& d = tank->tankData;
    const float left = AimTurretAndBarrel(d, targetData.position, d.aimSpeed * deltaTime);
    if (AiAim::Settled(left, d.aimToFireAngle, d.aimingSound.get()) && d.currentRof < 0.0f)
        state = State::FIRE;
}

void TankAIController::Fire() {
    TankData& d = tank->tankData;
    GameObject* barrel = d.barrel.get();
    GameObject* flash = d.muzzleFlash1.get();
    if (!barrel || !flash) return;
    HeavyParts::Shot(d.sound, barrel);
    HeavyParts::Fire(d.projectile, flash->transform()->position(), barrel->transform()->forward(), nullptr,
                     tank->gameObject());
    HeavyParts::PlayEffect(flash);
}

void MammothTankAIController::Initialize() {
    mammothTank = gameObject()->GetComponent<MammothTank>();
}

void MammothTankAIController::Update() {
    if (HeavyParts::Paused() || !mammothTank) return;
    targetData = TargetManager::GetTargetData(gameObject());
    if (!targetData.target) return;
    MammothTankData& d = mammothTank->mammothTankData;
    deltaTime = HeavyParts::DeltaTime();
    d.currentRof -= deltaTime;
    d.currentRof2 -= deltaTime;
    switch (state) {
        case State::INACTIVE:
            break;
        case State::IDLE:
            if (targetData.distance <= d.idleToAimRange) state = State::AIM;
            break;
        case State::AIM:
            if (targetData.distance < kCloseLimit) {
                state = State::IDLE;
                break;
            }
            Aim();
            if (targetData.distance > d.idleToAimRange) state = State::IDLE;
            break;
        case State::FIRE1:
            currentWeaponSide = -currentWeaponSide;
            d.currentRof = d.rof;
            // Each pair counts once, on its second barrel.
            if (currentWeaponSide == -1) {
                Fire1(d.muzzleFlash1.get());
            } else {
                Fire1(d.muzzleFlash2.get());
                cooldown -= 1;
            }
            // Aim() chooses FIRE1 only with cooldown at 4 or more, so at least 3 remain here and
            // the rest cannot be due yet; only FIRE2 has to test for it.
            state = State::AIM;
            break;
        case State::FIRE2:
            currentWeaponSide = -currentWeaponSide;
            d.currentRof2 = d.rof2;
            if (currentWeaponSide == -1) {
                Fire2(d.muzzleFlash3.get(), targetData.gameObject.get());
            } else {
                Fire2(d.muzzleFlash4.get(), targetData.gameObject.get());
                cooldown -= 1;
            }
            if (cooldown <= 0) {
                HeavyParts::SetLoop(d.aimingSound.get(), true);
                state = State::COOLDOWN;
            } else {
                state = State::AIM;
            }
            break;
        case State::COOLDOWN: {
            cooldownTimer -= deltaTime;
            AiAim::ReturnToRest(d.turret.get(), d.aimingSound.get(), d.aimSpeed * deltaTime);
            if (cooldownTimer <= 0.0f) {
                cooldownTimer = 5.0f;
                cooldown = 6;
                state = State::IDLE;
            }
            break;
        }
    }
}

void MammothTankAIController::Aim() {
    MammothTankData& d = mammothTank->mammothTankData;
    const float left = AimTurretAndBarrel(d, targetData.position, d.aimSpeed * deltaTime);
    if (GameObject* launcher = d.launcher.get(); launcher && d.barrel) {
        // The launchers lob: the barrels' aim raised by 60 degrees.
        const Vec3 e = d.barrel->transform()->eulerAngles();
        // Set afresh from the barrels each time, so the 60 degrees do not add up: barrels at 350
        // put the launchers at 290.
        launcher->transform()->SetEulerAngles(Vec3(e.x - 60.0f, e.y, e.z));
    }
    if (!AiAim::Settled(left, d.aimToFireAngle, d.aimingSound.get())) return;
    // The count decides the weapon: after a reset to 6, three pairs from the barrels bring it to
    // 3, then three pairs from the launchers bring it to 0, twelve shots in all.
    if (cooldown >= 4 && d.currentRof < 0.0f)
        state = State::FIRE1;
    else if (cooldown >= 1 && cooldown <= 3 && d.currentRof2 < 0.0f)
        state = State::FIRE2;
}

void MammothTankAIController::Fire1(GameObject* aMuzzleFlash) {
    MammothTankData& d = mammothTank->mammothTankData;
    GameObject* barrel = d.barrel.get();
    if (!barrel || !aMuzzleFlash) return;
    HeavyParts::Shot(d.sound, barrel);
    HeavyParts::Fire(d.projectile, aMuzzleFlash->transform()->position(), barrel->transform()->forward());
    HeavyParts::EmitEffect(aMuzzleFlash, 20);
}

void MammothTankAIController::Fire2(GameObject* aMuzzleFlash, GameObject* aTarget) {
    MammothTankData& d = mammothTank->mammothTankData;
    GameObject* barrel = d.barrel.get();
    if (!barrel || !aMuzzleFlash) return;
    // A missing launcher only moves the sound to the barrel; a missing barrel stops the shot,
    // since it gives the direction.
    HeavyParts::Shot(d.sound2, d.launcher.get() ? d.launcher.get() : barrel);
    // The launchers fire the kind the hero's controls fire (projectile2).
    HeavyParts::Fire(d.projectile2, aMuzzleFlash->transform()->position(), barrel->transform()->forward(),
                     aTarget, mammothTank->gameObject());
    HeavyParts::EmitEffect(aMuzzleFlash, 20);
}

KX_REGISTER_CLASS(TankAIController);
KX_REGISTER_CLASS(MammothTankAIController);

}  // namespace kx
