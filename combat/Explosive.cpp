/*
 * Throws projectiles at a limited rate. Initialize takes the kind from the object's class name and
 * loads its data; Update then counts down while fire is held and calls UseExplosive, which
 * launches the projectile and spends ammunition. Until Initialize has recognised a kind, Update
 * does nothing.
 */
#include "combat/Explosive.h"

#include "combat/CombatData.h"
#include "combat/HitData.h"
#include "combat/ProjectileManager.h"
#include "core/GenericFunctionsScript.h"
#include "core/Scripts.h"
#include "platform/Time.h"

namespace kx {

void Explosive::Initialize(GameObject* anOwner) {
    owner_ = anOwner;
    const std::string_view className = ClassRegistry::NameOf(*this);
    if (className.size() <= 9 || className == "Explosive") return;
    kind_ = true;
    // "Explosive" has nine letters, so "ExplosiveGrenade" gives the entry "Grenade".
    const std::string name(className.substr(9));
    explosiveData = ExplosiveData{};
    GenericFunctionsScript::ParseDictionaryToClass(*combat::RequireEntry(kSection, name), explosiveData,
                                                   combat::Context(kSection, name));
    explosiveData.type = name;
    // rof is used up as the countdown, so the full interval is kept here to restart it.
    explosiveData.sourceRof = explosiveData.rof;
    // Has to follow the parse, which could overwrite the flag.
    if (combat::IsBought("ShopItem3")) explosiveData.unlimitedAmmo = true;
    camera = combat::ActiveCamera();
    InitializeSpecific();
}

bool Explosive::Update(bool aFire, const HitData& aHitData) {
    if (!kind_) return false;
    ExplosiveData& d = explosiveData;
    // Unlimited ammunition only stops the count from falling; ammo must still be above zero.
    if (aFire && d.ammo > 0) {
        d.rof -= Time::deltaTime();
        if (d.rof > 0.0f) return false;
        UpdateEffects();
        UseExplosive(aHitData);
        d.rof = d.sourceRof;
        return true;
    }
    // Letting go clears the countdown, so the next press throws at once.
    d.rof = 0.0f;
    return false;
}

void Explosive::UseExplosive(const HitData& aHitData) {
    GameObject* owner = owner_.get();
    if (!owner) return;
    const Transform* t = owner->transform();
    // Starts 1 m above the owner's position and 0.3 m ahead, and flies along the owner's forward,
    // not towards the aimed point.
    const Vec3 from = t->position() + Math::Up * 1.0f + t->forward() * 0.3f;
    if (ProjectileManager* projectiles = Scripts::projectiles())
        projectiles->AddProjectile(explosiveData.type, from, t->forward(), aHitData,
                                   aHitData.gameObject.get());
    if (!explosiveData.unlimitedAmmo) explosiveData.ammo -= 1;
    combat::PlaySound("Weapons", explosiveData.sound, owner, "Weapon");
}

KX_REGISTER_CLASS(ExplosiveGrenade);
KX_REGISTER_CLASS(ExplosiveNone);
KX_REGISTER_CLASS(NoneExplosive);

}  // namespace kx
