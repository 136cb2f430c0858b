/*
 * Turns a request for a shot into damage or into a flying object, and routes hits to whatever
 * takes them. AddProjectile reads the kind's entry, then either passes a very near aimed hit
 * straight to ProjectileDamage or takes an object from a pool or a template and adds the behaviour
 * of the kind. Initialize has to run first, since it makes the holder and the pools that
 * AddProjectile draws on. ProjectileDamage chooses the receiver by the layer of the object hit.
 */
#include "combat/ProjectileManager.h"

#include <array>
#include <utility>

#include "characters/Character.h"
#include "combat/CombatData.h"
#include "combat/Destructible.h"
#include "combat/ImpactManager.h"
#include "combat/ProjectileKinds.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "core/PoolManager.h"
#include "core/Scripts.h"
#include "platform/Collider.h"
#include "platform/Time.h"
#include "vehicles/Vehicle.h"

namespace kx {

namespace {

// Kinds that share a behaviour differ only in their data entries. A kind's name need not resemble
// its behaviour: "TankShell" flies as a Rocket, not as a Shell. A new row needs the array's size
// raised as well.
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kBehaviours{{
    {"DefaultBullet", "DefaultBullet"},
    {"AK47", "DefaultBullet"},
    {"DesertEagle", "DefaultBullet"},
    {"Magnum", "DefaultBullet"},
    {"Remington", "DefaultBullet"},
    {"FiftyCaliber", "DefaultBullet"},
    {"HelicopterBullet", "DefaultBullet"},
    {"EnemyBullet", "DefaultBullet"},
    {"RpgRocket", "Rocket"},
    {"TankShell", "Rocket"},
    {"BossRocket", "Rocket"},
    {"Missile", "Missile"},
    {"F22Missile", "F22Missile"},
    {"ApacheRocket", "ApacheRocket"},
    {"Bomb", "Bomb"},
    {"Shell", "Shell"},
}};

}  // namespace

std::string_view ProjectileManager::BehaviourOf(std::string_view aKind) {
    // Kept out of the table because AddProjectile sets grenades up in another way.
    if (aKind == "Grenade") return "Grenade";
    for (const auto& [kind, behaviour] : kBehaviours)
        if (kind == aKind) return behaviour;
    return "";
}

void ProjectileManager::Initialize() {
    projectileCounter = 0;
    projectileLayer = GameLayers::Projectiles;
    projectileLayerMask = GameLayers::kAimMask;
    GameObject* holder = GameObject::Find("Projectiles");
    // A holder already in the scene is reused, so a second call adds no duplicate.
    if (!holder) holder = GameObject::Create("Projectiles");
    projectileHolder = holder;
    // The pool sizes are read here, so changing them later has no effect on these pools.
    if (PoolManager* pools = Scripts::pools()) {
        pools->CreatePool("Projectiles/", "DefaultBullet", defaultBulletPool);
        pools->CreatePool("Projectiles/", "Grenade", grenadePool);
        pools->CreatePool("Projectiles/", "RpgRocket", rocketPool);
    }
}

HitData ProjectileManager::RayCastHitToHitData(const RaycastHit& aHit) {
    HitData hit;
    hit.result = true;
    // The collider's own object comes first, so a hit names the part that was struck. The router
    // relies on this to tell the hero's root from his parts.
    hit.gameObject = aHit.collider ? aHit.collider->gameObject() : aHit.gameObject();
    hit.position = aHit.point;
    hit.direction = aHit.normal;
    hit.distance = aHit.distance;
    return hit;
}

void ProjectileManager::AddProjectile(std::string_view aKind, const Vec3& aPosition, const Vec3& aDirection,
                                      const HitData& aHitData, GameObject* aTarget, GameObject* aSender) {
    // Counts requests, including those rejected below for an unknown kind or a missing entry.
    projectileCounter += 1;
    const DictionaryPtr entry = combat::FindEntry(kSection, aKind);
    const std::string_view behaviour = BehaviourOf(aKind);
    if (!entry || behaviour.empty()) return;
    ProjectileData data;
    GenericFunctionsScript::ParseDictionaryToClass(*entry, data, combat::Context(kSection, aKind));
    data.startPosition = aPosition;
    data.endPosition = aHitData.position;
    // A shooter with a target but no aim hit (vehicles fire with an empty record) aims at it.
    if (!aHitData.result && aTarget) data.endPosition = aTarget->transform()->position();
    data.direction = combat::Normalized(aDirection);
    // The launch values are copied before flight, as strength and lifetime change on the way and
    // are measured against them.
    data.sourceStrength = data.strength;
    data.sourceLifeTime = data.lifetime;
    data.target = aTarget;
    data.sender = aSender;
    // Example: at 300 m/s and a frame of 0.02 s the reach is 6 m, so a wall aimed at from 4 m is
    // hit at once and no object is made.
    if (aHitData.result && aHitData.distance <= data.speed * Time::deltaTime()) {
        ProjectileDamage(data, aHitData);
        return;
    }
    PoolManager* pools = Scripts::pools();
    GameObject* object = nullptr;
    // A pool that exists but has nothing to give means no projectile at all; only kinds without a
    // pool are loaded from their template.
    if (pools && pools->DoesPoolExist(data.prefab)) object = pools->GetObjectFromPool(data.prefab);
    if (!object && !(pools && pools->DoesPoolExist(data.prefab)))
        object = Loader::Instantiate("Projectiles/" + data.prefab + "_Prefab");
    if (!object) return;
    if (GameObject* holder = projectileHolder.get())
        object->transform()->SetParent(holder->transform(), true);
    // Grenade does not derive from Projectile, so the cast further down would fail for it; it also
    // needs the aim record to plan its arc.
    if (behaviour == "Grenade") {
        if (auto* grenade = dynamic_cast<Grenade*>(object->AddComponent("Grenade")))
            grenade->Initialize(data, aHitData);
        return;
    }
    if (auto* flying = dynamic_cast<Projectile*>(object->AddComponent(behaviour))) flying->Initialize(data);
}

void ProjectileManager::ProjectileDamage(ProjectileData& aData, const HitData& aHitData) {
    GameObject* hit = aHitData.gameObject.get();
    if (!hit) return;
    const int layer = hit->layer();
    ImpactManager* impacts = Scripts::impacts();
    // The hero's gun and other parts share his layer, so only the object with the root's name may
    // take damage.
    if (layer == GameLayers::Korvex && hit->name() != "Korvex_Prefab") return;
    if (layer == GameLayers::Korvex || layer == GameLayers::Enemies) {
        Character* character = hit->GetComponent<Character>();
        if (!character) return;
        character->Damage(aData, aHitData);
        const GameData* game = Scripts::gameData();
        // On mobile one effect serves every character hit; elsewhere the character picks it by the
        // damage.
        const std::string impact =
            game && game->mobile ? "EnemyHitLQ" : character->GetImpactType(aData.damage);
        if (impacts) impacts->AddImpact(impact, aHitData);
    } else if (layer == GameLayers::Vehicles) {
        // The part hit climbs to the vehicle's root; a wreck on the layer has no Vehicle left.
        GameObject* top = GenericFunctionsScript::FindTopParentInCurrentLayer(hit, GameLayers::Vehicles);
        Vehicle* vehicle = top ? top->GetComponent<Vehicle>() : nullptr;
        if (!vehicle) return;
        // Copied before the damage is dealt, since a fatal hit can leave the wreck without its
        // Vehicle.
        const std::string impact = vehicle->vehicleData.impact;
        vehicle->Damage(aData, aHitData);
        if (impacts && !impact.empty()) impacts->AddImpact(impact, aHitData);
    } else if (layer == GameLayers::Buildings || layer == GameLayers::Destructibles) {
        // Looked up on the struck object alone, with no climb to a parent as for vehicles.
        Destructible* destructible = hit->GetComponent<Destructible>();
        if (!destructible) return;
        destructible->Damage(aData, aHitData);
        if (impacts) impacts->AddImpact(destructible->destructibleData.impact, aHitData);
    } else if (layer == GameLayers::Default) {
        // Plain scenery takes no damage and shows only the ricochet.
        if (impacts) impacts->AddImpact("RicochetConcrete", aHitData);
    }
}

}  // namespace kx
