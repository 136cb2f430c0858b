/*
 * Places hit effects by name and pushes wrecks. AddImpact reads the entry, lets PlaceEffect put
 * the effect at the hit point, then turns it along the surface normal and plays its sound.
 * Initialize creates the pools for the common effects; ImpactForce stands apart and uses none of
 * this state.
 */
#include "combat/ImpactManager.h"

#include "combat/CombatData.h"
#include "combat/ExplosionManager.h"
#include "core/GenericFunctionsScript.h"
#include "core/PoolManager.h"
#include "core/Scripts.h"
#include "platform/Random.h"
#include "platform/Rigidbody.h"

namespace kx {

void ImpactManager::Initialize() {
    impactCounter = 0;
    impactHolder = EffectsHolder();
    if (PoolManager* pools = Scripts::pools()) {
        pools->CreatePool("Effects/", "Ricochet", 15);
        pools->CreatePool("Effects/", "BloodSplatsLQ", 10);
        pools->CreatePool("Effects/", "VehicleCollision", 3);
    }
}

// For a nearly vertical normal, such as flat ground, the rotation takes Forward as its up
// reference, since Up would be parallel to the look direction and leave the turn undefined.
GameObject* ImpactManager::AddImpact(std::string_view aName, const HitData& aHitData, bool aDelete) {
    impactCounter += 1;
    ImpactData data;
    GenericFunctionsScript::ParseDictionaryToClass(*combat::RequireEntry(kSection, aName), data,
                                                   combat::Context(kSection, aName));
    if (data.prefab == "None") return nullptr;
    GameObject* object = PlaceEffect(data.prefab, aHitData.position, aDelete, nullptr);
    if (!object) return nullptr;
    // Sparks and splashes leave along the surface normal.
    object->transform()->SetRotation(
        Math::LookRotation(combat::Normalized(aHitData.direction, Math::Up),
                           std::abs(aHitData.direction.y) > 0.99f ? Math::Forward : Math::Up));
    if (data.sound != "None")
        combat::PlaySound("Effects", combat::SoundVariant(data.sound), object, "Impact");
    if (GameObject* holder = impactHolder.get()) object->transform()->SetParent(holder->transform(), true);
    return object;
}

void ImpactManager::ImpactForce(Rigidbody& aBody, const Vec3& aDirection, float aStrength) {
    const float r = Random::Range(0.3f, 1.0f);
    // The lift grows with mass, so heavy bodies still leave the ground, while the sideways part
    // does not. With r 0.5, mass 100 and strength 2, the added lift is 51.7 * 160 = 8272.
    aBody.AddForce((aDirection + Math::Up * (r * aBody.mass + 1.7f)) * (aStrength * 80.0f));
    // Unlike the force, the spin ignores aStrength.
    aBody.AddTorque(combat::TurnedTorque(aDirection) * 1000.0f);
}

}  // namespace kx
