/*
 * Sets up the flying vehicles and carries them through boarding, flight and exit. Set-up binds a
 * settings record, puts a rigid body on the root and finds the model's parts by paths built from
 * the prefab name; the later methods work through those stored references. TakeControls and
 * ExitVehicleSpecific are a pair, the first removing gravity and free rotation and the second
 * restoring them. The helicopter applies its own flight forces from its controller's input, while
 * the Apache only spins its rotors here and the F22 offers its controllers thrust effects and a
 * climb target.
 */
#include "vehicles/Aircraft.h"

#include "platform/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "vehicles/HeavyParts.h"
#include "vehicles/KindSettings.h"

namespace kx {

namespace {

constexpr float kUserRotorSpeed = 1200.0f;  // degrees per second of a manned helicopter's rotor
constexpr uint32_t kGroundMask = 8193;      // ground and buildings

Rigidbody* SetUpBody(Vehicle& v) {
    GameObject* root = v.gameObject();
    auto* body = root->GetComponent<Rigidbody>();
    // A body already on the root is reused, so set-up does not add a second one.
    if (!body) body = root->AddComponent<Rigidbody>();
    body->SetMass(float(v.vehicleData.mass));
    body->interpolation = RigidbodyInterpolation::Interpolate;
    // Concave mesh colliders are generally unusable on a moving rigid body, so those under the
    // model are made convex.
    if (GameObject* model = v.vehicle.get())
        for (MeshCollider* c : model->GetComponentsInChildren<MeshCollider>(true)) c->convex = true;
    return body;
}

// Returns the effect attached at the mouth, or the bare mouth when no effect was made, so that
// shots still have a place and a direction to start from.
GameObject* Flash(GameObject* root, const std::string& path, const std::string& effect) {
    GameObject* mouth = HeavyParts::Part(root, path);
    GameObject* made = HeavyParts::AttachEffect(mouth, effect);
    return made ? made : mouth;
}

void Spin(GameObject* rotor, const Vec3& axis, float degrees) {
    if (rotor) rotor->transform()->Rotate(axis, degrees);
}

}  // namespace

void AircraftBase::TakeControls() {
    if (Rigidbody* body = rigidBody.get()) {
        // The craft is levelled before its rotations are frozen, otherwise it would keep the tilt
        // it was parked with. Euler (10, 90, 5) becomes (0, 90, 0): only the heading survives.
        const float yaw = transform()->eulerAngles().y;
        transform()->SetRotation(Math::Euler(0.0f, yaw, 0.0f));
        body->SetUseGravity(false);
        body->SetConstraints(kFreezeRotation);
    }
    HeavyParts::SetLoop(engineSound(), true);
}

void AircraftBase::FixedUpdateSpecific() {
    if (settled_) return;
    // Set before the body is looked at, so this is tried once only. A craft already under a pilot
    // at its first physics step has gravity off, is not lifted, and is not lifted later either.
    settled_ = true;
    // Parked where its wheels or skids would be in the ground: stood on it instead.
    if (Rigidbody* body = rigidBody.get(); body && !body->isKinematic && body->useGravity)
        HeavyParts::LiftOntoGround(transform(), 0.02f, kGroundMask);
}

void AircraftBase::ExitVehicleSpecific() {
    if (Rigidbody* body = rigidBody.get()) {
        body->SetConstraints(kFreezeNone);
        body->SetUseGravity(true);
    }
    HeavyParts::SetLoop(engineSound(), false);
}

// ---- helicopter ----

void Helicopter::InitializeSpecific() {
    HelicopterData& d = helicopterData;
    // The record must be bound first: the fire interval and the effect names read below come from
    // it.
    KindSettings::Bind("HelicopterSettings", vehicleData.typeSetting, d);
    d.currentRof = d.rof;
    d.rigidBody = SetUpBody(*this);
    GameObject* root = gameObject();
    // With a prefab named "X" the guns are at "X/XGuns" and the first flash at
    // "X/XGuns/XMuzzleFlash1". Renaming a model part without its prefab breaks these lookups.
    const std::string& p = vehicleData.prefab;
    d.body = HeavyParts::Part(root, p);
    d.barrel = HeavyParts::Part(root, p + "/" + p + "Guns");
    d.mainRotor = HeavyParts::Part(root, p + "/" + p + "MainRotor");
    d.tailRotor = HeavyParts::Part(root, p + "/" + p + "TailRotor");
    d.muzzleFlash1 = Flash(root, p + "/" + p + "Guns/" + p + "MuzzleFlash1", d.muzzleFlash);
    d.muzzleFlash2 = Flash(root, p + "/" + p + "Guns/" + p + "MuzzleFlash2", d.muzzleFlash);
    d.rotorSound = HeavyParts::AddLoop(d.body.get(), "Vehicles/HelicopterLoop");
}

void Helicopter::UpdateSpecific() {
    HelicopterData& d = helicopterData;
    const float dt = HeavyParts::DeltaTime();
    // At 1200 degrees per second a 0.02 s frame turns the main rotor 24 degrees and the tail rotor
    // 48.
    Spin(d.mainRotor.get(), Math::Up, d.rotorSpeed * dt);
    Spin(d.tailRotor.get(), Math::Right, 2.0f * d.rotorSpeed * dt);
    Rigidbody* body = rigidBody.get();
    if (!body) return;
    const VehicleInputController* seat = controller.get();
    // Velocity in the craft's own axes, to match the relative force added below.
    const Vec3 lv = transform()->InverseTransformDirection(body->velocity());
    // Without a controller no flight force is added, but the model's tilt is still updated from
    // the velocity.
    if (seat)
        body->AddRelativeForce(FlightModel::HelicopterForce(flight, lv, seat->horAxis, seat->verAxis,
                                                            seat->up, seat->down, body->mass));
    // The tilt goes on the model, not the root, so the root stays level and keeps its heading. The
    // model's present yaw is passed in.
    if (GameObject* model = d.body.get())
        model->transform()->SetLocalEulerAngles(
            FlightModel::HelicopterTilt(flight, lv, model->transform()->localEulerAngles().y));
    if (seat && seat->type != "Empty") {
        // The pitch is 0.6 at a standstill and rises with speed up to 1: with a maxSpeed of 50 it
        // gets there at 20, since 20 / 50 + 0.6 = 1.
        if (AudioSource* rotor = d.rotorSound.get())
            rotor->pitch = std::min(1.0f, Math::Length(lv) / flight.maxSpeed + 0.6f);
        if (seat->type == "User") d.rotorSpeed = kUserRotorSpeed;
    }
}

void Helicopter::EnterVehicleSpecific() {
    // Clears any tilt the model was left with, so a new pilot starts level.
    if (GameObject* model = helicopterData.body.get()) model->transform()->SetLocalRotation(Math::Identity);
}

void Helicopter::Aim(const Vec3& aTargetPosition) {
    HelicopterData& d = helicopterData;
    // The flashes must be turned before the mount, because the mount's pitch is read from the
    // first flash.
    if (GameObject* f = d.muzzleFlash1.get()) f->transform()->LookAt(aTargetPosition);
    if (GameObject* f = d.muzzleFlash2.get()) f->transform()->LookAt(aTargetPosition);
    if (GameObject* barrel = d.barrel.get(); barrel && d.muzzleFlash1)
        barrel->transform()->SetLocalEulerAngles(
            Vec3(d.muzzleFlash1->transform()->eulerAngles().x, 0.0f, 0.0f));
}

void Helicopter::Fire(GameObject* aMuzzleFlash) {
    HelicopterData& d = helicopterData;
    // The flash gives the projectile its start and direction, so without one there is neither shot
    // nor sound.
    if (!aMuzzleFlash) return;
    HeavyParts::Shot(d.sound, d.barrel.get());
    HeavyParts::Fire(d.projectile, aMuzzleFlash->transform()->position(),
                     aMuzzleFlash->transform()->forward());
    HeavyParts::PlayEffect(aMuzzleFlash);
}

// ---- Apache ----

void Apache::InitializeSpecific() {
    ApacheData& d = apacheData;
    KindSettings::Bind("HelicopterSettings", vehicleData.typeSetting, d);
    d.currentRof = d.rof;
    d.rigidBody = SetUpBody(*this);
    GameObject* root = gameObject();
    const std::string& p = vehicleData.prefab;
    d.body = HeavyParts::Part(root, p);
    d.gun = HeavyParts::Part(root, p + "/" + p + "Gun");
    d.rocketLauncher = HeavyParts::Part(root, p + "/" + p + "MissilePods");
    d.mainRotor = HeavyParts::Part(root, p + "/" + p + "MainRotor");
    d.tailRotor = HeavyParts::Part(root, p + "/" + p + "TailRotor");
    d.muzzleFlash5 = Flash(root, p + "/" + p + "Gun/" + p + "MuzzleFlash5", d.muzzleFlash);
    // The pods are numbered from 1 in the model and from 0 in the arrays, so index 0 is
    // MuzzleFlash1.
    Ref<GameObject>* pods[] = {&d.muzzleFlash1, &d.muzzleFlash2, &d.muzzleFlash3, &d.muzzleFlash4};
    for (int i = 0; i < 4; ++i) {
        *pods[i] = Flash(root, p + "/" + p + "MissilePods/" + p + "MuzzleFlash" + std::to_string(i + 1),
                         d.muzzleFlashImage2);
        // The same pod is stored twice, by name and by index, so that a counter can choose it.
        // Both must be kept in step.
        d.launchers[i] = *pods[i];
    }
    d.rotorSound = HeavyParts::AddLoop(d.body.get(), "Vehicles/HeavyHelicopterLoop");
}

void Apache::UpdateSpecific() {
    // Degrees per frame: the flight itself sits in the controllers.
    Spin(apacheData.mainRotor.get(), Math::Up, apacheData.rotorSpeed);
    Spin(apacheData.tailRotor.get(), Math::Right, 2.0f * apacheData.rotorSpeed);
}

void Apache::EnterVehicleSpecific() {
    if (GameObject* model = apacheData.body.get()) model->transform()->SetLocalRotation(Math::Identity);
}

// ---- F22 ----

void F22::InitializeSpecific() {
    F22Data& d = f22Data;
    KindSettings::Bind("PlaneSettings", vehicleData.typeSetting, d);
    d.currentRof = d.rof;
    // Both timers start at a full interval.
    d.currentRof2 = d.rof2;
    Rigidbody* body = SetUpBody(*this);
    // With no drag the jet does not slow down by itself; its speed is left to the forces put on
    // it. ExitVehicleSpecific brings drag back.
    body->SetDrag(0.0f);
    body->SetAngularDrag(0.0f);
    d.rigidBody = body;
    GameObject* root = gameObject();
    const std::string& p = vehicleData.prefab;
    d.turret = HeavyParts::Part(root, p);
    d.barrel = HeavyParts::Part(root, p + "/" + p + "Missiles");
    Ref<GameObject>* rails[] = {&d.muzzleFlash1, &d.muzzleFlash2, &d.muzzleFlash3, &d.muzzleFlash4};
    for (int i = 0; i < 4; ++i)
        *rails[i] =
            Flash(root, p + "/" + p + "Missiles/" + p + "MuzzleFlash" + std::to_string(i + 1), d.muzzleFlash);
    d.flyingSound = HeavyParts::AddLoop(d.turret.get(), "Vehicles/F22Loop");
    if (GameObject* model = d.turret.get()) {
        const float side[] = {0.5f, -0.5f};
        for (int i = 0; i < 2; ++i) {
            GameObject* trail = HeavyParts::AttachEffect(model, "F22Trail");
            // A trail that could not be made leaves its reference empty, and the thrust methods
            // skip it.
            if (!trail) continue;
            // One trail on each side, half a metre from the centre line and 6 m behind the model's
            // origin.
            trail->transform()->SetLocalPositionAndRotation(Vec3(side[i], 1.0f, -6.0f),
                                                            Math::Euler(0.0f, 90.0f, 0.0f));
            (i == 0 ? d.F22Trail1 : d.F22Trail2) = trail;
        }
    }
    // This has to follow the trails' creation, since it switches off the emission of the trails
    // stored in the record.
    DeactivateRearThrust();
    SetLiftOffTarget();
}

void F22::SetLiftOffTarget() {
    // From the origin, facing along z with a baseHeight of 200, the target is (0, 200, 300). It is
    // fixed when computed and does not follow the jet.
    f22Data.liftOffTarget =
        transform()->position() + transform()->forward() * 300.0f + Vec3(0.0f, f22Data.baseHeight, 0.0f);
}

void F22::ExitVehicleSpecific() {
    // The base must still run, because it restores gravity and the rotations and stops the engine
    // sound.
    AircraftBase::ExitVehicleSpecific();
    if (Rigidbody* body = rigidBody.get()) {
        // Drag makes an abandoned jet lose speed instead of gliding on.
        body->SetDrag(0.5f);
        body->SetAngularDrag(0.5f);
    }
    DeactivateRearThrust();
}

// Switches the emission of both particle parts under each trail. The flag is set even if no trail
// exists, so rearThrust() tells the state asked for, not what can be seen.
void F22::ActivateRearThrust() {
    rearThrust_ = true;
    for (GameObject* trail : {f22Data.F22Trail1.get(), f22Data.F22Trail2.get()}) {
        if (!trail) continue;
        for (const char* part : {"MuzzleFlashRear", "Trail"})
            if (Transform* t = trail->transform()->Find(part))
                if (auto* p = t->gameObject()->GetComponent<ParticleSystem>()) p->emissionEnabled = true;
    }
}

// The trail objects stay in place and only their emission stops, so ActivateRearThrust can start
// them again.
void F22::DeactivateRearThrust() {
    rearThrust_ = false;
    for (GameObject* trail : {f22Data.F22Trail1.get(), f22Data.F22Trail2.get()}) {
        if (!trail) continue;
        for (const char* part : {"MuzzleFlashRear", "Trail"})
            if (Transform* t = trail->transform()->Find(part))
                if (auto* p = t->gameObject()->GetComponent<ParticleSystem>()) p->emissionEnabled = false;
    }
}

// AircraftBase is not registered: its engineSound is pure virtual, so it cannot be created by
// itself.
KX_REGISTER_CLASS(Helicopter);
KX_REGISTER_CLASS(Hind);
KX_REGISTER_CLASS(Apache);
KX_REGISTER_CLASS(F22);

}  // namespace kx
