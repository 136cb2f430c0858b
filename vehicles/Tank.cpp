/*
 * Moves the tanks' hulls by forces and finds the model parts that the guns use. Each kind's
 * InitializeSpecific() binds its gun record and parts first, then calls SetUpChassis(), which
 * reads them and works out the wheels, the centre of mass and the ride height.
 * FixedUpdateSpecific() casts one ray per wheel, feeds the results to the HoverDrive formulas and
 * applies what they return to the rigid body. UpdateSpecific() derives the speed figures and the
 * track scrolling from that body's motion. The wheel lists run in parallel, one index per wheel,
 * so they must grow together.
 */
#include "vehicles/Tank.h"

#include <cmath>

#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "platform/Collider.h"
#include "platform/Log.h"
#include "platform/MeshShape.h"
#include "platform/Physics.h"
#include "platform/Time.h"
#include "vehicles/HeavyParts.h"
#include "vehicles/KindSettings.h"
#include "vehicles/VehicleBounds.h"

namespace kx {

namespace {

// Gives the track a private copy of the material, because UpdateSpecific() scrolls its offset and
// a shared one would move the tracks of other tanks too. Null when the track or its mesh shape is
// missing, which the scrolling code tests for.
MaterialRef OwnTrackMaterial(GameObject* track, const std::string& material) {
    if (!track) return nullptr;
    auto* mesh = track->GetComponent<MeshShape>();
    if (!mesh) return nullptr;
    const MaterialRef shared = Loader::LoadMaterial(material);
    MaterialRef own = Materials::Instance(shared ? *shared : Material{});
    mesh->materialOverride = own;
    return own;
}

}  // namespace

// Run it once per tank, since the wheel lists are appended to. Without a model the tank gets no
// wheels, so no ray can carry it.
void TankChassis::SetUpChassis(const std::string& leftTrack, const std::string& rightTrack,
                               const std::string& trackMaterial, const std::string& drivingSound) {
    TankData& g = gun();
    g.currentRof = g.rof;
    KindSettings::Bind("CarSettings", vehicleData.typeSetting, tankCarData);
    GameObject* root = gameObject();
    GameObject* model = vehicle.get();

    auto* body = root->GetComponent<Rigidbody>();
    if (!body) body = root->AddComponent<Rigidbody>();
    body->SetMass(float(vehicleData.mass));
    g.rigidBody = body;
    g.collider = model;
    boundsObject = g.turret;  // a driver who gets out stands on the turret

    g.drivingSound = HeavyParts::AddLoop(model, drivingSound);
    g.aimingSound = HeavyParts::AddLoop(g.turret.get(), "Weapons/Aim");

    if (model) {
        // Physics engines commonly accept a mesh collider on a moving body only as a convex hull.
        for (MeshCollider* c : model->GetComponentsInChildren<MeshCollider>(true)) c->convex = true;
        tankTrackLeft = GenericFunctionsScript::FindChildSimple(model, leftTrack);
        tankTrackRight = GenericFunctionsScript::FindChildSimple(model, rightTrack);
        trackLeft = OwnTrackMaterial(tankTrackLeft.get(), trackMaterial);
        trackRight = OwnTrackMaterial(tankTrackRight.get(), trackMaterial);

        const std::string& p = vehicleData.prefab;
        std::vector<GameObject*> wheels;
        if (GameObject* w = GenericFunctionsScript::FindChildSimple(model, p + "WheelLF"))
            wheels.push_back(w);
        if (GameObject* w = GenericFunctionsScript::FindChildSimple(model, p + "WheelRF"))
            wheels.push_back(w);
        // The search ends at the first missing left wheel, while a missing right one is just left
        // out. With numbers 1 and 2 complete, the tank has up to six wheels.
        for (int k = 1; k <= 4; ++k) {
            GameObject* l = GenericFunctionsScript::FindChildSimple(model, p + "WheelLB" + std::to_string(k));
            if (!l) break;
            wheels.push_back(l);
            if (GameObject* r =
                    GenericFunctionsScript::FindChildSimple(model, p + "WheelRB" + std::to_string(k)))
                wheels.push_back(r);
        }
        centerCom = Vec3(0.0f);
        for (GameObject* w : wheels) {
            const float radius = VehicleBounds::Extents(w).y;
            const Vec3 local = w->transform()->localPosition();
            wheelList.emplace_back(w);
            wheelRadiusList.push_back(radius);
            // The rest height is the wheel's radius, whatever height the model gives it.
            wheelLocalList.emplace_back(local.x, radius, local.z);
            centerCom += wheelLocalList.back();
        }
        if (!wheels.empty()) centerCom /= float(wheels.size());
        wheelOffsetList.assign(wheels.size(), 0.0f);
        wheelOnGroundArray.assign(wheels.size(), false);
        const float firstRadius = wheelRadiusList.empty() ? 0.0f : wheelRadiusList.front();
        // Only the wheels' mean z is used: x stays 0, so the centre of mass lies on the hull's
        // middle line even if the wheels found are uneven.
        com = Vec3(0.0f, firstRadius, centerCom.z);
        body->SetCenterOfMass(com);
        // The rays start one wheel radius above the root, so they must reach that much further.
        // With 0.08 m and a radius of 0.4 m the ray is 0.48 m long; on level ground it hits at
        // 0.4, and a strength of 80 gives 80 x 0.08 = 6.4 times the mass per wheel.
        tankCarData.hoverOffset += firstRadius;
        if (auto* collider = model->GetComponent<Collider>()) {
            PhysicsMaterial m;
            m.dynamicFriction = 0.5f;
            m.staticFriction = 0.1f;
            m.bounciness = 0.05f;
            collider->SetMaterial(m);
        }
    }
    // Negative because Drive() subtracts the forward speed from it: a maxSpeed of 20 gives -10,
    // and the reverse force fades to zero at -10 m/s. It needs the bound maxSpeed, so it must come
    // after Bind().
    tankCarData.maxSpeedInverse = -0.5f * tankCarData.maxSpeed;
}

void TankChassis::SettleOnGround() {
    // Set before the lift, so it is tried once, whatever the probe finds.
    settled_ = true;
    // Started inside the ground, the hull would be thrown out of it: onto its wheels first.
    const float radius = wheelRadiusList.empty() ? 0.0f : wheelRadiusList.front();
    // The radius added at set-up is taken off again, which leaves the record's own ray length,
    // 0.08 m by default.
    HeavyParts::LiftOntoGround(transform(), tankCarData.hoverOffset - radius, layerMask, kSettleProbe);
}

void TankChassis::FixedUpdateSpecific() {
    Rigidbody* body = rigidBody.get();
    if (!body || body->isKinematic) return;
    // Waits for the first step in which the body is not kinematic.
    if (!settled_) SettleOnGround();
    Transform* t = transform();
    const Vec3 velocity = body->velocity();
    const Vec3 w = body->angularVelocity();
    const float fwd = Math::Dot(velocity, t->forward());
    const VehicleInputController* seat = controller.get();
    // An empty seat gives a throttle of exactly zero, which is what switches on the drag in
    // Drive().
    const float v = seat ? seat->verAxis : 0.0f;
    const float h = seat ? seat->horAxis : 0.0f;

    bodyUpVector = t->up();
    bodyDownVector = -bodyUpVector;
    hovering = false;
    int touching = 0;
    for (size_t i = 0; i < wheelList.size(); ++i) {
        // The ray starts at the stored rest point, not at the drawn wheel, which is moved further
        // down and would otherwise feed back into the suspension.
        const Vec3 p = t->TransformPoint(wheelLocalList[i]);
        const float radius = wheelRadiusList[i];
        RaycastHit hit;
        Vec3 local = wheelLocalList[i];
        if (!Physics::Raycast(p, bodyDownVector, &hit, tankCarData.hoverOffset, layerMask)) {
            wheelOffsetList[i] = 0.0f;
            wheelOnGroundArray[i] = false;
            local.y -= tankCarData.hoverOffset - radius;  // hanging
        } else {
            wheelOffsetList[i] = hit.distance;
            const float push = HoverDrive::SuspensionForce(
                tankCarData, hit.distance, Math::Dot(body->GetPointVelocity(p), bodyDownVector));
            body->AddForceAtPosition(bodyUpVector * push, p);
            hovering = true;
            ++touching;
            // Another rigid body or an object on layer 1 still pushes the hull up and counts as
            // touching, but the drawn wheel then stays at its rest height.
            const bool solid = hit.rigidbody == nullptr && hit.gameObject() && hit.gameObject()->layer() != 1;
            wheelOnGroundArray[i] = solid;
            // With a radius of 0.4, a hit at 0.44 lowers the wheel by 0.04 and one at 0.35 raises
            // it by 0.05.
            if (solid) local.y -= hit.distance - radius;
        }
        if (GameObject* wheel = wheelList[i].get()) wheel->transform()->SetLocalPosition(local);
    }
    if (hovering) {
        // hovering proves that there is at least one wheel, so this cannot divide by zero. Three
        // of six wheels down halve throttle, steering and grip.
        const float g = float(touching) / float(wheelList.size());
        const HoverDrive::Step s = HoverDrive::Drive(tankCarData, fwd, Math::Dot(t->right(), velocity),
                                                     Math::Dot(w, bodyUpVector), w != Vec3(0.0f), g, v, h);
        body->AddRelativeForce(s.relativeForce);
        body->AddRelativeTorque(Vec3(0.0f, s.relativeYawTorque, 0.0f));
        // A turning hull at 4 m/s falls into both damping bands: 0.92 x 0.96 keeps about 88% of
        // the spin per step.
        if (s.angularVelocityScale != 1.0f) body->SetAngularVelocity(w * s.angularVelocityScale);
        upsideDownTimer = 0.0f;
    } else {
        const HoverDrive::Upset u = HoverDrive::Airborne(
            upsideDownTimer, fwd, Math::Dot(bodyUpVector, Math::Up), Time::fixedDeltaTime());
        upsideDownTimer = u.timer;
        if (u.reset) ResetTank();
    }
}

void TankChassis::UpdateSpecific() {
    if (HeavyParts::Paused()) return;
    Rigidbody* body = rigidBody.get();
    if (!body) return;
    tankCarData.currentSpeed = Math::Dot(body->velocity(), transform()->forward());
    tankCarData.currentSpeedPerc =
        tankCarData.maxSpeed != 0.0f ? tankCarData.currentSpeed / tankCarData.maxSpeed : 0.0f;
    const float a = body->angularVelocity().y;
    // Per frame, not scaled by the frame time.
    const float roll = tankCarData.currentSpeed * trackSpeedMultiplier;
    if (trackLeft) trackLeft->uvOffset.y -= roll;
    if (trackRight) trackRight->uvOffset.y -= roll;
    const VehicleInputController* seat = controller.get();
    // Only steering adds this part, so a hull spun by a knock does not make its tracks
    // counter-run. On the spot at 0.5 rad/s with a factor of 0.3, the left offset changes by -0.15
    // and the right by +0.15.
    if (seat && seat->horAxis != 0.0f) {
        // Turning, the tracks run against each other.
        if (trackLeft) trackLeft->uvOffset.y -= a * trackSpeedMultiplier2;
        if (trackRight) trackRight->uvOffset.y += a * trackSpeedMultiplier2;
    }
}

void TankChassis::ExitVehicleSpecific() {
    // Nobody drives or turns the turret any more: the loops go quiet.
    HeavyParts::SetLoop(gun().drivingSound.get(), false);
    HeavyParts::SetLoop(gun().aimingSound.get(), false);
}

void TankChassis::ResetTank() {
    Log::Info("Not working yet!");
    if (Rigidbody* body = rigidBody.get()) {
        body->SetVelocity(Vec3(0.0f));
        body->SetAngularVelocity(Vec3(0.0f));
    }
}

void Tank::InitializeSpecific() {
    KindSettings::Bind("TankSettings", vehicleData.typeSetting, tankData);
    GameObject* root = gameObject();
    const std::string& p = vehicleData.prefab;
    tankData.turret = HeavyParts::Part(root, p + "/" + p + "Turret");
    tankData.barrel = HeavyParts::Part(root, p + "/" + p + "Turret/" + p + "TurretBarrel");
    GameObject* mouth =
        HeavyParts::Part(root, p + "/" + p + "Turret/" + p + "TurretBarrel/" + p + "MuzzleFlash");
    tankData.muzzleFlash1 = HeavyParts::AttachEffect(mouth, tankData.muzzleFlash);
    // Without an effect the bare muzzle object takes its place, because the pilot reads the shot's
    // position from it and would not fire without one.
    if (!tankData.muzzleFlash1) tankData.muzzleFlash1 = mouth;
    SetUpChassis(p + "LeftTrack", p + "RightTrack", "Vehicles/TankTrack_Material", "Vehicles/TankDriving");
}

void MammothTank::InitializeSpecific() {
    MammothTankData& d = mammothTankData;
    KindSettings::Bind("TankSettings", vehicleData.typeSetting, d);
    // SetUpChassis() starts only the first gun's countdown, so the second one gets its full reload
    // here.
    d.currentRof2 = d.rof2;
    GameObject* root = gameObject();
    const std::string& p = vehicleData.prefab;
    const std::string turret = p + "/" + p + "Turret";
    d.turret = HeavyParts::Part(root, turret);
    d.barrel = HeavyParts::Part(root, turret + "/" + p + "Barrels");
    // The launchers sit beside the barrels under the turret, so they can be pitched separately.
    d.launcher = HeavyParts::Part(root, turret + "/" + p + "Launchers");
    auto flash = [&](const std::string& path, const std::string& effect) -> GameObject* {
        GameObject* mouth = HeavyParts::Part(root, path);
        GameObject* made = HeavyParts::AttachEffect(mouth, effect);
        return made ? made : mouth;
    };
    d.muzzleFlash1 = flash(turret + "/" + p + "Barrels/" + p + "MuzzleFlash1", d.muzzleFlash);
    d.muzzleFlash2 = flash(turret + "/" + p + "Barrels/" + p + "MuzzleFlash2", d.muzzleFlash);
    d.muzzleFlash3 = flash(turret + "/" + p + "Launchers/" + p + "MuzzleFlash3", d.muzzleFlashImage2);
    d.muzzleFlash4 = flash(turret + "/" + p + "Launchers/" + p + "MuzzleFlash4", d.muzzleFlashImage2);
    SetUpChassis(p + "TrackLeft", p + "TrackRight", "Vehicles/MammothTankTrack_Material",
                 "Vehicles/TankLoop");
}

KX_REGISTER_CLASS(Tank);
KX_REGISTER_CLASS(MammothTank);

}  // namespace kx
