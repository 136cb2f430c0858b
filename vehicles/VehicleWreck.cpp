// The end of a vehicle and its crashes: the wreck that breaks into flying parts, and the damage a
// contact deals to both sides.
#include "characters/Character.h"
#include "combat/AreaDamageManager.h"
#include "combat/Destructible.h"
#include "combat/DestructibleManager.h"
#include "combat/ExplosionManager.h"
#include "combat/ImpactManager.h"
#include "core/GameLayers.h"
#include "core/GenericFunctionsScript.h"
#include "core/SceneHelpers.h"
#include "core/Scripts.h"
#include "missions/MissionManager.h"
#include "missions/PickUpManager.h"
#include "missions/SpawnerManager.h"
#include "platform/Collider.h"
#include "platform/MeshShape.h"
#include "platform/PhysicsEvents.h"
#include "platform/Random.h"
#include "platform/audio/AudioSource.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleDamageEffect.h"
#include "vehicles/VehicleManager.h"

namespace kx {

namespace {

constexpr const char* kDebrisMaterial = "Effects/Debris_Material";
constexpr const char* kObjectPhysics = "ObjectPhysics_Material";

void PaintDebris(GameObject* anObject) {
    for (MeshShape* mesh : anObject->GetComponentsInChildren<MeshShape>(true)) {
        mesh->material = kDebrisMaterial;
        mesh->materialOverride = {};
    }
}

Collider* EnsureCollider(GameObject* anObject) {
    Collider* c = anObject->GetComponent<Collider>();
    if (!c) {
        auto* box = anObject->AddComponent<BoxCollider>();
        if (const MeshShape* mesh = anObject->GetComponent<MeshShape>()) box->SetSize(mesh->size);
        c = box;
    }
    c->SetPhysicMaterial(kObjectPhysics);
    return c;
}

// Cubic metres of a part's box collider (its mesh's box for other colliders), scale included.
float Volume(const GameObject* aPart, const Collider* aCollider) {
    Vec3 size(1.0f);
    if (const auto* box = dynamic_cast<const BoxCollider*>(aCollider))
        size = box->size;
    else if (const MeshShape* mesh = aPart->GetComponent<MeshShape>())
        size = mesh->size;
    size *= aPart->transform()->lossyScale();
    return std::abs(size.x * size.y * size.z);
}

GameObject* DebrisHolder() {
    const DestructibleManager* destructibles = Scripts::destructibles();
    return destructibles ? destructibles->debrisHolder.get() : nullptr;
}

}  // namespace

void Vehicle::Kill(ProjectileData& aProjectileData, const HitData& aHitData) {
    if (vehicleData.destroyed) return;
    if (vehicleInUseData.inUse) ExitVehicle();
    AddController(VEHICLE_CONTROLLER::Empty);
    vehicleData.destroyed = true;
    for (AudioSource* source : gameObject()->GetComponentsInChildren<AudioSource>(true)) source->Stop();
    if (VehicleDamageEffect* effect = vehicleData.vehicleDamageEffect.get()) effect->Destroy();
    pickUpReach_ = 0.0f;
    if (GameObject* model = vehicle.get())
        if (const Collider* collider = model->GetComponent<Collider>()) {
            Vec3 lo, hi;
            collider->Bounds(lo, hi);
            pickUpReach_ = glm::length((hi - lo) * 0.5f);
        }
    const Vec3 here = transform()->position();
    BreakApart(aProjectileData);
    if (ExplosionManager* explosions = Scripts::explosions(); explosions && !vehicleData.explosion.empty())
        explosions->AddExplosion(vehicleData.explosion, here);
    if (AreaDamageManager* area = Scripts::areaDamage()) area->AddAreaDamage("Small", here);
    if (SpawnerManager* spawners = Scripts::spawners()) {
        if (GameObject* carried = spawner.get()) spawners->DestroySpawners(carried, true);
        spawners->AddSpawners(here, vehicleData.spawners);
    }
    // The drops scatter as far as the hull reached.
    if (PickUpManager* pickUps = Scripts::pickUps())
        pickUps->AddPickUps(here, vehicleData.pickUps, pickUpReach_);
    if (VehicleManager* manager = Scripts::vehicleManager())
        manager->RemoveVehicle(gameObject());
    else
        kx::Destroy(gameObject());
    if (MissionManager* missions = Scripts::missions())
        missions->ProcessTarget(vehicleData.prefab, vehicleData.score);
    KillSpecific(aProjectileData, aHitData);
}

void Vehicle::BreakApart(ProjectileData& aProjectileData) {
    GameObject* model = vehicle.get();
    if (!model) return;
    GameObject* debris = DebrisHolder();
    Transform* holder = debris ? debris->transform() : nullptr;
    PaintDebris(model);
    const Vec3 centre = model->transform()->position();
    const std::vector<Transform*> parts = model->transform()->children();
    for (Transform* t : parts) {
        GameObject* part = t->gameObject();
        t->SetParent(holder, true);
        Rigidbody* body = part->GetComponent<Rigidbody>();
        if (!body) body = part->AddComponent<Rigidbody>();
        // Each part lands and rolls on its own box, as the hull does.
        const Collider* collider = EnsureCollider(part);
        body->SetKinematic(false);
        body->SetUseGravity(true);
        // The mass from the part's own box, worked out here: the body's shapes are re-read only at
        // the next step, so asking physics for a density now would weigh what it held before.
        body->SetMass(std::max(1.0f, kDebrisDensity * Volume(part, collider)));
        body->SetDrag(kDebrisDrag);
        body->SetAngularDrag(kDebrisAngularDrag);
        Vec3 away = t->position() - centre;
        away = glm::length(away) > 1e-6f ? glm::normalize(away) : Math::Up;
        ImpactManager::ImpactForce(*body, away, aProjectileData.strength);
        kx::Destroy(part, kDebrisLife + Random::Value());
    }
    // The hull goes on as the wreck. It leaves the root first, which goes with the registry entry,
    // so only lifeTime decides how long it stays.
    const float mass = rigidBody ? rigidBody->mass : float(std::max(1, vehicleData.mass));
    const Vec3 velocity = rigidBody && !rigidBody->isKinematic ? rigidBody->velocity() : Vec3(0.0f);
    model->transform()->SetParent(holder, true);
    Rigidbody* body = model->GetComponent<Rigidbody>();
    if (!body) body = model->AddComponent<Rigidbody>();
    EnsureCollider(model);
    body->SetKinematic(false);
    body->SetMass(mass);
    body->SetUseGravity(true);
    body->SetVelocity(velocity);
    ImpactManager::ImpactForce(*body, Math::Up, aProjectileData.strength);
    if (vehicleData.lifeTime > 0.0f) kx::Destroy(model, vehicleData.lifeTime);
    vehicle = nullptr;
    boundsObject = nullptr;
}

void Vehicle::CrashDamage(float aMass, const Vec3& aNormal, const Vec3& aRelativeVelocity,
                          ProjectileData& aProjectileData) {
    // Mass in tonnes, as a float: an integer division would round every car under a tonne to 0.
    const float k = std::abs(glm::dot(aNormal, aRelativeVelocity) * (aMass / 1000.0f));
    aProjectileData.damage = k / 100.0f;
    aProjectileData.strength = k / 50.0f;
}

void Vehicle::OnCollisionEnter(const Collision& aCollision) {
    if (vehicleData.destroyed || aCollision.contacts.empty() || !aCollision.gameObject) return;
    const ContactPoint& contact = aCollision.contacts.front();
    HitData hit;
    hit.result = true;
    hit.position = contact.point;
    hit.gameObject = aCollision.gameObject;
    ProjectileData data;
    data.position = contact.point;
    const Vec3 v = rigidBody ? rigidBody->velocity() : Vec3(0.0f);
    data.direction = glm::length(v) > 1e-6f ? -glm::normalize(v) : Vec3(0.0f);
    CrashDamage(float(vehicleData.mass), contact.normal, aCollision.relativeVelocity, data);

    GameObject* other = aCollision.gameObject;
    const int layer = other->layer();
    if (layer == GameLayers::Buildings || layer == GameLayers::Destructibles) {
        if (Destructible* d = other->GetComponent<Destructible>()) d->Damage(data, hit);
        if (ImpactManager* impacts = Scripts::impacts()) impacts->AddImpact("VehicleCollision", hit);
    } else if (layer == GameLayers::Vehicles) {
        GameObject* top = GenericFunctionsScript::FindTopParentInCurrentLayer(other, GameLayers::Vehicles);
        Vehicle* rammed = top ? top->GetComponent<Vehicle>() : nullptr;
        // A wreck or its debris is still on the layer but is no vehicle: nothing to damage.
        if (!rammed) return;
        if (rammed != this) rammed->Damage(data, hit);
        if (ImpactManager* impacts = Scripts::impacts()) impacts->AddImpact("VehicleCollision", hit);
    } else if (layer == GameLayers::Enemies) {
        Character* c = other->GetComponent<Character>();
        if (!c) return;
        data.damage = kRunOverDamage;
        c->Damage(data, hit);
        // Running over a soldier does not slow the vehicle.
        if (Rigidbody* body = rigidBody.get(); body && !body->isKinematic) body->SetVelocity(speed);
    }
    if (vehicleData.destroyed) return;
    data.damage *= kSelfCrashShare;
    Damage(data, hit);
}

}  // namespace kx
