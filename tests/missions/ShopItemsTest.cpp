// Buying shop items: what it costs, what it refuses, and that a purchase outlives the run.
#include <gtest/gtest.h>

#include <string>

#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/KeyReader.h"
#include "missions/ShopItemManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "tests/core/CoreFixture.h"

namespace kx {
namespace {

// Exercises the shop's purchase code against real built-in data over a persistent folder. SetUp
// ends in StartRun, which loads the globals and shared data and then starts gameData. The tests
// then set cash and boughtShopItems by hand and call the static ShopItemManager functions, which
// work on that same run. Tests that need other prices edit the loaded shared data in place.
// Persistence is checked by calling NewRun and then StartRun, in that order, so that the second
// run has only what the first one stored.
class ShopItemsTest : public test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        StartRun();
    }
    // The built-in data over the persistent folder, as a start of the game reads it.
    void StartRun() {
        gameRun->data.Initialize(BuiltinData::ReadOrCreateGlobals(),
                                 BuiltinData::ReadText(Data::kSharedFile));
        gameRun->gameData.Start();
    }
    GameData& game() { return gameRun->gameData; }
};

TEST_F(ShopItemsTest, BuyingTakesThePriceOnlyWhenAffordableAndNotOwned) {
    // The price comes from the data and the cases are built around it, so they still hold when the
    // item is repriced. At zero the row that is one short would start with negative cash.
    const int price = ShopItemManager::Price("ShopItem6");
    ASSERT_GT(price, 0);
    struct Case {
        const char* name;
        int cash;
        bool owned;
        bool bought;
        int cashAfter;
    };
    // With a price of 500 the rows start with 500, 507, 499 and 1500 in cash and must end with 0,
    // 7, 499 and 1500.
    const Case cases[] = {
        {"cash exactly the price", price, false, true, 0},
        {"more than enough", price + 7, false, true, 7},
        {"one short", price - 1, false, false, price - 1},
        {"already owned", price * 3, true, false, price * 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the list and the cash are overwritten for each row, so a purchase in one row cannot
        // make the item owned in the next.
        game().boughtShopItems = c.owned ? std::vector<std::string>{"ShopItem6"} : std::vector<std::string>{};
        game().cash = c.cash;
        EXPECT_EQ(ShopItemManager::Buy("ShopItem6"), c.bought);
        EXPECT_EQ(game().cash, c.cashAfter);
        // Counting, rather than looking for the name, also catches an owned item being added a
        // second time.
        EXPECT_EQ(std::count(game().boughtShopItems.begin(), game().boughtShopItems.end(), "ShopItem6"),
                  (c.owned || c.bought) ? 1 : 0);
        EXPECT_TRUE(ShopItemManager::IsBought("ShopItem6") == (c.owned || c.bought));
    }
}

TEST_F(ShopItemsTest, APurchaseIsSavedAndBoughtInTheNextRun) {
    game().cash = 100000;
    ASSERT_TRUE(ShopItemManager::Buy("ShopItem9"));
    ASSERT_TRUE(ShopItemManager::Buy("ShopItem2"));
    const int cashLeft = game().cash;

    // The test makes no save call of its own, so the names and the reduced cash must have been
    // stored along the way.
    NewRun();
    StartRun();
    EXPECT_TRUE(ShopItemManager::IsBought("ShopItem9"));
    EXPECT_TRUE(ShopItemManager::IsBought("ShopItem2"));
    EXPECT_FALSE(ShopItemManager::IsBought("ShopItem1"));
    EXPECT_EQ(game().boughtShopItems, (std::vector<std::string>{"ShopItem9", "ShopItem2"}))
        << "in order of purchase";
    EXPECT_EQ(game().cash, cashLeft);
    EXPECT_FALSE(ShopItemManager::Buy("ShopItem9")) << "bought once";
}

TEST_F(ShopItemsTest, IsBoughtComparesTheWholeNameExactly) {
    // "ShopItem1" is the beginning of "ShopItem12", so a prefix or substring search would wrongly
    // report it as bought.
    game().boughtShopItems = {"ShopItem12"};
    EXPECT_TRUE(ShopItemManager::IsBought("ShopItem12"));
    EXPECT_FALSE(ShopItemManager::IsBought("ShopItem1"));
    EXPECT_FALSE(ShopItemManager::IsBought("shopitem12"));
}

TEST_F(ShopItemsTest, PriceTextHasThousandsSeparators) {
    struct Case {
        int price;
        const char* text;
    };
    for (const Case c :
         {Case{999, "$999"}, Case{1000, "$1,000"}, Case{25000, "$25,000"}, Case{1000000, "$1,000,000"}}) {
        // The price is changed in the loaded data, where PriceAsString looks it up. 999 and 1000
        // sit on either side of the first separator, and 1000000 needs two.
        gameRun->data.Shared->at("ShopItems").d().at("ShopItem3").d().at("CashPrice").i(c.price);
        EXPECT_EQ(ShopItemManager::PriceAsString("ShopItem3"), c.text);
    }
}

TEST_F(ShopItemsTest, AMissingPriceNamesTheFileTheEntryAndTheKey) {
    EXPECT_EQ(test::DataErrorOf([] { ShopItemManager::Price("ShopItem13"); }),
              "SharedData.txt: ShopItems: missing key \"ShopItem13\"");
    // With the entry present but its key gone, the reported path goes one level deeper, to
    // ShopItems/ShopItem3.
    gameRun->data.Shared->at("ShopItems").d().at("ShopItem3").d().erase("CashPrice");
    EXPECT_EQ(test::DataErrorOf([] { ShopItemManager::Price("ShopItem3"); }),
              "SharedData.txt: ShopItems/ShopItem3: missing key \"CashPrice\"");
    // A float is not converted: the key is found, but its entry holds no int, and the error says
    // so.
    gameRun->data.Shared->at("ShopItems").d().at("ShopItem4").d().set("CashPrice", DicEntry(1.5f));
    EXPECT_EQ(test::DataErrorOf([] { ShopItemManager::Price("ShopItem4"); }),
              "SharedData.txt: ShopItems/ShopItem4: key \"CashPrice\": Got uninitialized int");
}

// What a campaign surely pays: the starting cash and the lowest results band of every mission.
int CampaignPay(const Dictionary& shared, int startCash) {
    int pay = startCash;
    for (const auto& [name, mission] : shared.at("Missions").d()) {
        // Zero stands for no band seen yet. Bands of 300, 100 and 200 take lowest through 300, 100
        // and 100; a mission without bands adds nothing.
        int lowest = 0;
        for (const DicEntry& band : mission.d().at("rewards").l()) {
            // The amount starts at the fifth character. std::stoi stops at the first character
            // that is not a digit and throws if no number stands there.
            const int cash = std::stoi(band.s().substr(4));
            lowest = lowest == 0 ? cash : std::min(lowest, cash);
        }
        pay += lowest;
    }
    return pay;
}

TEST_F(ShopItemsTest, EveryItemHasAPriceAndTheCampaignPaysForAllItemsAndWeapons) {
    const Dictionary& shared = *gameRun->data.Shared;
    int items = 0;
    for (int n = 1; n <= ShopItemManager::kItemCount; ++n) {
        const int price = ShopItemManager::Price(ShopItemManager::ItemName(n));
        EXPECT_GT(price, 0) << n;
        items += price;
    }
    int weapons = 0;
    for (const auto& [name, entry] : shared.at("WeaponPrice").d()) weapons += entry.d().at("CashPrice").i();
    const int pay = CampaignPay(shared, ReadInt(*gameRun->data.Globals, "Cash", "Globals.txt"));
    // Together the two checks keep the total above half the pay and no higher than all of it: for
    // a pay of 10000, from 5001 to 10000.
    EXPECT_LE(items + weapons, pay) << "items " << items << ", weapons " << weapons;
    // Not so cheap that the cash has nothing left to buy halfway through.
    EXPECT_GT(items + weapons, pay / 2);
    EXPECT_LE(shared.at("Medals").d().at("Medal10").d().at("Data").i(), pay) << "MONEYMAN can be reached";
}

TEST_F(ShopItemsTest, BoughtSignsAreShownAndAMissingSignIsLoggedOnly) {
    GameObject* signs = GameObject::Create("OutfitSigns");
    // Only one of the two signs that the bought items need is created. It starts inactive, so
    // finding it active proves the call switched it on.
    GameObject* sign = GameObject::Create("OutfitSign", signs);
    sign->SetActive(false);
    game().boughtShopItems = {"ShopItem6", "ShopItem7"};
    Log::StartCapture();
    ShopItemManager::InitializeShopItems();
    const std::vector<Log::Line> lines = Log::StopCapture();
    EXPECT_TRUE(sign->activeSelf());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].message.find("\"ParkingSigns/ParkingSign\""), std::string::npos) << lines[0].message;
}

TEST_F(ShopItemsTest, AnItemWhoseFeatureComesLaterSaysSoWhenBought) {
    game().cash = 100000;
    // One capture spans all three purchases, so a single line also proves that ShopItem10 and
    // ShopItem5 logged nothing.
    Log::StartCapture();
    ASSERT_TRUE(ShopItemManager::Buy("ShopItem8"));
    ASSERT_TRUE(ShopItemManager::Buy("ShopItem10"));
    // Vehicle building is in the game: its item says nothing either.
    ASSERT_TRUE(ShopItemManager::Buy("ShopItem5"));
    const std::vector<Log::Line> lines = Log::StopCapture();
    ASSERT_EQ(lines.size(), 1u) << "the items that do something, or nothing by design, say nothing";
    EXPECT_NE(lines[0].message.find("ShopItem8 bought; safes in the city is not in the game yet"),
              std::string::npos)
        << lines[0].message;
}

}  // namespace
}  // namespace kx
