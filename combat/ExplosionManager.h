#pragma once
// Explosion effects by name ("Explosions" of the shared data): the effect, its sound and a camera
// shake that fades with the camera's distance. One per level (Scripts::explosions()).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Fields.h"
#include "platform/GameObject.h"

namespace kx {

struct ExplosionData {
    std::string prefab = "None";  // template under "Effects/"; "None" places nothing
    std::string sound = "None";   // under "Effects/"; "Base_N" picks a variant
    float range = 0.0f;           // metres at which the shake has faded out
    float shake = 0.0f;           // shake at the centre
};
KX_FIELDS(ExplosionData, prefab, sound, range, shake);

// Places an effect from its pool (or loaded), returned to the pool when its particles are done.
GameObject* PlaceEffect(const std::string& aPrefab, const Vec3& aPosition, bool aDelete, GameObject* aHolder);
// The "Effects" holder, made when missing.
GameObject* EffectsHolder();

class ExplosionManager {
public:
    static constexpr std::string_view kSection = "Explosions";
    int32_t explosionCounter = 0;
    Ref<GameObject> explosionHolder;
    bool mobile = false;  // read at Initialize

    void Initialize();
    GameObject* AddExplosion(std::string_view aName, const Vec3& aPosition, bool aDelete = true);
    void Reset() { explosionCounter = 0; }
    // The shake an explosion gives at a distance: full at the centre, none at or beyond range (and
    // none for a range of 0).
    static float ShakeAt(const ExplosionData& aData, float aDistance);
};

}  // namespace kx
