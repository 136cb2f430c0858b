/*
 * Drives the weapon shop and the upgrade screen, and the lock displays on their weapons. Awake
 * collects the numbered displays and wires the buttons; OnEnable then refreshes the cash and shows
 * one display. The shop hands a weapon number and its own object to the upgrade screen before
 * switching to it, and the upgrade screen uses that object to return. Ownership is read from the
 * shared weapon progress records, and a purchase changes the record and the cash, then saves both
 * together.
 */
#include "progression/weapon_selection.h"

#include <charconv>
#include <string>

#include "core/Data.h"
#include "core/GameData.h"
#include "core/KeyReader.h"
#include "core/Scripts.h"
#include "interface/InterfaceScript.h"
#include "interface/PanelParts.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progression/WeaponMangerCustom.h"
#include "progression/WeaponTrial.h"

namespace kx {

namespace {

constexpr std::string_view kFourSounds[] = {"Interface/Select", "Interface/StartGame",
                                            "Weapons/FiftyCaliberFire", "Effects/JetPackIgnition"};

// A missing object or one without a Button is skipped, so a scene may leave out a button without
// breaking the rest of the wiring.
void OnClick(GameObject* go, std::function<void()> action) {
    Button* button = go ? go->GetComponent<Button>() : nullptr;
    if (button) button->onClick.AddListener(std::move(action));
}

// Entry 0 stays empty so that display n sits at index n. The search ends at the first missing
// number: with Gun1, Gun2 and Gun4 only the first two are found. Without a "Guns" child the list
// holds just the empty entry.
std::vector<Ref<GameObject>> Displays(GameObject* screen, std::string_view prefix) {
    std::vector<Ref<GameObject>> displays(1);
    GameObject* holder = panel::Part(screen, "Guns");
    for (int32_t n = 1; holder; ++n) {
        GameObject* gun = panel::Part(holder, std::string(prefix) + std::to_string(n));
        if (!gun) break;
        displays.emplace_back(gun);
    }
    return displays;
}

// Display numbers are used directly as record positions. Displays start at 1, so the record at
// position 0 has none here. A missing progress object or record counts as not bought.
bool Bought(int32_t weapon) {
    WeaponMangerCustom* weapons = Scripts::weaponProgress();
    const WeaponData* record = weapons ? weapons->Weapon(weapon) : nullptr;
    return record && record->bought;
}

}  // namespace

bool weapon_selection::IsDemoActivated() {
    return WeaponTrial::Running();
}

void weapon_selection::Awake() {
    guns = Displays(gameObject(), "Gun");
    // Replaces the value from the scene fields with the number of displays found, which the
    // wrap-around and range checks below depend on.
    total_weapons = int32_t(guns.size()) - 1;
    not_enough_coinobj = panel::Part(gameObject(), "NotEnoughCoins");
    // The handlers hold a Ref and look the shop up on each click, so a click arriving when the Ref
    // yields null does nothing.
    const Ref<weapon_selection> self(this);
    const auto on = [&](std::string_view name, std::function<void(weapon_selection&)> action) {
        OnClick(panel::Part(gameObject(), name), [self, action] {
            if (weapon_selection* shop = self.get()) action(*shop);
        });
    };
    on("WeaponNextButton", [](weapon_selection& s) { s.next_weapon_btn_click(); });
    on("WeaponPreviousButton", [](weapon_selection& s) { s.prev_weapon_btn_click(); });
    on("WeaponSelectionNextButton", [](weapon_selection& s) { s.next_pressed(); });
    on("WeaponSelectionBackButton", [](weapon_selection& s) { s.back_pressed(); });
    for (int32_t n = 1; n <= total_weapons; ++n) {
        GameObject* gun = guns[size_t(n)].get();
        OnClick(panel::Part(gun, "BuyWeaponButton"), [self, n] {
            weapon_selection* shop = self.get();
            // Buying acts on current_weapon, not on n, so a click from a display that is not the
            // current one must be dropped or the wrong weapon would be bought.
            if (!shop || shop->current_weapon != n) return;
            GameObject* display = shop->guns[size_t(n)].get();
            // The price charged is the one shown on the display, which guns::Refresh writes there.
            // Without a text the empty string fails to parse and the purchase is refused.
            const Text* price = panel::TextOf(panel::Part(display, "BuyCoinsText"));
            shop->buy_weapon(price ? price->text : std::string());
        });
        OnClick(panel::Part(gun, "UpgradeWeaponButton"), [self, n] {
            if (weapon_selection* shop = self.get()) shop->upgrade_weapon(n);
        });
    }
}

void weapon_selection::OnEnable() {
    if (InterfaceScript* ui = Scripts::interfaceScript()) {
        upgrade_panel = ui->weaponUpgradePanel;
        main_menu = ui->menuPanel;
    }
    UpDateCashText();
    // The saved selection may not match the displays that were found, so anything outside 1 to
    // total_weapons goes back to the first.
    if (current_weapon < 1 || current_weapon > total_weapons) current_weapon = 1;
    activate_weapon(current_weapon);
    panel::Show(not_enough_coinobj.get(), false);
    // End clears the bought flag without checking for a trial, so this test protects a weapon that
    // was really bought.
    if (WeaponTrial::Running()) WeaponTrial::End();
}

void weapon_selection::disable_all() {
    for (size_t n = 1; n < guns.size(); ++n) panel::Show(guns[n].get(), false);
}

// Hides all displays first, so a number outside the range leaves none visible.
void weapon_selection::activate_weapon(int32_t n) {
    disable_all();
    if (n >= 1 && n <= total_weapons) panel::Show(guns[size_t(n)].get(), true);
}

void weapon_selection::next_weapon_btn_click() {
    // Wraps around: with 4 weapons, next from 4 goes to 1, and previous from 1 goes to 4.
    current_weapon = current_weapon >= total_weapons ? 1 : current_weapon + 1;
    activate_weapon(current_weapon);
    for (std::string_view sound : kFourSounds) panel::Sfx(sound);
}

void weapon_selection::next_weapon_btn_click(int32_t n) {
    current_weapon = n > total_weapons ? 1 : n;
    activate_weapon(current_weapon);
}

void weapon_selection::prev_weapon_btn_click() {
    current_weapon = current_weapon <= 1 ? total_weapons : current_weapon - 1;
    activate_weapon(current_weapon);
    for (std::string_view sound : kFourSounds) panel::Sfx(sound);
}

// Returns false without changing anything when the text does not start with a number, the record
// is missing or the weapon is already bought. Only a shortage of cash gives the player a sound and
// a warning. Cash equal to the price is enough: 500 against 500 buys and leaves 0.
bool weapon_selection::buy_weapon(std::string_view priceText) {
    int32_t price = 0;
    const auto [end, error] = std::from_chars(priceText.data(), priceText.data() + priceText.size(), price);
    WeaponMangerCustom* weapons = Scripts::weaponProgress();
    WeaponData* record = weapons ? weapons->Weapon(current_weapon) : nullptr;
    GameData& game = *Scripts::gameData();
    if (error != std::errc() || !record || record->bought) return false;
    if (game.cash < price) {
        panel::Sfx("Interface/Unavailable");
        panel::Show(not_enough_coinobj.get(), true);
        return false;
    }
    record->bought = true;
    // Must come before SaveWeaponProgress, which also saves the game state; otherwise the stored
    // game would have the weapon but still the old cash.
    game.cash -= price;
    weapons->SaveWeaponProgress();
    activate_weapon(current_weapon);
    // The member vector named guns hides the class of the same name inside this scope, so "class
    // guns" is needed to name the component. Refresh swaps the display from locked to unlocked, as
    // the purchase happened while it was already showing.
    if (GameObject* display = guns[size_t(current_weapon)].get())
        if (class guns* lock = display->GetComponent<class guns>()) lock->Refresh();
    panel::Sfx("Interface/Buy");
    UpDateCashText();
    return true;
}

void weapon_selection::UpDateCashText() {
    panel::SetText(gameObject(), "CashText", std::to_string(Scripts::gameData()->cash));
}

void weapon_selection::upgrade_weapon(int32_t n) {
    GameObject* screen = upgrade_panel.get();
    if (!screen) return;
    if (weapons_upgrade* upgrades = screen->GetComponent<weapons_upgrade>()) {
        // Set before the screen is activated, because its OnEnable reads the number to choose the
        // display and back_pressed needs the panel to return to.
        upgrades->weapon_upgrade_no = n;
        upgrades->weapons_selection_panel = gameObject();
    }
    screen->SetActive(true);
    gameObject()->SetActive(false);
}

void weapon_selection::next_pressed() {
    gameObject()->SetActive(false);
    if (InterfaceScript* ui = Scripts::interfaceScript()) ui->GoToMenuPanel(ui->levelSelectionPanel.get());
    for (std::string_view sound : kFourSounds) panel::Sfx(sound);
}

void weapon_selection::back_pressed() {
    gameObject()->SetActive(false);
    if (InterfaceScript* ui = Scripts::interfaceScript()) ui->BackToMenu();
    panel::Sfx("Interface/Select");
}

void weapons_upgrade::Awake() {
    guns = Displays(gameObject(), "UpgradeGun");
    const Ref<weapons_upgrade> self(this);
    OnClick(panel::Part(gameObject(), "WeaponUpgradeBackButton"), [self] {
        if (weapons_upgrade* screen = self.get()) screen->back_pressed();
    });
}

void weapons_upgrade::OnEnable() {
    UpDateCashText();
    activate_weapon(weapon_upgrade_no);
    // Keys and pads start on the way back.
    panel::Focus(panel::Part(gameObject(), "WeaponUpgradeBackButton"));
}

void weapons_upgrade::disable_all() {
    for (size_t n = 1; n < guns.size(); ++n) panel::Show(guns[n].get(), false);
}

// An invalid number hides everything but leaves current_weapon at its last valid value.
void weapons_upgrade::activate_weapon(int32_t n) {
    disable_all();
    if (n < 1 || n >= int32_t(guns.size())) return;
    current_weapon = n;
    panel::Show(guns[size_t(n)].get(), true);
}

void weapons_upgrade::back_pressed() {
    disable_all();
    // The shop is shown before the focus moves to one of its buttons, and this screen is switched
    // off after that.
    panel::Show(weapons_selection_panel.get(), true);
    panel::Focus(panel::Part(weapons_selection_panel.get(), "WeaponSelectionNextButton"));
    gameObject()->SetActive(false);
    panel::Sfx("Interface/Select");
}

void weapons_upgrade::UpDateCashText() {
    panel::SetText(gameObject(), "CashText", std::to_string(Scripts::gameData()->cash));
}

// Walks the shared data from "WeaponPrice" to, say, "Weapon2" and its "CashPrice". The last
// argument of each read describes the place reached so far.
int32_t guns::Price() const {
    const std::string file(Data::kSharedFile);
    const DictionaryPtr prices = ReadDict(*Scripts::data()->Shared, "WeaponPrice", file);
    const std::string entry = "Weapon" + std::to_string(WeaponNum);
    return ReadInt(*ReadDict(*prices, entry, file + ": WeaponPrice"), "CashPrice",
                   file + ": WeaponPrice/" + entry);
}

void guns::Refresh() {
    const bool bought = Bought(WeaponNum);
    panel::Show(gameObject(), "Unlocked", bought);
    panel::Show(gameObject(), "Locked", !bought);
    // The price is looked up only while the weapon is locked, so a bought weapon needs no price
    // entry.
    if (!bought) panel::SetText(gameObject(), "BuyCoinsText", std::to_string(Price()));
}

// Reads the same record as guns::Refresh but touches no price, and updates only when the object is
// enabled.
void GunLockingUnlocking::OnEnable() {
    const bool bought = Bought(this_weapon_no);
    panel::Show(gameObject(), "Unlocked", bought);
    panel::Show(gameObject(), "Locked", !bought);
}

KX_REGISTER_CLASS(weapon_selection);
KX_REGISTER_CLASS(weapons_upgrade);
KX_REGISTER_CLASS(guns);
KX_REGISTER_CLASS(GunLockingUnlocking);

}  // namespace kx
