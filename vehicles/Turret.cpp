/*
 * Sets up both kinds of emplacement from their settings entry and the model's parts, and silences
 * the aiming loop on exit. The settings must be bound first, since the shot timer and the name of
 * the flash effect are taken from them.
 */
#include "vehicles/Turret.h"

#include "platform/Collider.h"
#include "vehicles/HeavyParts.h"
#include "vehicles/KindSettings.h"

namespace kx {

void TurretBase::SetUp(const std::string& guns) {
    TurretData& d = gun();
    KindSettings::Bind("TurretSettings", vehicleData.typeSetting, d);
    d.currentRof = d.rof;
    GameObject* root = gameObject();
    const std::string& p = vehicleData.prefab;
    const std::string turret = p + "/" + p + "Turret";
    d.turret = HeavyParts::Part(root, turret);
    d.barrel = HeavyParts::Part(root, turret + "/" + p + guns);
    // With prefab "X" and guns "Guns" the first mouth is "X/XTurret/XGuns/XMuzzleFlash1". If no
    // effect comes back for it, the bare mouth stands in, so shots still have a place to leave
    // from.
    for (int i = 1; i <= 2; ++i) {
        GameObject* mouth =
            HeavyParts::Part(root, turret + "/" + p + guns + "/" + p + "MuzzleFlash" + std::to_string(i));
        GameObject* flash = HeavyParts::AttachEffect(mouth, d.muzzleFlash);
        (i == 1 ? d.muzzleFlash1 : d.muzzleFlash2) = flash ? flash : mouth;
    }
    auto* body = root->GetComponent<Rigidbody>();
    if (!body) body = root->AddComponent<Rigidbody>();
    body->SetMass(float(vehicleData.mass));
    body->SetConstraints(kFreezeAll);
    d.rigidBody = body;
    if (GameObject* model = vehicle.get())
        for (MeshCollider* c : model->GetComponentsInChildren<MeshCollider>(true)) c->convex = true;
    d.aimingSound = HeavyParts::AddLoop(d.turret.get(), "Weapons/Aim");
}

void TurretBase::ExitVehicleSpecific() {
    HeavyParts::SetLoop(gun().aimingSound.get(), false);
}

KX_REGISTER_CLASS(Turret);
KX_REGISTER_CLASS(MissileTurret);

}  // namespace kx
