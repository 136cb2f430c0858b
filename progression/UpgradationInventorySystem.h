#pragma once
// One upgrade track (ammunition, accuracy or rate of fire) of one weapon on the upgrade screen: its
// bar, the price of the next level and the buy button; and bar_fill, the same bar without buying.
// Levels live in the weapon record; prices in the shared data's "Ammos", "Accuracys" and "Rofs"
// (entry prefix + level, "CashPrice").
//
// Scene layout below the track: "Bar" (a filled image), "UpgradeButton", "Price", "Upgraded".
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

struct WeaponData;

// What a track name selects: the level field, the price section and its entry prefix.
struct UpgradeTrack {
    int32_t WeaponData::*level = nullptr;
    std::string_view section, prefix;
    // nullptr level for a name that is none of "ammo", "accuracy", "rof".
    static UpgradeTrack For(std::string_view inventoryName);
    // "CashPrice" of the section's entry prefix + level. DataError naming SharedData.txt, the
    // section and the entry when it is missing.
    int32_t Price(int32_t toLevel) const;
};

class UpgradationInventorySystem : public Behaviour {
public:
    int32_t WeaponNumber = 1;
    std::string WeaponName = "Rpg";
    std::string InventoryName = "ammo";  // "ammo", "accuracy" or "rof"
    int32_t UpgrationAllowed = 5;        // the highest level bought here
    int32_t TotalUpgration = 7;          // steps of the bar
    Ref<GameObject> NotEnoughCoinsPanel;

    void Awake() override;
    void OnEnable() override { FillBar(); }

    void FillBar();
    void SetPrefs();
    // True when the level was bought.
    bool BuyUpgrade();

    int32_t price() const { return price_; }  // of the next level; 0 when none is for sale
    float fill() const;

private:
    int32_t price_ = 0;
};
KX_FIELDS(UpgradationInventorySystem, WeaponNumber, WeaponName, InventoryName, UpgrationAllowed,
          TotalUpgration, NotEnoughCoinsPanel);

class bar_fill : public Behaviour {
public:
    int32_t WeaponNumber = 1;
    std::string WeaponName = "Rpg";
    std::string InventoryName = "ammo";
    int32_t TotalUpgration = 7;

    void OnEnable() override;
};
KX_FIELDS(bar_fill, WeaponNumber, WeaponName, InventoryName, TotalUpgration);

}  // namespace kx
