/*
 * Runs a machine from its placement to the blow that finishes it. Initialize copies the record,
 * finds the model child, lets the kind set itself up and installs a seat; Update then switches
 * that seat on or off and calls the kind's hook. Entering and leaving both swap the seat through
 * AddController, and vehicleInUseData carries the driver and the earlier camera setting from one
 * to the other. Damage lowers the health in vehicleData, which first brings the smoke and at zero
 * leads to Kill; a burning vehicle is worn down through the same path.
 */
#include "vehicles/Vehicle.h"

#include <algorithm>

#include "characters/CharacterMotor.h"
#include "core/Data.h"
#include "core/GameLayers.h"
#include "core/GenericFunctionsScript.h"
#include "core/SceneHelpers.h"
#include "core/Scripts.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Time.h"
#include "presentation/CameraData.h"
#include "presentation/CameraManager.h"
#include "vehicles/VehicleBounds.h"
#include "vehicles/VehicleDamageEffect.h"
#include "vehicles/VehicleManager.h"

namespace kx {

namespace {

bool Paused() {
    const Data* data = Scripts::data();
    return data && data->pause;
}

}  // namespace

void Vehicle::Initialize(const VehicleData& aData, VEHICLE_CONTROLLER aController,
                         const SpawnData& aSpawnData) {
    const VehicleManager* manager = Scripts::vehicleManager();
    GameObjectHelper::SetLayerRecursively(gameObject(),
                                          manager ? manager->vehicleLayer : GameLayers::Vehicles);
    vehicleData = aData;
    vehicleInUseData = VehicleInUseData{};
    createdController = aController;
    vehicle = GenericFunctionsScript::FindChildSimple(gameObject(), vehicleData.prefab);
    boundsObject = vehicle;
    spawner = GenericFunctionsScript::FindChild(gameObject(), "Spawners");
    spawnData = aSpawnData;
    InitializeSpecific();
    // Looked up after InitializeSpecific, so a body the kind adds in that hook is found too.
    rigidBody = gameObject()->GetComponent<Rigidbody>();
    AddController(aController);
    // Must come before the ray below, which starts from this position.
    transform()->SetPositionAndRotation(aSpawnData.position, aSpawnData.rotation);
    if (!vehicleData.dynamic) {
        // Ride on what stands below (a turret on a roof): the nearest thing down there that is no
        // part of itself, which would make it its own ancestor.
        std::vector<RaycastHit> hits =
            Physics::RaycastAll(transform()->position() + Vec3(0.0f, 0.025f, 0.0f), Math::Down, 100.0f);
        // The loop takes the first hit that qualifies, so the nearest has to come first. The ray
        // starts 2.5 cm up so that a surface level with the origin still lies in its path.
        std::sort(hits.begin(), hits.end(),
                  [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
        for (const RaycastHit& hit : hits)
            if (GameObject* below = hit.gameObject(); below && !below->transform()->IsChildOf(transform())) {
                transform()->SetParent(below->transform(), true);
                break;
            }
    }
}

// A "MissileTurret" prefab with the AI kind gives "MissileTurretAIController"; a vehicle of type
// Car gives "CarUserController" for the User kind whatever its prefab is.
std::string Vehicle::ControllerClass(VEHICLE_CONTROLLER aController) const {
    const std::string kind(EnumItemName(EnumNames<VEHICLE_CONTROLLER>::items, int(aController)));
    const std::string prefix =
        vehicleData.type == VEHICLE_TYPES::Car ? std::string("Car") : vehicleData.prefab;
    return prefix + kind + "Controller";
}

void Vehicle::AddController(VEHICLE_CONTROLLER aController) {
    const std::string kind(EnumItemName(EnumNames<VEHICLE_CONTROLLER>::items, int(aController)));
    if (VehicleInputController* old = controller.get()) {
        // Asking for the kind already seated keeps the component with its state and leaves
        // allowInput as it is.
        if (old->type == kind) return;
        old->Destroy();
        controller = nullptr;
    }
    std::string cls = ControllerClass(aController);
    bool exists = false;
    if (aController != VEHICLE_CONTROLLER::Empty)
        if (const ClassInfo* info = ClassRegistry::Find(cls)) {
            // A registered name may belong to some other sort of component, so a throwaway
            // instance is made to test the cast before anything is added to the object.
            const std::unique_ptr<Reflected> probe = info->create();
            exists = dynamic_cast<VehicleInputController*>(probe.get()) != nullptr;
        }
    if (!exists) cls = "EmptyVehicleController";
    auto* made = dynamic_cast<VehicleInputController*>(gameObject()->AddComponent(cls));
    controller = made;
    // Records what was installed, not what was asked for. If AI has no class the type is "Empty":
    // a later request for Empty returns early, while one for AI tries again.
    made->type = exists ? kind : std::string("Empty");
    made->Initialize();
    allowInput = true;
}

bool Vehicle::EnterVehicle(VEHICLE_CONTROLLER aController, GameObject* aDriver) {
    vehicleInUseData.inUse = true;
    vehicleInUseData.driver = aDriver;
    if (aDriver) aDriver->SetActive(false);
    CameraManager* cameras = Scripts::cameras();
    // Read before UpdateSettings replaces it. An empty string tells ExitVehicle that there is
    // nothing to restore.
    vehicleInUseData.previousCameraSetting =
        cameras && cameras->activeCameraData ? cameras->activeCameraData->settings : std::string();
    // Seated before the hook runs, so EnterVehicleSpecific already finds the new controller.
    AddController(aController);
    EnterVehicleSpecific();
    if (cameras) {
        // The set's targetName is the vehicle itself (its object is targetName + "_Prefab") or the
        // child the camera follows (a tank's turret).
        std::string targetName = "None";
        if (const Data* data = Scripts::data(); data && data->Shared)
            if (const DicEntry* sets = data->Shared->find("Cameras");
                sets && sets->type() == DicEntry::EntryType::DICT)
                if (const DicEntry* set = sets->d().find(vehicleData.cameraSetting);
                    set && set->type() == DicEntry::EntryType::DICT)
                    if (const DicEntry* t = set->d().find("targetName");
                        t && t->type() == DicEntry::EntryType::STRING)
                        targetName = t->s();
        // The root is the fallback. An object named "Tank_Prefab" with targetName "Tank" is
        // followed itself; with "Turret" its child of that name is, or the root if there is none.
        Transform* target = transform();
        if (gameObject()->name() != targetName + "_Prefab")
            if (GameObject* child = GenericFunctionsScript::FindChild(gameObject(), targetName))
                target = child->transform();
        cameras->UpdateSettings(vehicleData.cameraSetting, target);
    }
    return true;
}

void Vehicle::ExitVehicle() {
    vehicleInUseData.inUse = false;
    exitFrame = Time::frameCount();
    if (GameObject* driver = vehicleInUseData.driver.get()) {
        GameObject* model = boundsObject.get() ? boundsObject.get() : gameObject();
        Vec3 lo, hi;
        // A model without meshes counts as flat, which puts the driver 0.1 m above its origin.
        // With a box from y = 1 to y = 3 and the origin at y = 1, he is placed at 1 + 2 + 0.1 =
        // 3.1.
        const float height = VehicleBounds::Of(model, lo, hi) ? hi.y - lo.y : 0.0f;
        const Vec3 roof = model->transform()->position() + Vec3(0.0f, height + 0.1f, 0.0f);
        // Pitch and roll are dropped so that he stands upright even when the vehicle lies tilted.
        const float yaw = model->transform()->eulerAngles().y;
        driver->transform()->SetPositionAndRotation(roof, Math::Euler(Vec3(0.0f, yaw, 0.0f)));
        driver->SetActive(true);
        // He appears just above the roof, so the motor must not go on believing that he stands on
        // something.
        if (CharacterMotor* motor = driver->GetComponent<CharacterMotor>()) motor->grounded = false;
    }
    vehicleInUseData.driver = nullptr;
    AddController(VEHICLE_CONTROLLER::Empty);
    if (CameraManager* cameras = Scripts::cameras();
        cameras && !vehicleInUseData.previousCameraSetting.empty())
        cameras->UpdateSettings(vehicleInUseData.previousCameraSetting);
    vehicleInUseData.previousCameraSetting.clear();
    ExitVehicleSpecific();
}

void Vehicle::Update() {
    const bool paused = Paused();
    if (VehicleInputController* seat = controller.get()) {
        // Worked out before the early return below, since a pause or a deactivation has to reach
        // the seat as well.
        const bool on = vehicleActive && allowInput && !paused;
        if (seat->enabled() != on) seat->SetEnabled(on);
    }
    if (paused || !vehicleActive) return;
    // Without health the kind's own update stops, but a driven vehicle that falls out of the world
    // is still brought back. An undriven one stays where it fell.
    if (vehicleData.health > 0.0f) UpdateSpecific();
    if (vehicleInUseData.inUse && transform()->position().y <= kFallOutHeight) Relocate();
}

void Vehicle::FixedUpdate() {
    // Taken before the hook, so FixedUpdateSpecific sees this step's velocity.
    if (Rigidbody* body = rigidBody.get()) speed = body->velocity();
    FixedUpdateSpecific();
}

void Vehicle::Relocate() {
    transform()->SetPositionAndRotation(spawnData.position, spawnData.rotation);
    // The speed of the fall would otherwise carry on from the spawn point. A kinematic body isn't
    // moved by its velocity and is left alone.
    if (Rigidbody* body = rigidBody.get(); body && !body->isKinematic) {
        body->SetVelocity(Vec3(0.0f));
        body->SetAngularVelocity(Vec3(0.0f));
    }
    // The interface's white flash goes here once it exists (docs/seams.md).
}

void Vehicle::Damage(ProjectileData& aProjectileData, const HitData& aHitData) {
    if (vehicleData.destroyed) return;
    // A hit of 20 costs an empty vehicle 20 health and a driven one 2.
    vehicleData.health -= aProjectileData.damage * (vehicleInUseData.inUse ? kDrivenDamageShare : 1.0f);
    // The reference is set by the effect's Initialize, which keeps later hits from adding a second
    // one. A blow from 50 down to -10 passes both this check and the next.
    if (vehicleData.health <= kSmokeHealth && !vehicleData.vehicleDamageEffect) AddDamageEffect();
    if (vehicleData.health <= 0.0f) Kill(aProjectileData, aHitData);
}

void Vehicle::AddDamageEffect() {
    auto* effect = gameObject()->AddComponent<VehicleDamageEffect>();
    effect->Initialize(this);
}

// For a kill with no shot behind it: default records take the place of the projectile and the hit.
void Vehicle::Kill() {
    ProjectileData data;
    HitData hit;
    Kill(data, hit);
}

KX_REGISTER_CLASS(Vehicle);

}  // namespace kx
