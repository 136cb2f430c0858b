// The hero's weapons and gadgets.
#include <algorithm>

#include "characters/Korvex.h"
#include "core/GameData.h"
#include "core/Scripts.h"

namespace kx {

namespace {

bool Held(const Weapon& w) {
    return w.type != "None";
}

}  // namespace

// Gives the position in availableWeapons, not the enum value: a kind listed third gives 2. A kind
// this mission does not allow gives -1, which callers must check before indexing.
int Korvex::SlotOf(WEAPONS aWeapon) const {
    const std::string_view name = EnumItemName(EnumNames<WEAPONS>::items, int(aWeapon));
    const auto it = std::find(availableWeapons.begin(), availableWeapons.end(), name);
    return it == availableWeapons.end() ? -1 : int(it - availableWeapons.begin());
}

std::unique_ptr<Weapon> Korvex::MakeWeapon(std::string_view aName) {
    std::unique_ptr<Weapon> made = ClassRegistry::Create<Weapon>(aName);
    // The weapon kinds come with their own issue (docs/seams.md): until then the base holds the
    // slot under the kind's name and never runs dry.
    if (!made) made = std::make_unique<Weapon>();
    made->Initialize(characterData, gameObject(), animator.get());
    // Set after Initialize, so the kind's name is what remains, even on a base object standing in
    // for it.
    made->type = std::string(aName);
    return made;
}

void Korvex::CountWeapons() {
    amountOfWeapons =
        int(std::count_if(weapons.begin(), weapons.end(), [](const auto& w) { return Held(*w); }));
}

void Korvex::AddWeapon(WEAPONS aWeapon) {
    const int i = SlotOf(aWeapon);
    if (i < 0) return;
    // A kind already held is only reset: the weapon in hand does not change and no switch sound
    // plays.
    if (weapons[i]->initialized) {
        weapons[i]->ResetWeapon(false);
        return;
    }
    if (weapon) weapon->SetWeaponActive(false);
    currentWeapon = aWeapon;
    weapons[i] = MakeWeapon(availableWeapons[i]);
    weapon = weapons[i].get();
    CountWeapons();
    Sound("Characters/Korvex/KorvexSwitchWeapon");
}

void Korvex::RemoveWeapon(WEAPONS aWeapon) {
    const int i = SlotOf(aWeapon);
    if (i < 0) return;
    if (weapon) weapon->Destroy();
    // An empty slot gets a bare Weapon instead of being erased, which would shift later slots out
    // of step with availableWeapons.
    weapons[i] = std::make_unique<Weapon>();
    // Walks down from the emptied slot to the nearest held one: with slots 0 and 1 held, removing
    // slot 3 goes past 2 and stops at 1.
    int j = i;
    while (j > 0 && !Held(*weapons[j])) --j;
    // With nothing held before it the search ends on slot 0, held or not.
    weapon = weapons[j].get();
    // currentWeapon has to follow weapon, as switching starts from its slot.
    if (const EnumItem* item = FindEnumItem(EnumNames<WEAPONS>::items, availableWeapons[j]))
        currentWeapon = WEAPONS(item->value);
    weapon->SetWeaponActive(true);
    CountWeapons();
    Sound("Characters/Korvex/KorvexSwitchWeapon");
}

void Korvex::NextWeapon() {
    const int i = SlotOf(currentWeapon);
    const int count = int(weapons.size());
    if (i < 0 || count == 0) return;
    int found = i;
    const GameData* game = Scripts::gameData();
    // Mobile wraps round, otherwise the search stops at the last slot. With four slots, 0 and 2
    // held and 2 in hand, mobile tries 3, then takes 0; elsewhere only 3 is tried and the weapon
    // stays.
    if (game && game->mobile) {
        for (int step = 1; step <= count; ++step) {
            const int k = (i + step) % count;
            if (Held(*weapons[k])) {
                found = k;
                break;
            }
        }
    } else {
        if (i == count - 1) return;
        for (int k = i + 1; k < count; ++k)
            if (Held(*weapons[k])) {
                found = k;
                break;
            }
    }
    if (found == i) return;
    weapon->SetWeaponActive(false);
    weapon = weapons[found].get();
    weapon->SetWeaponActive(true);
    if (const EnumItem* item = FindEnumItem(EnumNames<WEAPONS>::items, availableWeapons[found]))
        currentWeapon = WEAPONS(item->value);
    Sound("Characters/Korvex/KorvexSwitchWeapon");
}

void Korvex::PreviousWeapon() {
    const int i = SlotOf(currentWeapon);
    // Covers both a kind without a slot (-1) and the first slot; going back does not wrap, on
    // mobile either.
    if (i <= 0) return;
    int found = i;
    for (int k = i - 1; k >= 0; --k)
        if (Held(*weapons[k])) {
            found = k;
            break;
        }
    weapon->SetWeaponActive(false);
    weapon = weapons[found].get();
    weapon->SetWeaponActive(true);
    if (const EnumItem* item = FindEnumItem(EnumNames<WEAPONS>::items, availableWeapons[found]))
        currentWeapon = WEAPONS(item->value);
    Sound("Characters/Korvex/KorvexSwitchWeapon");
}

void Korvex::AddGadget(GADGETS aGadget) {
    const std::string_view name = EnumItemName(EnumNames<GADGETS>::items, int(aGadget));
    // One gadget of each kind at most: picking up a second resets and reactivates the first.
    for (const auto& g : gadgets)
        if (g->type == name) {
            g->ResetGadget();
            g->SetGadgetActive(true);
            return;
        }
    std::unique_ptr<Gadget> made = ClassRegistry::Create<Gadget>(name);
    // A kind with no registered class is ignored.
    if (!made) return;
    made->Initialize(characterData, weapons);
    gadgets.push_back(std::move(made));
}

}  // namespace kx
