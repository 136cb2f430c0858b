#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// The shop: "ShopItem1" to "ShopItem12", each bought once with the in-game cash and never sold
// back. The bought names live in GameData.boughtShopItems (in order of purchase, saved with the game
// state); prices are "CashPrice" of "ShopItems" -> name in the shared data. The features that own an
// item ask IsBought themselves; mission set-up applies the hero's items here. No state of its own.
class ShopItemManager {
public:
    static constexpr int kItemCount = 12;

    // Mission set-up, after the hero: the bought items' effects, then the hero's owned weapons.
    static void InitializeShopItems();
    // The weapon numbers the hero is given for the bought weapon records, in order (record 0, the
    // weapon he starts with, never). They reach the hero once he exists (docs/seams.md).
    static std::vector<int32_t> GetWeaponsIntialized();
    static void CreateJetpack();
    static void CreateOutfitSign();
    static void CreateParkingSign();

    // False, changing nothing, when the item is bought already or the cash is short; otherwise
    // the item is added, its price taken from the cash and the game state saved.
    static bool Buy(std::string_view shopItem);
    static bool IsBought(std::string_view shopItem);
    static bool CanAfford(std::string_view shopItem);
    // DataError naming SharedData.txt, the entry and "CashPrice" when the item has no price.
    static int32_t Price(std::string_view shopItem);
    static std::string PriceAsString(std::string_view shopItem);  // "$25,000"

    static std::string ItemName(int n) { return "ShopItem" + std::to_string(n); }
    // What an item still waits for, "" when its feature is in the game (or it has none).
    static std::string_view MissingFeature(std::string_view shopItem);
};

}  // namespace kx
