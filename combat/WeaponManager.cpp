/*
 * Rebuilds the list of weapon names from the WEAPONS enum, so a repeated call starts afresh
 * instead of adding duplicates.
 */
#include "combat/WeaponManager.h"

#include <algorithm>

#include "combat/CombatData.h"
#include "combat/Weapon.h"

namespace kx {

void WeaponManager::Initialize() {
    rapidFire = false;
    availableWeapons.clear();
    for (const EnumItem& item : EnumNames<WEAPONS>::items) availableWeapons.emplace_back(item.name);
    if (combat::IsBought("ShopItem12")) std::erase(availableWeapons, std::string("DesertEagle"));
}

}  // namespace kx
