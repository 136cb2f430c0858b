#pragma once
// A hand-held weapon as the hero and the soldiers use it. This base is also the empty inventory
// slot: its type is "None", it is never initialised and never fires. The weapon kinds derive from
// it and are created by class name.
#include <cstdint>
#include <string>

#include "platform/ClassRegistry.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace kx {

struct CharacterData;
struct HitData;
class Animator;

// The weapon kinds the hero carries, in inventory order until the weapon registry lists its own.
enum class WEAPONS { DesertEagle = 0, Magnum = 1, Remington = 2, AK47 = 3, Rpg = 4 };
KX_ENUM_NAMES(WEAPONS, DesertEagle, Magnum, Remington, AK47, Rpg);

class Weapon : public Reflected {
public:
    std::string type = "None";  // the class name once initialised
    bool initialized = false;
    int32_t ammo = 0;         // rounds left
    Vec3 bulletOrigin{0.0f};  // the muzzle, world space
    Vec3 bulletDirection{0.0f, 0.0f, 1.0f};

    virtual void Initialize(CharacterData& aCharacterData, GameObject* anOwner, Animator* anAnimator);
    // Fires when aFire and able; false when it could not (with ammo 0: it ran dry). The base
    // never runs dry.
    virtual bool Update(bool aFire, const HitData& aHitData);
    virtual void SetWeaponActive(bool aState);
    virtual void ResetWeapon(bool aFull);
    virtual void Destroy();

protected:
    Ref<GameObject> owner_;
};

}  // namespace kx
