#pragma once
// A hand-held weapon as the hero and the soldiers use it: a plain object its character owns, made by
// class name, set up once from its "Weapons" entry and advanced every frame with the fire request and
// the owner's aim hit. It decides when a shot leaves (rate, bursts, ammunition), spreads it by its
// accuracy, hands each pellet to the projectile registry and plays flash, shell, shake and sound.
//
// This base is also the empty inventory slot: its type is "None", it is never initialised and never
// fires. The kinds (WeaponKinds.cpp) derive from it and add nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "core/DicEntry.h"
#include "platform/ClassRegistry.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace kx {

struct CharacterData;
struct HitData;
class Animator;
class ParticleSystem;

// The weapon kinds the hero carries, in inventory order.
enum class WEAPONS { DesertEagle = 0, Magnum = 1, Remington = 2, AK47 = 3, Rpg = 4 };
KX_ENUM_NAMES(WEAPONS, DesertEagle, Magnum, Remington, AK47, Rpg);

class Weapon : public Reflected {
public:
    static constexpr std::string_view kSection = "Weapons";
    static constexpr float kAccuracyAngle = 35.0f;

    std::string type = "None";  // the kind name; also the animation switch of the weapon pose
    bool initialized = false;
    int32_t ammo = 30;        // shots left
    Vec3 bulletOrigin{0.0f};  // the muzzle, world space
    Vec3 bulletDirection{0.0f, 0.0f, 1.0f};

    // The owner's record, read at set-up: prefab, weapon (enemies) and AI.
    bool ownerAI = false;
    std::string ownerPrefab;
    std::string ownerWeapon;
    Ref<GameObject> parent;
    Ref<Animator> animator;
    Ref<GameObject> camera;
    Ref<GameObject> weaponModel;
    Ref<GameObject> muzzleObject;
    std::vector<Ref<ParticleSystem>> muzzleFlashEmitters;
    bool muzzleFlashAvailable = true;
    Ref<GameObject> shellObject;
    std::vector<Ref<ParticleSystem>> shellEmitters;
    bool shellAvailable = true;
    DictionaryPtr weaponData;
    Vec3 direction{0.0f};
    float accuracyAngle = kAccuracyAngle;
    std::string prefab = "None";
    bool searchModel = false;
    float rof = 0.1f;        // seconds until the next shot may leave
    float sourceRof = 0.1f;  // seconds between shots (between bursts)
    float rofTime = 0.0f;    // the time rof was last reduced by
    std::string projectile = "DefaultBullet";
    int32_t amount = 1;
    int32_t burst = 1;
    int32_t sourceBurst = 1;
    float burstRof = 0.1f;
    bool burstFire = false;
    float accuracy = 1.0f;
    float recoil = 0.0f;
    float shake = 1.0f;
    bool unlimitedAmmo = false;
    std::string muzzleFlash;
    std::string shell;
    std::string sound = "Default";
    // Why set-up failed ("" when it did not): Update then does nothing.
    std::string failure;

    virtual ~Weapon() = default;
    // Set up for its owner. A data error (missing entry or key) or a gun without its muzzle point
    // is logged once, naming the file, entry and key; the weapon then never fires.
    virtual void Initialize(CharacterData& aCharacterData, GameObject* anOwner, Animator* anAnimator);
    // Advances one frame; true exactly when a shot left.
    virtual bool Update(bool aFire, const HitData& aHitData);
    virtual void SetWeaponActive(bool aState);
    // Refills the ammunition: the entry's "Ammo", then the store's value for the hero's weapons
    // other than the heavy pistol. aFull also restarts the firing cycle (timer and burst) as at
    // set-up; a pick-up of a kind already held refills only (false).
    virtual void ResetWeapon(bool aFull);
    // The gun drops: it falls with a push and goes after 3 s.
    virtual void Destroy();

    virtual void InitializeSpecific() {}
    virtual void UpdateEffects();
    virtual void FireWeapon(const HitData& aHitData);

    bool IsHero() const;

protected:
    Ref<GameObject> owner_;
    bool failureLogged_ = false;

    void ReadEntry();
    void BuildModel();
    void Fail(std::string aReason);
    void SetAnimatorBool(std::string_view aName, bool aValue);
};

}  // namespace kx
