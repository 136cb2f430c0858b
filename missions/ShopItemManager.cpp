// The shop items: buying, prices and the effects mission set-up applies.
#include "missions/ShopItemManager.h"

#include <algorithm>
#include <array>
#include <utility>

#include "characters/Jetpack.h"
#include "characters/Korvex.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/KeyReader.h"
#include "core/Scripts.h"
#include "core/UserData.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "presentation/Map.h"
#include "progression/WeaponMangerCustom.h"
#include "vehicles/VehicleManager.h"

namespace kx {

namespace {

// Items bought before their feature is in the game do nothing but say so. An entry goes when its
// feature arrives (docs/seams.md lists where each one is called).
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kMissingFeatures = {{
    {"ShopItem6", "the outfit sign in the city"},
    {"ShopItem7", "the parking sign in the city"},
    {"ShopItem8", "safes in the city"},
    {"ShopItem9", "the HUD's cash multiplier"},
    {"ShopItem11", "beverage machines and cold ones in the city"},
}};

// The direct child `child` of the object `holder`, activated; an error naming both when either is
// missing (the item then shows nothing).
GameObject* ActivateSign(std::string_view holder, std::string_view child) {
    GameObject* signs = nullptr;
    // Only root objects are compared, so a holder nested under another object is not found. If
    // several roots share the name, the last one is used.
    for (Transform* root : World::Roots())
        if (root->gameObject()->name() == holder) signs = root->gameObject();
    GameObject* sign = GenericFunctionsScript::FindChildSimple(signs, child);
    if (!sign) {
        Log::Error("[ShopItemManager] the scene has no \"" + std::string(holder) + "/" + std::string(child) +
                   "\": the bought sign is not shown");
        return nullptr;
    }
    sign->SetActive(true);
    return sign;
}

}  // namespace

// Matches the whole item name. An empty result means there is nothing to report; a non-empty one
// points into the constant table, so it stays valid after the call.
std::string_view ShopItemManager::MissingFeature(std::string_view shopItem) {
    for (const auto& [item, feature] : kMissingFeatures)
        if (item == shopItem) return feature;
    return {};
}

// Applies the effects of the bought items in the order they were bought. The hero, the map and the
// vehicle registry should exist by now: each effect quietly leaves out the part whose object is
// absent, and nothing here tries again later.
void ShopItemManager::InitializeShopItems() {
    // A copy: an effect must not change the list it is read from.
    const std::vector<std::string> bought = Scripts::gameData()->boughtShopItems;
    for (const std::string& item : bought) {
        if (item == "ShopItem1") CreateJetpack();
        if (item == "ShopItem4")
            if (Korvex* hero = Scripts::korvex()) hero->characterData.godMode = true;
        if (item == "ShopItem6") CreateOutfitSign();
        if (item == "ShopItem7") CreateParkingSign();
    }
}

// Lists the positions in WeaponProgress of the bought weapons. Position 0 is left out even when it
// is marked as bought: with 0, 2 and 3 bought the result is 2 and 3. Without weapon progress the
// list is empty.
std::vector<int32_t> ShopItemManager::GetWeaponsIntialized() {
    std::vector<int32_t> weapons;
    const WeaponMangerCustom* progress = Scripts::weaponProgress();
    if (!progress) return weapons;
    for (size_t i = 1; i < progress->WeaponProgress.size(); ++i)
        if (progress->WeaponProgress[i].bought) weapons.push_back(int32_t(i));
    return weapons;
}

// Adds a new Jetpack component on each call, so it belongs in the set-up of a fresh hero, once per
// mission.
void ShopItemManager::CreateJetpack() {
    Korvex* hero = Scripts::korvex();
    if (!hero) return;
    if (Jetpack* jetpack = hero->gameObject()->AddComponent<Jetpack>()) jetpack->Initialize();
}

// The map icon depends on the sign: when ActivateSign finds none, it has logged the error and no
// icon is made.
void ShopItemManager::CreateOutfitSign() {
    if (GameObject* sign = ActivateSign("OutfitSigns", "OutfitSign"))
        if (Map* map = Scripts::map()) map->CreateMapIcon(sign, "OutfitSign");
}

void ShopItemManager::CreateParkingSign() {
    // The vehicles parked at the sign join the registry, empty-seated, with their map icons.
    if (GameObject* sign = ActivateSign("ParkingSigns", "ParkingSign")) {
        if (Map* map = Scripts::map()) map->CreateMapIcon(sign, "ParkingSign");
        // Runs after the sign is activated, and takes the vehicles from the children of the sign
        // itself, not from its holder.
        if (VehicleManager* vehicles = Scripts::vehicleManager())
            vehicles->AddVehiclesFromChildren(sign, VehicleManager::CONTROLLER::Empty);
    }
}

// Either buys the item completely or changes nothing and gives false. The price is read within
// CanAfford before anything is altered, so an item without a valid price entry fails while the
// list and the cash are still untouched.
bool ShopItemManager::Buy(std::string_view shopItem) {
    if (IsBought(shopItem) || !CanAfford(shopItem)) return false;
    GameData& gameData = *Scripts::gameData();
    gameData.boughtShopItems.emplace_back(shopItem);
    // CanAfford has made sure that the price is not above the cash, so this cannot go below zero:
    // 500 in cash and a price of 500 leaves 0.
    gameData.cash -= Price(shopItem);
    // Saved after both changes, so the stored state cannot hold the item without its payment or
    // the payment without its item.
    UserData::Save();
    // The purchase stands either way; a missing feature is only logged.
    if (const std::string_view missing = MissingFeature(shopItem); !missing.empty())
        Log::Info("[ShopItemManager] " + std::string(shopItem) + " bought; " + std::string(missing) +
                  " is not in the game yet, so it does nothing until then");
    return true;
}

// Compares whole names, so "ShopItem1" does not match "ShopItem11". Without game data it answers
// false.
bool ShopItemManager::IsBought(std::string_view shopItem) {
    const GameData* gameData = Scripts::gameData();
    if (!gameData) return false;
    const std::vector<std::string>& items = gameData->boughtShopItems;
    return std::find(items.begin(), items.end(), shopItem) != items.end();
}

bool ShopItemManager::CanAfford(std::string_view shopItem) {
    // Having exactly the price is enough.
    return Price(shopItem) <= Scripts::gameData()->cash;
}

// Reads the shared data anew on each call and keeps no copy, so Buy, CanAfford and the displayed
// price all come from the same entry. The context string grows with each step down, to tell which
// entry a failed read concerns.
int32_t ShopItemManager::Price(std::string_view shopItem) {
    const std::string file(Data::kSharedFile);
    const DictionaryPtr items = ReadDict(*Scripts::data()->Shared, "ShopItems", file);
    const DictionaryPtr entry = ReadDict(*items, shopItem, file + ": ShopItems");
    return ReadInt(*entry, "CashPrice", file + ": ShopItems/" + std::string(shopItem));
}

// For display only; Buy charges the plain number from Price.
std::string ShopItemManager::PriceAsString(std::string_view shopItem) {
    std::string text = "$";
    text += GenericFunctionsScript::AddSeparatorInInt(Price(shopItem), ",");
    return text;
}

}  // namespace kx
