#pragma once
#include <cstdint>

#include "platform/Fields.h"

namespace kx {

// One weapon's progress: owned or not, and its three upgrade levels (1 is the level it comes with).
struct WeaponData {
    bool bought = false;
    int32_t WeaponNumber = 0;  // the weapon kind's number; also the record's place in the list
    int32_t ammo = 1;          // ammunition upgrade level
    int32_t accuracy = 1;      // accuracy upgrade level
    int32_t rof = 1;           // rate-of-fire upgrade level
    bool operator==(const WeaponData&) const = default;
};

KX_FIELDS(WeaponData, bought, WeaponNumber, ammo, accuracy, rof);

}  // namespace kx
