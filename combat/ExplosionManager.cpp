/*
 * Places named explosions: AddExplosion reads the entry, has PlaceEffect fetch and start the
 * particles, then turns the effect upwards, plays its sound and shakes the camera by distance.
 * PlaceEffect and EffectsHolder also serve the impact effects. Initialize has to run first, since
 * it creates the pools and reads the mobile flag that decides which effect is used.
 */
#include "combat/ExplosionManager.h"

#include <algorithm>

#include "combat/CombatData.h"
#include "core/DestroyOnParticlesDone.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "core/PoolManager.h"
#include "core/Scripts.h"

namespace kx {

// Found by name, so explosions and impacts share one holder whichever manager starts first.
GameObject* EffectsHolder() {
    GameObject* holder = GameObject::Find("Effects");
    if (!holder) holder = GameObject::Create("Effects");
    return holder;
}

GameObject* PlaceEffect(const std::string& aPrefab, const Vec3& aPosition, bool aDelete,
                        GameObject* aHolder) {
    PoolManager* pools = Scripts::pools();
    // An effect without a pool is loaded instead: "Ricochet" would come from
    // "Effects/Ricochet_Prefab".
    const bool pooled = pools && pools->DoesPoolExist(aPrefab);
    GameObject* object =
        pooled ? pools->GetObjectFromPool(aPrefab) : Loader::Instantiate("Effects/" + aPrefab + "_Prefab");
    if (!object) return nullptr;
    object->transform()->SetPosition(aPosition);
    // Without aDelete nothing here ends the effect, and the caller must dispose of it.
    if (aDelete) {
        auto* finisher = object->AddComponent<DestroyOnParticlesDone>();
        finisher->Initialize(aPrefab);
    }
    if (aHolder) object->transform()->SetParent(aHolder->transform(), true);
    combat::PlayParticles(object);
    return object;
}

void ExplosionManager::Initialize() {
    explosionCounter = 0;
    explosionHolder = EffectsHolder();
    const GameData* game = Scripts::gameData();
    mobile = game && game->mobile;
    if (PoolManager* pools = Scripts::pools()) {
        pools->CreatePool("Effects/", "ExplosionSmall", 15);
        pools->CreatePool("Effects/", "ExplosionDefault", 20);
        // Not needed on mobile, where AddExplosion replaces this effect with "ExplosionDefault".
        if (!mobile) pools->CreatePool("Effects/", "ExplosionDeluxe", 30);
    }
}

float ExplosionManager::ShakeAt(const ExplosionData& aData, float aDistance) {
    if (aData.shake <= 0.0f) return 0.0f;
    // A range of 0 shakes nothing rather than dividing by it.
    if (aData.range <= 0.0f) return 0.0f;
    // With shake 2 and range 50, a distance of 20 gives (1 - 0.4) * 2 = 1.2. The cap at 1 keeps
    // distances beyond the range from giving a negative shake.
    return (1.0f - std::min(1.0f, aDistance / aData.range)) * aData.shake;
}

GameObject* ExplosionManager::AddExplosion(std::string_view aName, const Vec3& aPosition, bool aDelete) {
    // Counts requests, including those that place nothing.
    explosionCounter += 1;
    ExplosionData data;
    GenericFunctionsScript::ParseDictionaryToClass(*combat::RequireEntry(kSection, aName), data,
                                                   combat::Context(kSection, aName));
    // Must come before PlaceEffect, because on mobile Initialize makes no pool for the deluxe
    // effect.
    if (mobile && data.prefab == "ExplosionDeluxe") data.prefab = "ExplosionDefault";
    if (data.prefab == "None") return nullptr;
    GameObject* object = PlaceEffect(data.prefab, aPosition, aDelete, nullptr);
    if (!object) return nullptr;
    // The blasts rise: their emitters' forward points up.
    object->transform()->SetRotation(Math::Euler(-90.0f, 0.0f, 0.0f));
    if (data.sound != "None")
        combat::PlaySound("Effects", combat::SoundVariant(data.sound), object, "Impact");
    if (data.shake > 0.0f)
        if (GameObject* cam = combat::ActiveCamera())
            combat::ShakeCamera(ShakeAt(data, Math::Distance(cam->transform()->position(), aPosition)));
    // Parented here, as PlaceEffect was given no holder; if the holder is gone, the effect simply
    // stays where it is.
    if (GameObject* holder = explosionHolder.get()) object->transform()->SetParent(holder->transform(), true);
    return object;
}

}  // namespace kx
