/*
 * Turns a player's input into flight, aiming and shots for the helicopters and the jet. Initialize
 * finds the craft on the same object and takes its controls; each Update then reads input, moves
 * or aims the craft and runs the fire timers, doing nothing while the game is paused. UserInput
 * may end the ride by calling ExitVehicle and clearing the craft pointer, so each Update tests
 * that pointer again before using the craft. The helicopter controller only stores its flight
 * axes, whereas the Apache and F22 controllers add the forces themselves.
 */
#include "vehicles/AircraftUserControllers.h"

#include "core/GameLayers.h"
#include "core/Scripts.h"
#include "interface/GamePanel.h"
#include "interface/InterfaceScript.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "presentation/CameraManager.h"
#include "vehicles/AimMath.h"
#include "vehicles/HeavyParts.h"

namespace kx {

namespace {

constexpr float kMannedRotorSpeed = 1200.0f;

bool Fire1Held() {
    return Input::GetButton("Fire1") || Input::GetAxis("Fire1 Joystick Trigger") > 0.0f;
}

// The helicopters' heading: the mouse yaws the whole craft; a phone's stick turns it up to
// maxAngle from where it rested.
void Heading(Transform* t, bool continuesX, float& storedY, float maxAngle, float lerpFactor) {
    const Vec3 e = t->localEulerAngles();
    const float x = Input::GetAxis("Mouse X");
    if (continuesX) {
        // The mouse movement is added directly as degrees, with no limit and no smoothing.
        t->SetLocalEulerAngles(e + Vec3(0.0f, x, 0.0f));
    } else if (x == 0.0f) {
        // While the stick rests the reference follows the heading, so the next push is measured
        // from where the craft then points.
        storedY = e.y;
    } else {
        // With storedY 90, maxAngle 40 and the stick at 0.5 the goal is 110 degrees; each call
        // covers the share lerpFactor of what is left. LerpAngle takes the short way across 360.
        t->SetLocalEulerAngles(Vec3(e.x, Math::LerpAngle(e.y, storedY + x * maxAngle, lerpFactor), e.z));
    }
}

// The view ray started as far ahead as the craft is from the camera, so it never hits the craft.
HeavyParts::ViewAim CraftAim(const Transform* craft) {
    const CameraManager* cameras = Scripts::cameras();
    const GameObject* camera = cameras ? cameras->activeCamera.get() : nullptr;
    // Without an active camera the offset is 0, and callers must check the returned aim before
    // relying on it.
    const float ahead = camera ? Math::Distance(camera->transform()->position(), craft->position()) : 0.0f;
    return HeavyParts::AimFromView(ahead);
}

// The phone's stick layout for the jet.
void SetJoysticks(GamePanel::JoystickSets aSet) {
    if (!HeavyParts::MobileBuild()) return;
    if (InterfaceScript* ui = Scripts::interfaceScript())
        if (GamePanel* panel = ui->gamePanelScript()) panel->UpdateJoystickSet(aSet);
}

// Fills the controller's shared fields. Helicopter::UpdateSpecific reads the axes, up and down
// from its controller, so for that craft this is the whole of the steering input.
void FlightInput(VehicleInputController& c) {
    c.horAxis = Input::GetAxis("Horizontal");
    c.verAxis = Input::GetAxis("Vertical");
    c.up = Input::GetButton("Jump");
    c.down = Input::GetButton("Crouch");
    c.primaryFire = Fire1Held();
    // True only in the frame of the press, so holding the button does not count as several
    // requests.
    c.use = Input::GetButtonDown("Use");
}

}  // namespace

// ---- helicopter ----

void HelicopterUserController::Initialize() {
    helicopter = gameObject()->GetComponent<Helicopter>();
    if (helicopter) helicopter->TakeControls();
    continuesX = !HeavyParts::MobileBuild();
}

void HelicopterUserController::Update() {
    if (HeavyParts::Paused() || !helicopter) return;
    deltaTime = HeavyParts::DeltaTime();
    UserInput();
    // UserInput clears the pointer when the player gets out, and the record below belongs to the
    // craft.
    if (!helicopter) return;
    HelicopterData& d = helicopter->helicopterData;
    if (primaryFire) {
        d.currentRof -= deltaTime;
        // With rof 0.1 and frames of 0.03 s the timer goes 0.07, 0.04, 0.01, -0.02, so the next
        // shot comes on the fourth frame. The overshoot is dropped, not carried over.
        if (d.currentRof < 0.0f) {
            d.currentRof = d.rof;
            currentBarrel += 1;
            helicopter->Fire(AimMath::MuzzleOfCount(currentBarrel) == 1 ? d.muzzleFlash2.get()
                                                                        : d.muzzleFlash1.get());
        }
    } else {
        // Releasing the trigger clears the wait, so the next press takes the timer below 0 and
        // fires in its first frame.
        d.currentRof = 0.0f;
    }
}

void HelicopterUserController::UserInput() {
    FlightInput(*this);
    Heading(transform(), continuesX, storedY, maxAngle, lerpFactor);
    // Taken after the heading has turned, so the guns aim from the craft's new direction.
    const HeavyParts::ViewAim aim = CraftAim(transform());
    if (aim.camera) helicopter->Aim(aim.aimPoint);
    if (use) {
        // The rotor is stopped while the pointer is still valid; clearing it comes last.
        helicopter->helicopterData.rotorSpeed = 0.0f;
        helicopter->ExitVehicle();  // gravity and the rotations come back there
        helicopter = nullptr;
    }
}

// ---- Apache ----

void ApacheUserController::Initialize() {
    apache = gameObject()->GetComponent<Apache>();
    if (!apache) return;
    apache->apacheData.rotorSpeed = kMannedRotorSpeed;
    apache->TakeControls();
    continuesX = !HeavyParts::MobileBuild();
}

void ApacheUserController::Update() {
    if (HeavyParts::Paused() || !apache) return;
    deltaTime = HeavyParts::DeltaTime();
    UserInput();
    // Aim and the firing code use the craft without a test of their own, so they must come after
    // this one.
    if (!apache) return;
    Aim();
    ApacheData& d = apache->apacheData;
    if (primaryFire) {
        d.currentRof -= deltaTime;
        if (d.currentRof < 0.0f) {
            d.currentRof = d.rof;
            Fire1();
        }
    } else {
        d.currentRof = 0.0f;
    }
    if (secondaryFire) {
        d.currentRof2 -= deltaTime;
        if (d.currentRof2 < 0.0f) {
            // The counter moves on before it is used and even if a part is missing, so one absent
            // pod does not block the rest.
            currentLauncher += 1;
            d.currentRof2 = d.rof2;
            // Counts 1, 2, 3, 4 pick launchers 1, 2, 3, 0, so the pods take turns.
            GameObject* launcher = d.launchers[currentLauncher % 4].get();
            GameObject* gun = d.gun.get();
            if (launcher && gun) {
                HeavyParts::Shot("Weapons/TankShot", d.rocketLauncher.get());
                // The rocket starts at the pod but flies along the chin gun's direction, because
                // only the gun is turned to the view point.
                HeavyParts::Fire(d.projectile2, launcher->transform()->position(),
                                 gun->transform()->forward(), nullptr, apache->gameObject());
                HeavyParts::PlayEffect(launcher);
            }
        }
    } else {
        d.currentRof2 = 0.0f;
    }
}

void ApacheUserController::UserInput() {
    FlightInput(*this);
    // Crouch also means descend, so the Fire2 button is ignored while it is held. The joystick
    // trigger is not affected.
    secondaryFire = (Input::GetButton("Fire2") && !Input::GetButton("Crouch")) ||
                    Input::GetAxis("Fire2 Joystick Trigger") > 0.0f;
    Heading(transform(), continuesX, storedY, maxAngle, lerpFactor);
    ApacheData& d = apache->apacheData;
    if (Rigidbody* body = apache->rigidBody.get()) {
        // Local velocity, as both the force and the tilt work in the craft's own axes. The force
        // goes to the root's body and the tilt to the model alone.
        const Vec3 lv = transform()->InverseTransformDirection(body->velocity());
        body->AddRelativeForce(
            FlightModel::HelicopterForce(flight, lv, horAxis, verAxis, up, down, body->mass));
        if (GameObject* model = d.body.get())
            model->transform()->SetLocalEulerAngles(
                FlightModel::HelicopterTilt(flight, lv, model->transform()->localEulerAngles().y));
        if (AudioSource* rotor = d.rotorSound.get())
            rotor->pitch = std::min(1.0f, Math::Length(lv) / flight.maxSpeed + 0.6f);
    }
    d.rotorSpeed = kMannedRotorSpeed;
    // Comes after the flight code, so the craft still gets its force in the frame the player
    // leaves.
    if (use) {
        d.rotorSpeed = 0.0f;
        apache->ExitVehicle();
        apache = nullptr;
    }
}

void ApacheUserController::Aim() {
    const HeavyParts::ViewAim aim = CraftAim(transform());
    // Without a camera the gun keeps its last direction.
    if (GameObject* gun = apache->apacheData.gun.get(); gun && aim.camera)
        gun->transform()->LookAt(aim.aimPoint);
}

void ApacheUserController::Fire1() {
    ApacheData& d = apache->apacheData;
    GameObject* gun = d.gun.get();
    GameObject* flash = d.muzzleFlash5.get();
    if (!gun || !flash) return;
    HeavyParts::Shot("Weapons/M4Fire", gun);
    HeavyParts::Fire(d.projectile, flash->transform()->position(), gun->transform()->forward());
    HeavyParts::PlayEffect(flash);
}

// ---- F22 ----

void F22UserController::Initialize() {
    // A missing jet leaves the pointer null, and Update then returns at once.
    f22 = gameObject()->GetComponent<F22>();
    if (!f22) return;
    f22->TakeControls();
    f22->ActivateRearThrust();
    SetJoysticks(GamePanel::JoystickSets::Plane);
}

void F22UserController::Destroy() {
    // The normal stick layout is put back when the controller goes, whichever way the ride ended.
    SetJoysticks(GamePanel::JoystickSets::Normal);
    VehicleInputController::Destroy();
}

void F22UserController::Update() {
    if (HeavyParts::Paused() || !f22) return;
    deltaTime = HeavyParts::DeltaTime();
    F22Data& d = f22->f22Data;
    // Unlike the helicopters' timers, both of these run down whether or not a trigger is held.
    // They do so before input is read, so a timer left at 0 is already negative when a new press
    // is tested.
    d.currentRof -= deltaTime;
    // Bombs are timed by the controller's own currentRof2 and rof2, not by the pair in the jet's
    // record.
    currentRof2 -= deltaTime;
    if (AudioSource* sound = d.flyingSound.get()) sound->pitch = multiply;
    UserInput();
    if (!f22) return;
    if (primaryFire && d.currentRof < 0.0f) {
        d.currentRof = d.rof;
        Fire1(GetCurrentLauncher());
    } else if (!primaryFire) {
        d.currentRof = 0.0f;
    }
    if (secondaryFire && currentRof2 < 0.0f) {
        currentRof2 = rof2;
        if (GameObject* body = d.turret.get()) {
            HeavyParts::Shot(d.sound2, d.barrel.get());
            HeavyParts::Fire(d.projectile2, body->transform()->position(), body->transform()->forward(),
                             GetBombTarget(), f22->gameObject());
        }
    } else if (!secondaryFire) {
        currentRof2 = 0.0f;
    }
}

void F22UserController::UserInput() {
    horAxis = Input::GetAxis("Horizontal");
    verAxis = Input::GetAxis("Vertical");
    horAxisAsBool = Input::GetButton("Horizontal") || horAxis != 0.0f;
    verAxisAsBool = Input::GetButton("Vertical") || verAxis != 0.0f;
    primaryFire = Fire1Held();
    secondaryFire = Input::GetButton("Fire2") || Input::GetAxis("Fire2 Joystick Trigger") > 0.0f;
    boost = Input::GetButton("Jump");
    brake = Input::GetButton("Crouch");
    use = Input::GetButtonDown("Use");
    // The previous rates go in and the new ones come out, so the stick's effect carries over from
    // frame to frame.
    rates = FlightModel::JetStick(rates, horAxis, horAxisAsBool, verAxis, verAxisAsBool);
    // It pitches and rolls; it never yaws directly.
    Transform* t = transform();
    // Multiplying on the right turns the jet about its own axes: pitch about its right side first,
    // then roll about the nose that results.
    t->SetRotation(t->rotation() * Math::AngleAxis(rates.rotY, Math::Right) *
                   Math::AngleAxis(rates.rotX, Math::Forward));
    if (Rigidbody* body = f22->rigidBody.get()) {
        // Read after the turn, so the velocity is expressed in the jet's new axes.
        const Vec3 lv = t->InverseTransformDirection(body->velocity());
        body->AddRelativeForce(
            FlightModel::JetForce(lv, FlightModel::JetTargetSpeed(maxSpeed, boost, brake), body->mass));
    }
    if (use) {
        f22->ExitVehicle();  // drag 0.5, gravity back, thrust off
        f22 = nullptr;
    }
}

GameObject* F22UserController::GetCurrentLauncher() {
    F22Data& d = f22->f22Data;
    GameObject* rails[] = {d.muzzleFlash1.get(), d.muzzleFlash2.get(), d.muzzleFlash3.get(),
                           d.muzzleFlash4.get()};
    // currentLauncher runs from 1 to 4: 1 gives index 0 and moves on to 2, while 4 gives index 3
    // and returns to 1. It must not start below 1, or the index would be negative.
    GameObject* rail = rails[(currentLauncher - 1) % 4];
    currentLauncher = currentLauncher % 4 + 1;
    return rail;
}

GameObject* F22UserController::GetMissileTarget() {
    // From past the jet: the camera sits behind it, so a ray from the lens meets the jet itself.
    const HeavyParts::ViewAim aim = CraftAim(transform());
    if (!aim.hit) return nullptr;
    GameObject* hit = aim.rayHit.gameObject();
    // The jet must not become its own missile's target, so a hit on it counts as none.
    return hit == f22->gameObject() ? nullptr : hit;
}

GameObject* F22UserController::GetBombTarget() {
    RaycastHit hit;
    // Looks straight down in the world, whatever the jet's bank, and finds nothing from more than
    // 1000 m up.
    if (Physics::Raycast(transform()->position(), Math::Down, &hit, 1000.0f, GameLayers::kAimMask))
        return hit.gameObject();
    return nullptr;
}

void F22UserController::Fire1(GameObject* aLauncher) {
    // An empty rail fires nothing, but the timer and the rail counter have already moved on.
    if (!aLauncher) return;
    F22Data& d = f22->f22Data;
    const CameraManager* cameras = Scripts::cameras();
    const GameObject* camera = cameras ? cameras->activeCamera.get() : nullptr;
    // The missile follows the camera's view, raised a little: on a level unit vector the extra
    // 0.05 is nearly 3 degrees. The sum is not normalised here.
    const Vec3 direction =
        (camera ? camera->transform()->forward() : transform()->forward()) + Vec3(0.0f, 0.05f, 0.0f);
    HeavyParts::Shot(d.sound, d.barrel.get());
    HeavyParts::Fire(d.projectile, aLauncher->transform()->position(), direction, GetMissileTarget(),
                     f22->gameObject());
}

KX_REGISTER_CLASS(HelicopterUserController);
KX_REGISTER_CLASS(HindUserController);
KX_REGISTER_CLASS(ApacheUserController);
KX_REGISTER_CLASS(F22UserController);

}  // namespace kx
