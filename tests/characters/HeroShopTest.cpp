// What mission set-up gives the new hero from the shop: the jetpack, god mode, the bought weapons.
#include <gtest/gtest.h>

#include "characters/Jetpack.h"
#include "characters/Korvex.h"
#include "progression/WeaponMangerCustom.h"
#include "tests/missions/MissionFixture.h"

namespace kx {
namespace {

class HeroShopTest : public test::MissionFixture {};

TEST_F(HeroShopTest, BoughtItemsAndWeaponsAreTheNewHerosFromTheStart) {
    BuildScene(1);
    Scripts::gameData()->boughtShopItems = {"ShopItem1", "ShopItem4"};
    std::vector<WeaponData>& records = gameRun->weaponProgress.WeaponProgress;
    records.resize(5);
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].WeaponNumber = int32_t(i);
        records[i].bought = i == 3;  // AK47
    }
    Start(1);
    const Korvex* hero = Scripts::korvex();
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(hero->characterData.godMode);
    const Jetpack* pack = hero->GetComponent<Jetpack>();
    ASSERT_NE(pack, nullptr);
    EXPECT_TRUE(pack->jetpack);
    EXPECT_EQ(hero->amountOfWeapons, 2);  // the Magnum and the bought AK47, in hand
    EXPECT_EQ(hero->currentWeapon, WEAPONS::AK47);
}

TEST_F(HeroShopTest, NothingBoughtNothingGiven) {
    BuildScene(1);
    Scripts::gameData()->boughtShopItems.clear();
    Scripts::gameData()->godMode = false;
    Start(1);
    const Korvex* hero = Scripts::korvex();
    ASSERT_NE(hero, nullptr);
    EXPECT_FALSE(hero->characterData.godMode);
    EXPECT_EQ(hero->GetComponent<Jetpack>(), nullptr);
}

}  // namespace
}  // namespace kx
