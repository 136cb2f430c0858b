/*
 * Lends one weapon by setting its ordinary bought flag and overwriting its key-value factors with
 * stronger ones, then undoes both. Offer starts the loan and End closes it and marks it used, so a
 * later Offer is refused. Both go through the weapon progress object, whose save rewrites the
 * normal factors.
 */
#include "progression/WeaponTrial.h"

#include "core/PlayerPrefManager.h"
#include "core/Scripts.h"
#include "platform/Storage.h"
#include "progression/WeaponMangerCustom.h"

namespace kx {

bool WeaponTrial::Running() {
    return KeyValueStore::Instance().GetInt(PlayerPrefManager::DEMOAVAILED, 0) == 1;
}

bool WeaponTrial::Offer(int32_t button) {
    KeyValueStore& store = KeyValueStore::Instance();
    WeaponMangerCustom* weapons = Scripts::weaponProgress();
    WeaponData* weapon = weapons ? weapons->Weapon(kWeapon) : nullptr;
    // A weapon that is already bought is never lent, since End would then take away one the player
    // owns.
    if (button != kButton || !weapon || weapon->bought || store.GetInt(PlayerPrefManager::GUNDEMO, 0) != 0)
        return false;
    store.SetInt(PlayerPrefManager::DEMOAVAILED, 1);
    weapon->bought = true;
    weapons->SaveWeaponProgress();  // writes the normal factors; the lent ones go over them
    const std::string name(kName);
    // At level 1 this gives 100 rounds, accuracy 0.2 and rate 0.8, against the normal 50, about
    // 0.14 and about 0.86.
    store.SetInt(name + "ammo", weapon->ammo * kAmmoPerLevel);
    store.SetFloat(name + "accuracy", float(weapon->accuracy) / kSteps);
    store.SetFloat(name + "rof", 1.0f - float(weapon->rof) / kSteps);
    return true;
}

// Does not check that a trial is running, so callers test Running first. The used mark is written
// even when there is no weapon record.
void WeaponTrial::End() {
    KeyValueStore& store = KeyValueStore::Instance();
    store.SetInt(PlayerPrefManager::DEMOAVAILED, 0);
    store.SetInt(PlayerPrefManager::GUNDEMO, 1);
    WeaponMangerCustom* weapons = Scripts::weaponProgress();
    WeaponData* weapon = weapons ? weapons->Weapon(kWeapon) : nullptr;
    if (!weapon) return;
    weapon->bought = false;
    // Saving writes every weapon's key-value factors from its levels, the lent weapon's included.
    weapons->SaveWeaponProgress();
}

}  // namespace kx
