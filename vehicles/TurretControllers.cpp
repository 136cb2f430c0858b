/*
 * Works the guns of the emplacements, either from a player's input or by a small state machine.
 * The manned controllers read the input, turn the emplacement and fire first, so a shot leaves
 * before the guns are pointed at the present view. The machine gun also keeps the view's hit for
 * its next shot, while the missile launcher looks up a target at each shot. The computer gunner
 * serves both kinds of turret through gun() and handles one state per frame. The machine gun's
 * interface changes are undone once, whichever way its controller goes.
 */
#include "vehicles/TurretControllers.h"

#include <cmath>

#include "combat/ProjectileManager.h"
#include "core/Scripts.h"
#include "interface/GamePanel.h"
#include "interface/InterfaceScript.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "vehicles/AiAim.h"
#include "vehicles/AimMath.h"
#include "vehicles/HeavyParts.h"
#include "vehicles/TouchAim.h"

namespace kx {

namespace {
constexpr float kDegreesPerMouse = 10.0f;  // x mouse sensitivity
constexpr float kGunRayStart = 5.0f;       // m along the view: past the emplacement itself
constexpr float kTouchTurnRate = 5.0f;     // per second: the share of the way the emplacement turns

bool FireHeld() {
    return Input::GetButton("Fire1") || Input::GetAxis("Fire1 Joystick Trigger") > 0.0f;
}

void JoystickSet(GamePanel::JoystickSets aSet) {
    if (!HeavyParts::MobileBuild()) return;
    if (InterfaceScript* ui = Scripts::interfaceScript())
        if (GamePanel* panel = ui->gamePanelScript()) panel->UpdateJoystickSet(aSet);
}
}  // namespace

// ---- the machine gun, manned ----

void TurretUserController::Initialize() {
    turret = gameObject()->GetComponent<Turret>();
    // The hit stays empty until the first Aim, so a shot in the first frame, fired before any aim,
    // carries no old target point.
    hitData = HitData{};
    continuesX = !HeavyParts::MobileBuild();
    rotationX = rotationXtemp = transform()->eulerAngles().y;
    JoystickSet(GamePanel::JoystickSets::Turret);
    if (InterfaceScript* ui = Scripts::interfaceScript())
        if (GameObject* button = ui->AutoShootButtonObj.get()) button->SetActive(true);
}

void TurretUserController::Update() {
    if (HeavyParts::Paused() || !turret) return;
    deltaTime = HeavyParts::DeltaTime();
    UserInput();
    Aim();
}

void TurretUserController::UserInput() {
    TurretData& d = turret->turretData;
    const InterfaceScript* ui = Scripts::interfaceScript();
    primaryFire = FireHeld() || (ui && ui->IsAutoShootAllowed);
    use = Input::GetButtonDown("Use");
    // At a desktop the guns follow the view alone; on a phone the moving fingers turn the emplacement.
    if (!continuesX) AimWithTouches();
    HeavyParts::SetLoop(d.aimingSound.get(), Input::GetAxis("Mouse X") != 0.0f);
    if (primaryFire) {
        d.currentRof -= deltaTime;
        if (d.currentRof < 0.0f) {
            d.currentRof = d.rof;
            currentBarrel += 1;
            Fire(AimMath::MuzzleOfCount(currentBarrel) == 1 ? d.muzzleFlash2.get() : d.muzzleFlash1.get());
        }
    } else {
        d.currentRof = 0.0f;
    }
    if (use) turret->ExitVehicle();
}

void TurretUserController::AimWithTouches() {
    const float time = Time::time();
    for (const Touch& t : Input::Touches()) {
        // Unlike the tanks' touch control, this takes a moving finger anywhere on the screen, not
        // just in the aiming area.
        if (t.phase != TouchPhase::Moved) continue;
        const float sensitivity = HeavyParts::MouseSensitivity(), scale = Time::timeScale();
        // Cosine for the heading and sine for the tilt keep the two drifts out of step, so the aim
        // wanders rather than swinging along one line.
        TouchAim::Step({rotationX, rotationXtemp, noisedeltaX, noiseX}, t.deltaPosition.x, sensitivity,
                       std::cos(time), scale, Random::Range(-10, 10));
        TouchAim::Step({rotationY, rotationYtemp, noisedeltaY, noiseY}, t.deltaPosition.y, sensitivity,
                       std::sin(time), scale, Random::Range(-10, 10));
        // Step has just written rotationY, so the limit must follow it and come before the
        // rotation is built; the raw rotationYtemp is left as dragged.
        rotationY = AimMath::LimitTouchTilt(rotationY);
        transform()->SetRotation(Math::Slerp(
            transform()->rotation(), Math::Euler(-rotationY, rotationX, 0.0f), deltaTime * kTouchTurnRate));
    }
}

void TurretUserController::Aim() {
    const HeavyParts::ViewAim aim = HeavyParts::AimFromView(kGunRayStart);
    if (!aim.camera) return;
    // A miss forgets the last hit: the next shot flies on instead of landing where it aimed before.
    hitData = aim.hit ? ProjectileManager::RayCastHitToHitData(aim.rayHit) : HitData{};
    if (GameObject* guns = turret->turretData.barrel.get()) guns->transform()->LookAt(aim.aimPoint);
}

void TurretUserController::Fire(GameObject* aMuzzleFlash) {
    TurretData& d = turret->turretData;
    GameObject* guns = d.barrel.get();
    if (!guns || !aMuzzleFlash) return;
    HeavyParts::Shot(d.sound, guns);
    HeavyParts::Fire(d.projectile, aMuzzleFlash->transform()->position(), guns->transform()->forward(),
                     nullptr, nullptr, hitData);
    HeavyParts::PlayEffect(aMuzzleFlash);
    HeavyParts::Shake(2.0f);
}

void TurretUserController::LeaveAutoShoot() {
    // Leaving by any way (exit, wreck, seat swap): the button goes and its flag with it, or the next
    // turret would fire on its own.
    primaryFire = false;
    // Destroy and OnDestroy both end up here. Without the flag the later call could hide the
    // button and stop the auto-shoot of another turret manned in between.
    if (left_) return;
    left_ = true;
    JoystickSet(GamePanel::JoystickSets::Normal);
    InterfaceScript* ui = Scripts::interfaceScript();
    if (!ui) return;
    ui->IsAutoShootAllowed = false;
    ui->AutoShootCounter = false;
    if (GameObject* button = ui->AutoShootButtonObj.get()) {
        if (button->transform()->childCount() > 0)
            button->transform()->GetChild(0)->gameObject()->SetActive(false);
        button->SetActive(false);
    }
}

void TurretUserController::Destroy() {
    LeaveAutoShoot();
    VehicleInputController::Destroy();
}

void TurretUserController::OnDestroy() {
    LeaveAutoShoot();
}

// ---- the missile turret, manned ----

void MissileTurretUserController::Initialize() {
    missileTurret = gameObject()->GetComponent<MissileTurret>();
    continuesX = !HeavyParts::MobileBuild();
    // On a phone the left stick has nothing to steer.
    if (HeavyParts::MobileBuild())
        if (InterfaceScript* ui = Scripts::interfaceScript())
            if (GamePanel* panel = ui->gamePanelScript())
                panel->SetJoystick(GamePanel::Joysticks::Left, false);
}

void MissileTurretUserController::Destroy() {
    JoystickSet(GamePanel::JoystickSets::Normal);
    VehicleInputController::Destroy();
}

void MissileTurretUserController::Update() {
    if (HeavyParts::Paused() || !missileTurret) return;
    deltaTime = HeavyParts::DeltaTime();
    UserInput();
    Aim();
}

void MissileTurretUserController::UserInput() {
    TurretData& d = missileTurret->missileTurretData;
    primaryFire = FireHeld();
    use = Input::GetButtonDown("Use");
    const float x = Input::GetAxis("Mouse X");
    Transform* t = transform();
    if (continuesX) {
        t->Rotate(Math::Up, x * HeavyParts::MouseSensitivity() * kDegreesPerMouse);
    } else {
        // storedY holds the heading at which the stick was last centred, so a held stick brings
        // the emplacement towards storedY + x * maxAngle and no further. The whole emplacement
        // turns here, and its turret and pods go with it.
        const Vec3 e = t->eulerAngles();
        if (x == 0.0f)
            storedY = e.y;
        else
            t->SetEulerAngles(Vec3(e.x, Math::LerpAngle(e.y, storedY + x * maxAngle, lerpFactor), e.z));
    }
    HeavyParts::SetLoop(d.aimingSound.get(), x != 0.0f);
    if (primaryFire) {
        d.currentRof -= deltaTime;
        if (d.currentRof < 0.0f) {
            d.currentRof = d.rof;
            GameObject* target = GetTarget();
            currentBarrel += 1;
            Fire(AimMath::MuzzleOfCount(currentBarrel) == 1 ? d.muzzleFlash2.get() : d.muzzleFlash1.get(),
                 target);
        }
    } else {
        d.currentRof = 0.0f;
    }
    if (use) missileTurret->ExitVehicle();
}

void MissileTurretUserController::Aim() {
    const HeavyParts::ViewAim aim = HeavyParts::AimFromView();
    if (!aim.camera) return;
    if (GameObject* pods = missileTurret->missileTurretData.barrel.get())
        pods->transform()->LookAt(aim.aimPoint);
}

GameObject* MissileTurretUserController::GetTarget() {
    const HeavyParts::ViewAim aim = HeavyParts::AimFromView();
    if (!aim.hit) return nullptr;
    GameObject* hit = aim.rayHit.gameObject();
    // An object whose name contains this text is refused, be it part of this launcher or of
    // another one. A null target doesn't stop the shot: Fire passes it on and the missile still
    // leaves along the pods.
    if (!hit || hit->name().find("MissileTurret") != std::string::npos) return nullptr;
    return hit;
}

void MissileTurretUserController::Fire(GameObject* aMuzzleFlash, GameObject* aTarget) {
    TurretData& d = missileTurret->missileTurretData;
    GameObject* pods = d.barrel.get();
    if (!pods || !aMuzzleFlash) return;
    HeavyParts::Shot(d.sound, pods);
    HeavyParts::Fire(d.projectile, aMuzzleFlash->transform()->position(), pods->transform()->forward(),
                     aTarget, missileTurret->gameObject());
    HeavyParts::PlayEffect(aMuzzleFlash);
}

// ---- the computer gunners ----

void TurretAIController::Initialize() {
    turret = gameObject()->GetComponent<TurretBase>();
}

void TurretAIController::Update() {
    if (HeavyParts::Paused() || !turret) return;
    targetData = TargetManager::GetTargetData(gameObject());
    // With no target the gunner stands still: neither the shot timer nor the rest runs on, and the
    // state is kept until there is a target again.
    if (!targetData.target) return;
    TurretData& d = turret->gun();
    deltaTime = HeavyParts::DeltaTime();
    // This runs in every state, so after a long idle or rest the timer is already below zero and
    // the first shot waits only for the aim.
    d.currentRof -= deltaTime;
    switch (state) {
        case State::INACTIVE:
            break;
        case State::IDLE:
            if (targetData.distance <= d.idleToAimRange) state = State::AIM;
            break;
        case State::AIM:
            Aim();
            // The range test has to follow Aim: a target that has gone out of range then cancels
            // the FIRE that Aim may just have set. At exactly idleToAimRange the gunner starts
            // aiming and keeps aiming.
            if (targetData.distance > d.idleToAimRange) state = State::IDLE;
            break;
        case State::FIRE: {
            d.currentRof = d.rof;
            // currentBarrel flips between -1 and 1, and cooldown counts pairs, at the second
            // mouth. With currentBarrel -1 and cooldown 2 the shots go mouth 1, mouth 2 (1 left),
            // mouth 1, mouth 2 (0 left), and the gunner rests after the fourth.
            const int32_t old = currentBarrel;
            currentBarrel = -currentBarrel;
            if (old == -1) {
                Fire(d.muzzleFlash1.get(), targetData.gameObject.get());
            } else {
                Fire(d.muzzleFlash2.get(), targetData.gameObject.get());
                cooldown -= 1;
            }
            if (cooldown <= 0) {
                HeavyParts::SetLoop(d.aimingSound.get(), true);
                state = State::COOLDOWN;
            } else {
                state = State::AIM;
            }
            break;
        }
        case State::COOLDOWN: {
            cooldownTimer -= deltaTime;
            AiAim::ReturnToRest(d.turret.get(), d.aimingSound.get(), d.aimSpeed * deltaTime);
            if (cooldownTimer <= 0.0f) {
                // Both are refilled before IDLE. With cooldown left at 0 the next round would end
                // after one shot, and with the timer left at or below 0 its rest would last a
                // single frame.
                cooldown = pairs;
                cooldownTimer = rest;
                state = State::IDLE;
            }
            break;
        }
    }
}

void TurretAIController::Aim() {
    TurretData& d = turret->gun();
    const float left =
        AiAim::TurretAndBarrel(d.turret.get(), d.barrel.get(), targetData.position,
                               targetData.position + Vec3(0.0f, barrelLift, 0.0f), d.aimSpeed * deltaTime);
    // Settled stands first so that it is called, with the aiming sound, on each Aim, even while
    // the shot timer still runs; the other way round, && would skip it.
    if (AiAim::Settled(left, d.aimToFireAngle, d.aimingSound.get()) && d.currentRof < 0.0f)
        state = State::FIRE;
}

void TurretAIController::Fire(GameObject* aMuzzleFlash, GameObject* aTarget) {
    TurretData& d = turret->gun();
    GameObject* guns = d.barrel.get();
    if (!guns || !aMuzzleFlash) return;
    const Vec3 from = aMuzzleFlash->transform()->position();
    // Missiles are given the target and the turret; bullets get only a direction, so aTarget goes
    // unused for them. The sounds are fixed here, not taken from the settings as in the manned
    // turrets.
    if (missiles) {
        HeavyParts::Shot("Weapons/MissileTurretShot", guns);
        HeavyParts::Fire(d.projectile, from, guns->transform()->forward(), aTarget, turret->gameObject());
    } else {
        HeavyParts::Shot("Weapons/M4Fire", guns);
        HeavyParts::Fire(d.projectile, from, guns->transform()->forward());
        HeavyParts::PlayEffect(aMuzzleFlash);
    }
}

KX_REGISTER_CLASS(TurretUserController);
KX_REGISTER_CLASS(MissileTurretUserController);
KX_REGISTER_CLASS(TurretAIController);
KX_REGISTER_CLASS(MissileTurretAIController);

}  // namespace kx
