#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace kx {

// The weapon kinds the hero can carry, by weapon number. The number is also the record's place in
// the weapon progress and the key of its stored record ("Weapon" + number); the name is the kind's
// class name and the model name its upgrade entries are keyed by.
enum class WeaponKind : int32_t { DesertEagle = 0, Magnum = 1, Remington = 2, AK47 = 3, Rpg = 4 };

inline constexpr std::array<std::string_view, 5> kWeaponKindNames = {"DesertEagle", "Magnum", "Remington",
                                                                     "AK47", "Rpg"};
inline constexpr int32_t kWeaponKindCount = int32_t(kWeaponKindNames.size());
// The weapon every hero starts with (its data entry makes it never run dry).
inline constexpr WeaponKind kStartingWeapon = WeaponKind::DesertEagle;

inline constexpr std::string_view WeaponKindName(WeaponKind kind) {
    return kWeaponKindNames[size_t(kind)];
}

}  // namespace kx
