#include "combat/Weapon.h"

#include "platform/ClassRegistry.h"

namespace kx {

void Weapon::Initialize(CharacterData&, GameObject* anOwner, Animator*) {
    owner_ = anOwner;
    initialized = true;
    if (anOwner) bulletOrigin = anOwner->transform()->position();
}

bool Weapon::Update(bool, const HitData&) {
    if (GameObject* owner = owner_.get()) {
        // Until the weapon kinds have muzzles the shot leaves from the chest along the facing.
        bulletOrigin = owner->transform()->position() + Vec3(0.0f, 1.5f, 0.0f);
        bulletDirection = owner->transform()->forward();
    }
    return true;
}

void Weapon::SetWeaponActive(bool) {}
void Weapon::ResetWeapon(bool) {}
void Weapon::Destroy() {}

}  // namespace kx
