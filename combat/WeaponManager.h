#pragma once
// The weapon kinds the hero may hold this mission, and the rapid-fire switch of the rapid-fire
// gadget. One per level (Scripts::weapons()).
#include <string>
#include <vector>

namespace kx {

class WeaponManager {
public:
    std::vector<std::string> availableWeapons;
    bool rapidFire = false;

    // Mission set-up: rapid fire off; every kind in WEAPONS order, without "DesertEagle" when
    // "ShopItem12" is bought.
    void Initialize();
};

}  // namespace kx
