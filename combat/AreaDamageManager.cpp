/*
 * Creates short-lived blast objects and lets each one hurt and push what its growing sphere
 * reaches. AddAreaDamage reads a named set from the shared data, derives the starting values and
 * hands them to an AreaDamage component on a new object. That component steps once a frame unless
 * the game is paused: it finds colliders in the current radius, pushes loose bodies, passes each
 * new object to the static router, then ages itself. The router picks the receiver by the layer of
 * the object hit. Damage, radius and push all follow lifePercentage, so the order of hitting first
 * and ageing afterwards gives the first step full strength.
 */
#include "combat/AreaDamageManager.h"

#include <algorithm>

#include "characters/Character.h"
#include "combat/CombatData.h"
#include "combat/Destructible.h"
#include "combat/ExplosionManager.h"
#include "combat/ProjectileManager.h"
#include "core/Data.h"
#include "core/GameLayers.h"
#include "core/GenericFunctionsScript.h"
#include "core/Scripts.h"
#include "platform/Collider.h"
#include "platform/MeshShape.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "platform/Time.h"
#include "vehicles/Vehicle.h"

namespace kx {

void AreaDamageManager::Initialize() {
    areaDamageCounter = 0;
    areaDamageHolder = EffectsHolder();
}

::kx::AreaDamage* AreaDamageManager::AddAreaDamage(std::string_view aSet, const Vec3& aPosition,
                                                   GameObject* aSender) {
    areaDamageCounter += 1;
    GameObject* object = GameObject::Create("AreaDamage" + std::to_string(areaDamageCounter));
    AreaDamageData data;
    GenericFunctionsScript::ParseDictionaryToClass(*combat::RequireEntry(kSection, aSet), data,
                                                   combat::Context(kSection, aSet));
    data.position = aPosition;
    // The values read from the set are kept as the source, because Step recomputes damage and
    // radius from them instead of shrinking the last result. A start of 3 and an end of 15 give a
    // size of 12 to grow by.
    data.sourceDamage = data.damage;
    data.radius = data.start;
    data.size = data.end - data.start;
    data.sourceLifeTime = data.lifeTime;
    auto* area = object->AddComponent<::kx::AreaDamage>();
    area->Initialize(data, aSender);
    if (areaDamageDebug) {
        GameObject* sphere = GameObject::Create("AreaDamageSphere", object);
        auto* mesh = sphere->AddComponent<MeshShape>();
        mesh->shape = PrimitiveShape::Sphere;
        mesh->material = "Effects/AreaDamageDebug_Material";
        area->sphere = sphere;
    }
    if (GameObject* holder = areaDamageHolder.get())
        object->transform()->SetParent(holder->transform(), true);
    return area;
}

void AreaDamage::Initialize(const AreaDamageData& aData, GameObject* aSender) {
    areaDamageData = aData;
    damagedList.clear();
    hitData = HitData{};
    projectileData = ProjectileData{};
    // The projectile entry is optional: without it the defaults of ProjectileData stay. The
    // assignments after it must come later, since they replace whatever the entry set for the same
    // fields.
    if (DictionaryPtr entry = combat::FindEntry(ProjectileManager::kSection, "AreaDamage"))
        GenericFunctionsScript::ParseDictionaryToClass(
            *entry, projectileData, combat::Context(ProjectileManager::kSection, "AreaDamage"));
    projectileData.startPosition = aData.position;
    projectileData.direction = Math::Up;
    projectileData.sender = aSender;
    projectileData.strength = aData.strength;
    const ProjectileManager* manager = Scripts::projectiles();
    layerMask = manager ? manager->projectileLayerMask : GameLayers::kAimMask;
    transform()->SetPosition(aData.position);
}

// Compares object identity, and the list holds the collider's own object, so an object with
// several colliders is hit once.
bool AreaDamage::Damaged(const GameObject* anObject) const {
    return std::any_of(damagedList.begin(), damagedList.end(),
                       [&](const Ref<GameObject>& g) { return g.get() == anObject; });
}

void AreaDamage::Update() {
    if (const Data* data = Scripts::data(); data && data->pause) return;
    Step(Time::deltaTime());
}

// Hits with the current values, then works out those for the next call. With a damage of 10, a
// life of 0.3 s and a radius from 3 to 15, a first step of 0.1 s hits with 10 at radius 3 and
// leaves about 6.7 at radius 7.
void AreaDamage::Step(float aDeltaTime) {
    if (done) return;
    AreaDamageData& a = areaDamageData;
    // Running past the end of life makes the damage negative, so the test takes in values below
    // zero too. The done flag turns any further Step into a no-op.
    if (a.damage <= 0.0f) {
        done = true;
        kx::Destroy(gameObject());
    } else {
        const std::vector<Collider*> inside = Physics::OverlapSphere(a.position, a.radius, layerMask);
        for (auto it = inside.rbegin(); it != inside.rend(); ++it) {
            GameObject* object = (*it)->gameObject();
            if (!object || Damaged(object)) continue;
            const Vec3 there = object->transform()->position();
            if (Rigidbody* body = object->GetComponent<Rigidbody>(); body && !body->isKinematic) {
                // The push starts from a point 7 below the centre, which lifts things as well as
                // driving them outward: an object level with the centre and 7 away is thrown at 45
                // degrees.
                const Vec3 push = combat::Normalized(there - (a.position - Math::Up * 7.0f), Math::Up);
                // The mass factor cancels out in the motion, so light and heavy bodies pick up the
                // same speed.
                const float magnitude = body->mass * a.strength * 8.0f * a.lifePercentage;
                body->AddForce(push * magnitude);
                body->AddTorque(combat::TurnedTorque(push) * magnitude);
            }
            // One projectileData serves every hit and is passed on by non-const reference, so
            // these fields are written anew for each object. The direction here is from the true
            // centre, unlike the push.
            projectileData.damage = a.damage;
            projectileData.lifePercentage = a.lifePercentage;
            projectileData.direction = combat::Normalized(there - a.position, Math::Up);
            hitData.gameObject = object;
            hitData.position = there;
            damagedList.emplace_back(object);
            AreaDamageManager::AreaDamage(projectileData, hitData);
        }
        if (GameObject* s = sphere.get()) {
            s->transform()->SetPosition(a.position);
            s->transform()->SetLocalScale(Vec3(a.radius));
            if (auto* mesh = s->GetComponent<MeshShape>())
                mesh->color =
                    Color(a.lifePercentage, a.lifePercentage * 190.0f / 255.0f, 0.0f, a.lifePercentage);
        }
    }
    a.lifeTime -= aDeltaTime;
    // A life of zero would divide by zero; with 0 used instead, such an area hits in its first
    // step and is removed in the next.
    a.lifePercentage = a.sourceLifeTime > 0.0f ? a.lifeTime / a.sourceLifeTime : 0.0f;
    a.damage = a.sourceDamage * a.lifePercentage;
    a.radius = a.start + std::max(0.0f, 1.0f - a.lifePercentage) * a.size;
}

// Objects on layers not named here, or without the expected component, take no damage, though Step
// has already pushed their bodies and listed them.
void AreaDamageManager::AreaDamage(ProjectileData& aData, const HitData& aHitData) {
    GameObject* hit = aHitData.gameObject.get();
    if (!hit) return;
    const int layer = hit->layer();
    if (layer == GameLayers::Korvex || layer == GameLayers::Enemies) {
        if (Character* character = hit->GetComponent<Character>()) character->Damage(aData, aHitData);
    } else if (layer == GameLayers::Buildings || layer == GameLayers::Destructibles) {
        if (Destructible* destructible = hit->GetComponent<Destructible>())
            destructible->Damage(aData, aHitData);
    } else if (layer == GameLayers::Vehicles) {
        // Up from the part hit to the vehicle's root, sparing the vehicle that fired.
        Vehicle* found = nullptr;
        for (GameObject* at = hit; at;) {
            if (at == aData.sender.get()) return;
            if (Vehicle* v = at->GetComponent<Vehicle>()) found = v;
            Transform* parent = at->transform()->parent();
            if (!parent) return;
            at = parent->gameObject();
            if (found) {
                found->Damage(aData, aHitData);
                return;
            }
        }
    }
}

}  // namespace kx
