/*
 * Turns a driver's input into turret turns, barrel aim and shots, for a tank with one cannon and
 * for one with twin cannons and grenade launchers. Each frame Update reads the input first, which
 * sets the sounds, turns the turret, runs the shot timers and fires, and only then aims the barrel
 * from the view. A shot therefore leaves along the barrel as an earlier frame pitched it, and a
 * grenade gets a marker placed by the last aim. Neither controller does anything while the game is
 * paused or its tank is missing.
 */
#include "vehicles/TankUserController.h"

#include <cmath>

#include "core/GameLayers.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "vehicles/AimMath.h"
#include "vehicles/HeavyParts.h"
#include "vehicles/TouchAim.h"
#include "vehicles/VehicleBounds.h"

namespace kx {

namespace {
constexpr float kTouchTurnRate = 5.0f;  // per second: the share of the way the turret turns

bool FireHeld() {
    return Input::GetButton("Fire1") || Input::GetAxis("Fire1 Joystick Trigger") > 0.0f;
}
bool SecondFireHeld() {
    return Input::GetButton("Fire2") || Input::GetAxis("Fire2 Joystick Trigger") > 0.0f;
}

void DriveInput(VehicleInputController& c) {
    c.horAxis = Input::GetAxis("Horizontal");
    c.verAxis = Input::GetAxis("Vertical");
    c.horAxisAsBool = Input::GetButton("Horizontal");
    c.verAxisAsBool = Input::GetButton("Vertical");
    c.use = Input::GetButtonDown("Use");
}

void TurnTurretWithMouse(GameObject* turret, float mouseX) {
    if (turret)
        turret->transform()->Rotate(
            Math::Up, mouseX * HeavyParts::MouseSensitivity() * TankUserController::kTurretDegreesPerMouse);
}
}  // namespace

// Each qualifying finger takes its own step, so two moving fingers in one frame advance the
// heading twice. Step writes rotationX, rotationXtemp and noisedeltaX through references, so the
// heading carries over to the next frame.
void TankUserController::TurnTurretWithTouches(GameObject* turret) {
    const float wave = std::cos(Time::time());
    for (const Touch& t : Input::Touches()) {
        if (t.phase != TouchPhase::Moved || !TouchAim::InAimingArea(t.position.x, Input::ScreenWidth()))
            continue;
        TouchAim::Step({rotationX, rotationXtemp, noisedeltaX, noiseX}, t.deltaPosition.x,
                       HeavyParts::MouseSensitivity(), wave, Time::timeScale(), Random::Range(-10, 10));
        if (turret)
            turret->transform()->SetRotation(Math::Slerp(turret->transform()->rotation(),
                                                         Math::Euler(0.0f, rotationX, 0.0f),
                                                         HeavyParts::DeltaTime() * kTouchTurnRate));
    }
}

Vec3 AimTankBarrel(TankChassis& aTank, bool aHideBarrel) {
    TankData& g = aTank.gun();
    GameObject* barrel = g.barrel.get();
    const int layer = barrel ? barrel->layer() : 0;
    // On the ignored layer the barrel can't be what the view ray hits. Its layer must come back
    // before the camera test below, or the early return would leave it hidden; the whole subtree
    // then gets the barrel's own layer.
    if (aHideBarrel && barrel) barrel->SetLayerRecursively(GameLayers::IgnoreRaycast);
    HeavyParts::ViewAim aim = HeavyParts::AimFromView();
    if (aHideBarrel && barrel) barrel->SetLayerRecursively(layer);
    if (!aim.camera)
        return barrel ? barrel->transform()->position() + barrel->transform()->forward() : Vec3(0.0f);
    GameObject* model = aTank.vehicle.get();
    if (aim.hit && model &&
        AimMath::InFootprint(aim.rayHit.point, aTank.transform()->position(), VehicleBounds::Extents(model)))
        aim.aimPoint = aim.origin + aim.direction * 1000.0f;  // aiming at one's own hull
    if (barrel) {
        // LookAt sets the whole rotation, so the elevation limit has to follow it. The point
        // returned is not limited: it may lie higher than the barrel can point.
        barrel->transform()->LookAt(aim.aimPoint);
        barrel->transform()->SetLocalEulerAngles(
            AimMath::LimitBarrelElevation(barrel->transform()->localEulerAngles()));
    }
    return aim.aimPoint;
}

void TankUserController::Initialize() {
    tank = gameObject()->GetComponent<Tank>();
    continuesX = !HeavyParts::MobileBuild();
    // Raw and used heading start together at the tank's present yaw, so the first touch doesn't
    // pull the turret towards heading 0.
    rotationX = rotationXtemp = transform()->eulerAngles().y;
}

void TankUserController::Update() {
    if (HeavyParts::Paused() || !tank) return;
    UserInput();
    Aim();
}

void TankUserController::UserInput() {
    TankData& d = tank->tankData;
    DriveInput(*this);
    primaryFire = FireHeld();
    HeavyParts::SetLoop(d.drivingSound.get(), horAxis != 0.0f || verAxis != 0.0f);
    const float mouseX = Input::GetAxis("Mouse X");
    // The desktop turns the turret by the mouse, a phone by the fingers that move.
    if (continuesX)
        TurnTurretWithMouse(d.turret.get(), mouseX);
    else
        TurnTurretWithTouches(d.turret.get());
    HeavyParts::SetLoop(d.aimingSound.get(), mouseX != 0.0f);
    if (primaryFire) {
        // The timer runs only while fire is held, and a shot needs it below zero. With rof 0.25
        // and frames of 0.125 s it goes 0.125, 0, -0.125, so the next shot comes in the third
        // frame; the overshoot is dropped, not carried over.
        d.currentRof -= HeavyParts::DeltaTime();
        if (d.currentRof < 0.0f) {
            d.currentRof = d.rof;
            Fire();
        }
    } else {
        d.currentRof = 0.0f;  // a fresh press fires in its first frame
    }
    if (use) tank->ExitVehicle();
}

void TankUserController::Aim() {
    AimTankBarrel(*tank, true);
}

void TankUserController::Fire() {
    TankData& d = tank->tankData;
    GameObject* barrel = d.barrel.get();
    GameObject* flash = d.muzzleFlash1.get();
    if (!barrel || !flash) return;
    HeavyParts::Shot(d.sound, barrel);
    HeavyParts::Fire(d.projectile, flash->transform()->position(), barrel->transform()->forward(), nullptr,
                     tank->gameObject());
    HeavyParts::PlayEffect(flash);
    HeavyParts::Shake(5.0f);
}

void MammothTankUserController::Initialize() {
    mammothTank = gameObject()->GetComponent<MammothTank>();
    GameObject* target = GameObject::Find("MammothTankGrenadeTarget");
    if (!target) target = GameObject::Create("MammothTankGrenadeTarget");
    grenadeTarget = target;
    continuesX = !HeavyParts::MobileBuild();
}

void MammothTankUserController::Update() {
    if (HeavyParts::Paused() || !mammothTank) return;
    deltaTime = HeavyParts::DeltaTime();
    UserInput();
    Aim();
}

void MammothTankUserController::UserInput() {
    MammothTankData& d = mammothTank->mammothTankData;
    DriveInput(*this);
    primaryFire = FireHeld();
    secondaryFire = SecondFireHeld();
    HeavyParts::SetLoop(d.drivingSound.get(), horAxis != 0.0f || verAxis != 0.0f);
    const float mouseX = Input::GetAxis("Mouse X");
    if (GameObject* turret = d.turret.get()) {
        if (continuesX) {
            TurnTurretWithMouse(turret, mouseX);
        } else {
            // A stick turns the turret up to maxAngle either way from where it rested.
            const Vec3 e = turret->transform()->eulerAngles();
            // storedY follows the heading while the stick is centred and stands still while it is
            // pushed, so a held stick settles at a fixed angle instead of spinning on. From rest
            // at 90 with mouseX 0.5 the goal is 90 + 22.5 = 112.5, and the first frame goes 0.7 of
            // the way, to 105.75.
            if (mouseX == 0.0f)
                storedY = e.y;
            else
                turret->transform()->SetEulerAngles(
                    Vec3(e.x, Math::LerpAngle(e.y, storedY + mouseX * maxAngle, lerpFactor), e.z));
        }
    }
    HeavyParts::SetLoop(d.aimingSound.get(), mouseX != 0.0f);
    if (primaryFire) {
        d.currentRof -= deltaTime;
        if (d.currentRof < 0.0f) {
            // The count moves before the choice: from 0 the first shot has count 1 and leaves
            // muzzleFlash2, the next has 2 and leaves muzzleFlash1. Letting go of fire doesn't
            // reset it, so the mouths keep alternating between bursts.
            currentBarrel1 += 1;
            d.currentRof = d.rof;
            Fire1(currentBarrel1 % 2 != 0 ? d.muzzleFlash2.get() : d.muzzleFlash1.get());
        }
    } else {
        d.currentRof = 0.0f;
    }
    if (secondaryFire) {
        d.currentRof2 -= deltaTime;
        if (d.currentRof2 < 0.0f) {
            d.currentRof2 = d.rof2;
            currentBarrel2 += 1;
            Fire2(currentBarrel2 % 2 != 0 ? d.muzzleFlash4.get() : d.muzzleFlash3.get(), grenadeTarget.get());
        }
    } else {
        d.currentRof2 = 0.0f;
    }
    if (use) mammothTank->ExitVehicle();
}

void MammothTankUserController::Aim() {
    if (!mammothTank) return;
    const Vec3 point = AimTankBarrel(*mammothTank, false);
    if (GameObject* target = grenadeTarget.get()) target->transform()->SetPosition(point);
}

void MammothTankUserController::Fire1(GameObject* aMuzzleFlash) {
    MammothTankData& d = mammothTank->mammothTankData;
    GameObject* barrel = d.barrel.get();
    if (!barrel || !aMuzzleFlash) return;
    HeavyParts::Shot(d.sound, barrel);
    HeavyParts::Fire(d.projectile, aMuzzleFlash->transform()->position(), barrel->transform()->forward());
    HeavyParts::PlayEffect(aMuzzleFlash);
    HeavyParts::Shake(12.0f);
}

void MammothTankUserController::Fire2(GameObject* aMuzzleFlash, GameObject* aTarget) {
    MammothTankData& d = mammothTank->mammothTankData;
    GameObject* barrel = d.barrel.get();
    if (!barrel || !aMuzzleFlash) return;
    // The launcher only places the sound and may be missing; the direction still comes from the
    // barrel, which is why that one is required.
    HeavyParts::Shot(d.sound2, d.launcher.get() ? d.launcher.get() : barrel);
    HeavyParts::Fire(d.projectile2, aMuzzleFlash->transform()->position(), barrel->transform()->forward(),
                     aTarget, mammothTank->gameObject());
    HeavyParts::PlayEffect(aMuzzleFlash);
    HeavyParts::Shake(8.0f);
}

KX_REGISTER_CLASS(TankUserController);
KX_REGISTER_CLASS(MammothTankUserController);

}  // namespace kx
