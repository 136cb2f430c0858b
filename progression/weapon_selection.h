#pragma once
// The weapon shop (weapon_selection) and the upgrade screen (weapons_upgrade) of the menu: one
// display per weapon, shown one at a time; the shop buys weapons, the upgrade screen holds the
// three upgrade tracks of each.
//
// Scene layout: the displays are the children "Gun1", "Gun2" ... (the upgrade screen's "UpgradeGun1"
// ...) of a child "Guns" (weapon n is display n); "CashText" shows the cash; the shop's "NotEnoughCoins" is
// its warning. The shop's buttons: "WeaponNextButton", "WeaponPreviousButton", "WeaponSelectionNextButton"
// (to the mission list), "WeaponSelectionBackButton", and on each display "BuyWeaponButton" and
// "UpgradeWeaponButton"; the upgrade screen's "WeaponUpgradeBackButton".
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class weapon_selection : public Behaviour {
public:
    int32_t total_weapons = 4;
    int32_t current_weapon = 1;
    std::vector<Ref<GameObject>> guns;  // index 0 is not a weapon
    Ref<GameObject> not_enough_coinobj, upgrade_panel, main_menu;

    // The trial weapon is lent right now.
    static bool IsDemoActivated();

    void Awake() override;
    void OnEnable() override;

    void activate_weapon(int32_t n);
    void disable_all();
    void next_weapon_btn_click();
    void next_weapon_btn_click(int32_t n);  // silent; 1 past the last
    void prev_weapon_btn_click();
    // True when the weapon shown was bought.
    bool buy_weapon(std::string_view priceText);
    void UpDateCashText();
    void upgrade_weapon(int32_t n);
    void next_pressed();
    void back_pressed();
};
KX_FIELDS(weapon_selection, total_weapons, current_weapon);

class weapons_upgrade : public Behaviour {
public:
    int32_t current_weapon = 1;
    int32_t weapon_upgrade_no = 1;  // the weapon the screen opens on (set by the shop)
    std::vector<Ref<GameObject>> guns;
    Ref<GameObject> weapons_selection_panel;

    void Awake() override;
    void OnEnable() override;
    void activate_weapon(int32_t n);
    void disable_all();
    void back_pressed();
    void UpDateCashText();
};
KX_FIELDS(weapons_upgrade, current_weapon, weapon_upgrade_no);

// The price and lock display of one weapon in the shop: "Unlocked" when bought, else "Locked" with
// the weapon's price in "BuyCoinsText".
class guns : public Behaviour {
public:
    int32_t WeaponNum = 1;
    void OnEnable() override { Refresh(); }
    void Refresh();
    int32_t Price() const;  // "CashPrice" of "WeaponPrice" -> "Weapon" + WeaponNum
};
KX_FIELDS(guns, WeaponNum);

// The lock display alone (on the upgrade screen's displays).
class GunLockingUnlocking : public Behaviour {
public:
    int32_t this_weapon_no = 1;
    void OnEnable() override;
};
KX_FIELDS(GunLockingUnlocking, this_weapon_no);

}  // namespace kx
