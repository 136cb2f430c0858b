// The hero's weapon inventory with stand-in weapons: next and previous with and without the phone's
// wrap, picking a held weapon again, running dry.
#include <gtest/gtest.h>

#include "characters/CharacterManager.h"
#include "characters/Korvex.h"
#include "tests/missions/MissionFixture.h"

namespace kx {
namespace {

class InventoryTest : public test::MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        gameLevel->characters.Initialize();
        ASSERT_TRUE(gameLevel->characters.AddCharacter("Korvex", CONTROLLER::User, SpawnData{}));
        hero = Scripts::korvex();
    }
    // Slots 0-4 (DesertEagle, Magnum, Remington, AK47, Rpg): held where the mask has a 1.
    void Hold(const std::string& mask, int current) {
        for (size_t i = 0; i < mask.size(); ++i)
            hero->weapons[i] =
                mask[i] == '1' ? hero->MakeWeapon(hero->availableWeapons[i]) : std::make_unique<Weapon>();
        hero->weapon = hero->weapons[current].get();
        hero->currentWeapon = WEAPONS(current);
        hero->CountWeapons();
    }
    int Current() const { return int(hero->currentWeapon); }
    Korvex* hero = nullptr;
};

struct SwitchCase {
    const char* held;
    int from;
    bool next;  // else previous
    bool mobile;
    int to;
};

class Switching : public InventoryTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(Switching, LandsOnTheHeldSlot) {
    const SwitchCase c = GetParam();
    Scripts::gameData()->mobile = c.mobile;
    Hold(c.held, c.from);
    if (c.next)
        hero->NextWeapon();
    else
        hero->PreviousWeapon();
    EXPECT_EQ(Current(), c.to);
    EXPECT_EQ(hero->weapon, hero->weapons[c.to].get());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Switching,
    ::testing::Values(
        // next, desktop: forward to the next held slot; none after it, or the last slot: stays
        SwitchCase{"11010", 1, true, false, 3}, SwitchCase{"11010", 3, true, false, 3},
        SwitchCase{"11011", 4, true, false, 4}, SwitchCase{"11111", 0, true, false, 1},
        // next, phone: wraps from the last held to the first
        SwitchCase{"11010", 3, true, true, 0}, SwitchCase{"01001", 4, true, true, 1},
        SwitchCase{"01000", 1, true, true, 1},
        // previous: back to the held slot before, never wrapping; nothing on the first slot
        SwitchCase{"11010", 3, false, false, 1}, SwitchCase{"10010", 3, false, true, 0},
        SwitchCase{"11010", 0, false, true, 0}, SwitchCase{"01010", 1, false, false, 1},
        SwitchCase{"01011", 1, false, true, 1}));

TEST_F(InventoryTest, PickingUpAHeldWeaponKeepsTheOneInHand) {
    EXPECT_EQ(hero->currentWeapon, WEAPONS::Magnum);
    hero->AddWeapon(WEAPONS::AK47);
    EXPECT_EQ(hero->currentWeapon, WEAPONS::AK47);
    EXPECT_EQ(hero->amountOfWeapons, 2);
    const Weapon* magnum = hero->weapons[1].get();
    hero->AddWeapon(WEAPONS::Magnum);
    EXPECT_EQ(hero->currentWeapon, WEAPONS::AK47);
    EXPECT_EQ(hero->weapons[1].get(), magnum);  // reset, not replaced
    EXPECT_EQ(hero->amountOfWeapons, 2);
}

TEST_F(InventoryTest, AnEmptiedWeaponGivesWayToTheHeldOneBefore) {
    Hold("01011", 3);
    hero->RemoveWeapon(WEAPONS::AK47);
    EXPECT_EQ(hero->currentWeapon, WEAPONS::Magnum);
    EXPECT_EQ(hero->weapons[3]->type, "None");
    EXPECT_EQ(hero->amountOfWeapons, 2);
    // With nothing held before it the search ends on the first slot, empty or not.
    Hold("00100", 2);
    hero->RemoveWeapon(WEAPONS::Remington);
    EXPECT_EQ(hero->currentWeapon, WEAPONS::DesertEagle);
    EXPECT_EQ(hero->weapon->type, "None");
    EXPECT_EQ(hero->amountOfWeapons, 0);
}

}  // namespace
}  // namespace kx
