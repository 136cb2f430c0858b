/*
 * Gives a scene object health and turns it into flying debris when that runs out. Initialize
 * copies the data, sets the layer and either makes the object a physics body or attaches it to
 * whatever it stands on. Damage lowers the health and calls Kill at zero. Kill runs once, guarded
 * by the destroyed flag: it throws the object up, then sets off the explosion, area damage,
 * spawners and pick-ups at its position, and finally reports the target to the missions. Each
 * manager is optional, and its part is skipped when it is absent.
 */
#include "combat/Destructible.h"

#include "combat/AreaDamageManager.h"
#include "combat/CombatData.h"
#include "combat/DestructibleManager.h"
#include "combat/ExplosionManager.h"
#include "core/Scripts.h"
#include "missions/MissionManager.h"
#include "missions/PickUpManager.h"
#include "missions/SpawnerManager.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/MeshShape.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Rigidbody.h"

namespace kx {

GameObject* Destructible::ParentBelow(GameObject* anObject) {
    if (!anObject) return nullptr;
    Vec3 origin = anObject->transform()->position();
    if (const Collider* own = anObject->GetComponent<Collider>()) {
        Vec3 lo, hi;
        own->Bounds(lo, hi);
        // Starting just above the underside keeps the ray independent of where the object's pivot
        // lies. Bounds without height leave the pivot as the origin.
        if (hi.y > lo.y) origin.y = lo.y + 0.025f;
    }
    // Every hit along the ray, nearest first: the object's own colliders (and its children's) are
    // passed over.
    std::vector<RaycastHit> hits = Physics::RaycastAll(origin, Math::Down, 100.0f);
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    for (const RaycastHit& hit : hits) {
        GameObject* below = hit.gameObject();
        if (!below) continue;
        bool own = false;
        // Walks up from the hit: meeting this object's transform on the way means the collider
        // belongs to it or to one of its children. Returning one of those would make the object a
        // child of itself or of its own child.
        for (const Transform* t = below->transform(); t; t = t->parent())
            if (t == anObject->transform()) own = true;
        if (!own) return below;
    }
    return nullptr;
}

void Destructible::Initialize(const DestructibleData& aData) {
    destructibleData = aData;
    destructible = aData.type;
    const DestructibleManager* manager = Scripts::destructibles();
    // The area router chooses the receiver by layer, so this decides whether a blast gets as far
    // as Damage.
    gameObject()->SetLayer(manager ? manager->destructibleLayer : 14);
    if (destructibleData.dynamic) {
        Rigidbody* body = gameObject()->GetComponent<Rigidbody>();
        if (!body) body = gameObject()->AddComponent<Rigidbody>();
        // The mass is an integer in the data, and 0 or less is raised to 1 so that the body can be
        // simulated.
        body->SetMass(float(std::max(1, destructibleData.mass)));
    } else if (destructibleData.reParent) {
        // Something that does not move by itself follows its support this way; with nothing within
        // 100 below, the parent stays as it was.
        if (GameObject* below = ParentBelow(gameObject()))
            gameObject()->transform()->SetParent(below->transform(), true);
    }
    InitializeSpecific();
}

void Destructible::Damage(ProjectileData& aProjectileData, const HitData& aHitData) {
    destructibleData.health -= aProjectileData.damage;
    // Health keeps falling on later hits, so the flag, not the health, is what keeps the kill from
    // repeating.
    if (destructibleData.health <= 0.0f && !destructibleData.destroyed) Kill(aProjectileData, aHitData);
}

void Destructible::Kill() {
    ProjectileData data;
    HitData hit;
    Kill(data, hit);
}

void Destructible::Kill(ProjectileData&, const HitData&) {
    if (destructibleData.destroyed) return;
    // Set before the effects below, as the area damage started here may hit this very object and
    // lead back to Kill.
    destructibleData.destroyed = true;
    GameObject* object = gameObject();
    if (const DestructibleManager* manager = Scripts::destructibles())
        if (GameObject* debris = manager->debrisHolder.get())
            object->transform()->SetParent(debris->transform(), true);
    Rigidbody* body = object->GetComponent<Rigidbody>();
    if (!body) {
        body = object->AddComponent<Rigidbody>();
        body->SetMass(float(std::max(1, destructibleData.mass)));
    }
    // A body that was already there may be kinematic, constrained or moving, so its state is reset
    // to make every throw start alike.
    body->SetKinematic(false);
    body->SetDrag(0.0f);
    body->SetAngularDrag(0.05f);
    body->SetUseGravity(true);
    body->SetConstraints(kFreezeNone);
    body->SetVelocity(Vec3(0.0f));
    const float mass = body->mass;
    body->AddRelativeTorque(Random::OnUnitSphere() * float(Random::RangeInclusive(200, 399)) * mass);
    // Scaled by mass so that heavy things fly as high as light ones: with a 0.02 s physics step,
    // 800 to 1499 gives about 16 to 30 units per second upward, before gravity.
    body->AddForce(Math::Up * float(Random::RangeInclusive(800, 1499)) * mass);
    const Vec3 here = object->transform()->position();
    if (ExplosionManager* explosions = Scripts::explosions())
        explosions->AddExplosion(destructibleData.explosion, here);
    if (AreaDamageManager* area = Scripts::areaDamage()) area->AddAreaDamage("Small", here);
    if (auto* mesh = object->GetComponent<MeshShape>()) mesh->material = "Effects/Debris_Material";
    if (SpawnerManager* spawners = Scripts::spawners())
        spawners->AddSpawners(here, destructibleData.spawners);
    if (PickUpManager* pickUps = Scripts::pickUps()) {
        // The drops scatter as far as the thing reached.
        float reach = 0.0f;
        if (const Collider* collider = object->GetComponent<Collider>()) {
            Vec3 lo, hi;
            collider->Bounds(lo, hi);
            // Half the diagonal of the bounds: a 2 by 1 by 2 box gives 1.5. Without a collider the
            // reach stays 0.
            reach = glm::length((hi - lo) * 0.5f);
        }
        pickUps->AddPickUps(here, destructibleData.pickUps, reach);
    }
    // A negative lifetime leaves the debris in place for good; zero or more is the delay before
    // removal.
    if (destructibleData.lifetime >= 0.0f) {
        kx::Destroy(object, destructibleData.lifetime);
        // The throw is a force the next physics step applies: zeroing the velocity keeps it.
        body->SetVelocity(Vec3(0.0f));
    }
    if (MissionManager* missions = Scripts::missions())
        missions->ProcessTarget(destructibleData.type, destructibleData.score);
}

KX_REGISTER_CLASS(Destructible);

}  // namespace kx
