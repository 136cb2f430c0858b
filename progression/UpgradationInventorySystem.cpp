/*
 * Shows and sells upgrade levels for one weapon track. A track name picks a field of the weapon
 * record through UpgradeTrack, and the level there drives the bar, the price and the key-value
 * entry. FillBar refreshes these when the component is enabled and after a purchase, and leaves in
 * price_ the amount BuyUpgrade will charge. The bar-only component shares the same helpers but has
 * no price.
 */
#include "progression/UpgradationInventorySystem.h"

#include "core/Data.h"
#include "core/GameData.h"
#include "core/KeyReader.h"
#include "core/Scripts.h"
#include "interface/PanelParts.h"
#include "platform/GameObject.h"
#include "platform/Storage.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiImage.h"
#include "progression/WeaponMangerCustom.h"
#include "progression/weapon_selection.h"

namespace kx {

namespace {

// Gives null when there is no weapon manager, which callers must check before using the record.
WeaponData* Record(int32_t weapon) {
    WeaponMangerCustom* weapons = Scripts::weaponProgress();
    return weapons ? weapons->Weapon(weapon) : nullptr;
}

// The key-value entry of one track from its level, as the weapon reads it when it is made.
void WritePref(const std::string& weaponName, std::string_view track, int32_t level, int32_t total) {
    KeyValueStore& store = KeyValueStore::Instance();
    const std::string key = weaponName + std::string(track);
    if (track == "ammo") store.SetInt(key, level * WeaponMangerCustom::kAmmoPerLevel);
    // Accuracy rises with the level and rof falls: at level 2 of 7 they are about 0.29 and 0.71.
    if (track == "accuracy") store.SetFloat(key, float(level) / float(total));
    if (track == "rof") store.SetFloat(key, 1.0f - float(level) / float(total));
}

void ShowBar(GameObject* root, float fill) {
    if (UiImage* bar = panel::ImageOf(panel::Part(root, "Bar"))) bar->SetFillAmount(fill);
}

}  // namespace

// The level is a pointer to a member, so one piece of code can read and raise whichever field the
// name selects. An unknown name leaves it null, and callers test that first.
UpgradeTrack UpgradeTrack::For(std::string_view inventoryName) {
    if (inventoryName == "ammo") return {&WeaponData::ammo, "Ammos", "Ammo"};
    if (inventoryName == "accuracy") return {&WeaponData::accuracy, "Accuracys", "Accuracy"};
    if (inventoryName == "rof") return {&WeaponData::rof, "Rofs", "Rof"};
    return {};
}

// For the ammo track, level 3 is looked up as section "Ammos", entry "Ammo3". The last argument of
// each read spells out that path for error messages.
int32_t UpgradeTrack::Price(int32_t toLevel) const {
    const std::string file(Data::kSharedFile);
    const DictionaryPtr prices = ReadDict(*Scripts::data()->Shared, section, file);
    const std::string entry = std::string(prefix) + std::to_string(toLevel);
    const DictionaryPtr record = ReadDict(*prices, entry, file + ": " + std::string(section));
    return ReadInt(*record, "CashPrice", file + ": " + std::string(section) + "/" + entry);
}

void UpgradationInventorySystem::Awake() {
    if (Button* button = panel::Part(gameObject(), "UpgradeButton")
                             ? panel::Part(gameObject(), "UpgradeButton")->GetComponent<Button>()
                             : nullptr)
        button->onClick.AddListener([ref = Ref<UpgradationInventorySystem>(this)] {
            // The Ref check makes a press harmless once the component is gone.
            if (UpgradationInventorySystem* self = ref.get()) self->BuyUpgrade();
        });
}

float UpgradationInventorySystem::fill() const {
    const UpgradeTrack track = UpgradeTrack::For(InventoryName);
    const WeaponData* record = Record(WeaponNumber);
    if (!track.level || !record || TotalUpgration <= 0) return 0;
    // The bar is measured against TotalUpgration, not the buying limit: with the defaults, the
    // highest level on sale, 5 of 7, fills about 0.71.
    return float(record->*track.level) / float(TotalUpgration);
}

void UpgradationInventorySystem::FillBar() {
    const UpgradeTrack track = UpgradeTrack::For(InventoryName);
    const WeaponData* record = Record(WeaponNumber);
    if (track.level && record) {
        const int32_t level = record->*track.level;
        ShowBar(gameObject(), fill());
        // With a limit of 5, level 4 still offers level 5. At level 5 the price becomes 0 and
        // empty, and "Upgraded" replaces the button.
        const bool forSale = level < UpgrationAllowed;
        price_ = forSale ? track.Price(level + 1) : 0;
        panel::SetText(gameObject(), "Price", forSale ? std::to_string(price_) : std::string());
        panel::Show(gameObject(), "UpgradeButton", forSale);
        panel::Show(gameObject(), "Upgraded", !forSale);
    }
    // Runs after the display so the stored entry follows the record on enabling as well as after a
    // purchase.
    SetPrefs();
}

void UpgradationInventorySystem::SetPrefs() {
    const WeaponData* record = Record(WeaponNumber);
    const UpgradeTrack track = UpgradeTrack::For(InventoryName);
    if (record && track.level) WritePref(WeaponName, InventoryName, record->*track.level, TotalUpgration);
}

bool UpgradationInventorySystem::BuyUpgrade() {
    const UpgradeTrack track = UpgradeTrack::For(InventoryName);
    WeaponData* record = Record(WeaponNumber);
    GameData& game = *Scripts::gameData();
    // A price of 0 means nothing is for sale or FillBar has not set one yet, so the purchase is
    // refused before cash is looked at.
    if (!track.level || !record || price_ <= 0 || record->*track.level >= UpgrationAllowed) return false;
    if (game.cash < price_) {
        panel::Show(NotEnoughCoinsPanel.get(), true);
        return false;
    }
    // Must come before FillBar, which overwrites price_ with the cost of the following level.
    game.cash -= price_;
    record->*track.level += 1;
    for (const char* sound :
         {"Interface/Select", "Interface/StartGame", "Weapons/FiftyCaliberFire", "Effects/JetPackIgnition"})
        panel::Sfx(sound);
    // The manager exists here, since Record found the weapon through it.
    Scripts::weaponProgress()->SaveWeaponProgress();
    // Redraws from the raised level, sets the next price and rewrites the key-value entry.
    FillBar();
    if (weapons_upgrade* screen = gameObject()->GetComponentInParent<weapons_upgrade>())
        screen->UpDateCashText();
    return true;
}

void bar_fill::OnEnable() {
    const UpgradeTrack track = UpgradeTrack::For(InventoryName);
    const WeaponData* record = Record(WeaponNumber);
    if (!track.level || !record) return;
    // A total of 0 or less shows an empty bar instead of dividing by it.
    ShowBar(gameObject(), TotalUpgration > 0 ? float(record->*track.level) / float(TotalUpgration) : 0);
    // Enabling this bar also writes the track's entry, so showing it is enough to bring the stored
    // value in line with the record.
    WritePref(WeaponName, InventoryName, record->*track.level, TotalUpgration);
}

KX_REGISTER_CLASS(UpgradationInventorySystem);
KX_REGISTER_CLASS(bar_fill);

}  // namespace kx
