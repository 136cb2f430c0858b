#pragma once
// A throwable the hero holds ("Explosive" + kind name): a rate-limited, ammunition-counted thrower
// of the projectile kind of its name. This base throws nothing; the kinds derive from it and are
// made by class name.
#include <cstdint>
#include <string>

#include "platform/ClassRegistry.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"

namespace kx {

struct HitData;

enum class EXPLOSIVES { Grenade = 0 };
KX_ENUM_NAMES(EXPLOSIVES, Grenade);

struct ExplosiveData {
    std::string type = "Default";  // explosive name; also the projectile kind thrown
    float rof = 0.1f;              // seconds until the next throw
    float sourceRof = 0.1f;        // seconds between throws
    int32_t ammo = 30;
    bool unlimitedAmmo = false;
    std::string sound = "Default";  // under "Weapons/"
};
KX_FIELDS(ExplosiveData, rof, ammo, unlimitedAmmo, sound);

class Explosive : public Reflected {
public:
    static constexpr std::string_view kSection = "Explosives";
    ExplosiveData explosiveData;
    Ref<GameObject> camera;

    virtual ~Explosive() = default;
    // The kinds read their "Explosives" entry (a missing one is a data error); the base nothing.
    virtual void Initialize(GameObject* anOwner);
    // True when a throw left.
    virtual bool Update(bool aFire, const HitData& aHitData);
    virtual void Destroy() {}

    virtual void InitializeSpecific() {}
    virtual void UpdateEffects() {}
    virtual void UseExplosive(const HitData& aHitData);

protected:
    Ref<GameObject> owner_;
    bool kind_ = false;  // a registered kind (the base throws nothing)
};

class ExplosiveGrenade : public Explosive {};
class ExplosiveNone : public Explosive {};
class NoneExplosive : public Explosive {
public:
    void InitializeSpecific() override {}
    void UpdateEffects() override {}
    void UseExplosive(const HitData&) override {}
};

}  // namespace kx
