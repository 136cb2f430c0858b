// The weapon progress record: what a stored text gives, what is written back, and the key-value
// entries the hero's weapons read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/WeaponKinds.h"
#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/ProgressJson.h"
#include "core/Scripts.h"
#include "flow/StartUpRunner.h"
#include "missions/ShopItemManager.h"
#include "platform/Log.h"
#include "platform/Storage.h"
#include "progression/WeaponMangerCustom.h"
#include "tests/core/CoreFixture.h"

namespace kx {
namespace {

// Follows the weapon records from stored text to memory, back to text and out to the key-value
// entries. Loading parses the text into one record per weapon and writes the entries; saving turns
// the records into text in the game data and writes the entries again. The text is JSON with full
// stops where commas would stand. SetUp loads the data files and starts the game data, but each
// test loads or starts up the records itself.
class WeaponProgressTest : public test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        // The price test takes its tables from the shared data loaded here and loads nothing
        // itself.
        gameRun->data.Initialize(BuiltinData::ReadOrCreateGlobals(),
                                 BuiltinData::ReadText(Data::kSharedFile));
        gameRun->gameData.Start();
    }
    WeaponMangerCustom& weapons() { return gameRun->weaponProgress; }
    static std::vector<WeaponData> Defaults() {
        std::vector<WeaponData> records;
        // The fields are bought, weapon number, ammo, accuracy and rof. Only weapon 0 is bought,
        // every level is 1, and the index equals the weapon number.
        for (int n = 0; n < 5; ++n) records.push_back({n == 0, n, 1, 1, 1});
        return records;
    }
};

TEST_F(WeaponProgressTest, StoredTextsGiveRecordsPlacedByWeaponNumber) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<WeaponData> records;
        bool error;
    };
    // The text names Weapon3 before Weapon1, yet each record must land at the index of its number.
    std::vector<WeaponData> reordered = Defaults();
    reordered[3] = {true, 3, 2, 4, 5};
    reordered[1] = {true, 1, 1, 1, 3};
    std::vector<WeaponData> partial = Defaults();
    partial[2] = {true, 2, 3, 1, 1};  // fields left out keep their defaults
    std::vector<WeaponData> longer = Defaults();
    // Weapon6 lies past the five kinds, so the list grows to seven. The gap at 5 is filled with an
    // unbought record at level 1.
    longer.push_back({false, 5, 1, 1, 1});
    longer.push_back({true, 6, 2, 2, 2});
    // "Dynamic" and the empty text are normal and give the defaults silently. In the cases marked
    // as errors the text is refused as a whole: the defaults stand and one error is logged, even
    // when a single field is wrong, such as an ammo of 1.5.
    const Case cases[] = {
        {"Dynamic", "Dynamic", Defaults(), false},
        {"empty", "", Defaults(), false},
        {"out of order",
         R"({"Weapon3":{"bought":true.)"
         R"("ammo":2."accuracy":4."rof":5}.)"
         R"("Weapon1":{"bought":true."ammo":1."accuracy":1."rof":3}})",
         reordered, false},
        {"some fields", R"({"Weapon2":{"bought":true."ammo":3}})", partial, false},
        {"a number past the kinds", R"({"Weapon6":{"bought":true."ammo":2."accuracy":2."rof":2}})", longer,
         false},
        {"not JSON", "{Weapon1", Defaults(), true},
        {"a member of another name", R"({"Gun1":{"bought":true}})", Defaults(), true},
        {"a negative number", R"({"Weapon-1":{"bought":true}})", Defaults(), true},
        {"a float field", R"({"Weapon1":{"ammo":1.5}})", Defaults(), true},
        {"an absurd number", R"({"Weapon99999999":{"bought":true}})", Defaults(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture surrounds only the load, so lines logged by the setup do not count.
        Log::StartCapture();
        weapons().LoadWeaponProgress(c.text);
        const std::vector<Log::Line> lines = Log::StopCapture();
        EXPECT_EQ(weapons().WeaponProgress, c.records);
        // ASSERT, because lines[0] is read next and must exist.
        ASSERT_EQ(lines.size(), c.error ? 1u : 0u);
        if (c.error) {
            EXPECT_EQ(lines[0].level, LogLevel::Error);
            EXPECT_NE(lines[0].message.find("Globals.txt: key \"WeaponProgress\""), std::string::npos)
                << lines[0].message;
        }
        // Code that looks a weapon up by number relies on index and number being equal, so this is
        // checked after refused texts too.
        for (size_t i = 0; i < weapons().WeaponProgress.size(); ++i)
            EXPECT_EQ(weapons().Weapon(int32_t(i))->WeaponNumber, int32_t(i));
    }
}

TEST_F(WeaponProgressTest, SavingThenLoadingGivesTheSameRecordsAndNoComma) {
    weapons().LoadWeaponProgress("Dynamic");
    EXPECT_EQ(gameRun->gameData.WeaponProgress, "Dynamic") << "nothing is written back before a change";
    *weapons().Weapon(2) = {true, 2, 3, 2, 5};
    // Only one field changes here, while record 2 is replaced whole, so both ways of editing a
    // record have to survive the save.
    weapons().Weapon(4)->bought = true;
    weapons().SaveWeaponProgress();
    const std::string stored = gameRun->gameData.WeaponProgress;
    // A comma anywhere would break the stored form, in which full stops separate both the fields
    // and the weapons.
    EXPECT_EQ(stored.find(','), std::string::npos) << stored;
    // The first 57 characters are the opening brace, the whole Weapon0 entry and the full stop
    // after it. They fix the order of the fields and show that weapons at their defaults are
    // written too.
    EXPECT_EQ(stored.substr(0, 57), R"({"Weapon0":{"bought":true."ammo":1."accuracy":1."rof":1}.)");

    // Copied before NewRun(), so the comparison at the end does not depend on the run that made
    // the records.
    const std::vector<WeaponData> saved = weapons().WeaponProgress;
    // The next run reads what the save left in Globals.txt.
    NewRun();
    // Reading the globals is enough to bring the saved text into the new game data; the records
    // follow only with the load below.
    gameRun->data.Initialize(BuiltinData::ReadOrCreateGlobals(), BuiltinData::ReadText(Data::kSharedFile));
    EXPECT_EQ(gameRun->gameData.WeaponProgress, stored);
    weapons().LoadWeaponProgress(gameRun->gameData.WeaponProgress);
    EXPECT_EQ(weapons().WeaponProgress, saved);
}

TEST_F(WeaponProgressTest, EveryWeaponsEntriesAreWrittenFromItsLevels) {
    // Only Weapon3 is named; the other four take the defaults, and their entries must be written
    // all the same.
    weapons().LoadWeaponProgress(R"({"Weapon3":{"bought":true."ammo":2."accuracy":5."rof":4}})");
    const KeyValueStore& store = KeyValueStore::Instance();
    struct Case {
        const char* name;
        int ammo;
        float accuracy;
        float rof;
    };
    // Ammo is 50 per level, accuracy is level / 7 and rof is 1 - level / 7. For the AK47, levels
    // 2, 5 and 4 give 100, 5/7 and 3/7. A higher rof level therefore stores a smaller number.
    const Case cases[] = {
        {"DesertEagle", 50, 1.0f / 7, 6.0f / 7}, {"Magnum", 50, 1.0f / 7, 6.0f / 7},
        {"Remington", 50, 1.0f / 7, 6.0f / 7},   {"AK47", 100, 5.0f / 7, 3.0f / 7},
        {"Rpg", 50, 1.0f / 7, 6.0f / 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        // The fallback of -1 is never a written value, so a missing entry fails the comparison.
        EXPECT_EQ(store.GetInt(name + "ammo", -1), c.ammo);
        EXPECT_FLOAT_EQ(store.GetFloat(name + "accuracy", -1.0f), c.accuracy);
        EXPECT_FLOAT_EQ(store.GetFloat(name + "rof", -1.0f), c.rof);
    }
    // A change rewrites them.
    weapons().Weapon(1)->ammo = 5;
    // Changing the record alone is not what updates the entry; the save writes it. Magnum is
    // weapon 1, and 5 levels at 50 make 250.
    weapons().SaveWeaponProgress();
    EXPECT_EQ(store.GetInt("Magnumammo", -1), 250);
}

TEST_F(WeaponProgressTest, StartUpFillsTheRecordsAndTheEntries) {
    Scripts::runState()->scriptedConsent = false;
    // No load is called by the test: the start-up itself must fill the records and write the
    // entries.
    StartUpRunner::RunToGame();
    EXPECT_EQ(Scripts::weaponProgress()->WeaponProgress, Defaults());
    for (std::string_view name : kWeaponKindNames) {
        const std::string key(name);
        EXPECT_EQ(KeyValueStore::Instance().GetInt(key + "ammo", -1), 50) << key;
        EXPECT_GT(KeyValueStore::Instance().GetFloat(key + "rof", -1.0f), 0.0f) << key;
    }
}

TEST_F(WeaponProgressTest, TheHeroIsGivenEveryBoughtWeaponButTheFirst) {
    weapons().LoadWeaponProgress(R"({"Weapon0":{"bought":true}.)"
                                 R"("Weapon2":{"bought":true}.)"
                                 R"("Weapon4":{"bought":true}})");
    // Weapon 0 is bought in the text but left out of the result, and the others come in rising
    // order of number.
    EXPECT_EQ(ShopItemManager::GetWeaponsIntialized(), (std::vector<int32_t>{2, 4}));
}

TEST_F(WeaponProgressTest, EveryWeaponAfterTheFirstHasAPriceAndEveryUpgradeCostsMoreThanTheLast) {
    const Dictionary& shared = *gameRun->data.Shared;
    for (int n = 1; n < kWeaponKindCount; ++n)
        EXPECT_GT(shared.at("WeaponPrice").d().at("Weapon" + std::to_string(n)).d().at("CashPrice").i(), 0)
            << n;
    EXPECT_FALSE(shared.at("WeaponPrice").d().contains("Weapon0")) << "the starting weapon is not sold";
    struct Track {
        const char* section;
        const char* prefix;
    };
    for (const Track t : {Track{"Ammos", "Ammo"}, Track{"Accuracys", "Accuracy"}, Track{"Rofs", "Rof"}}) {
        // Starts again at 0 for each track, so the level 2 price must be above zero and every
        // later one above the price before it.
        int last = 0;
        // The store sells levels 2 to 5 (a weapon comes at 1).
        for (int level = 2; level <= 5; ++level) {
            const int price =
                shared.at(t.section).d().at(t.prefix + std::to_string(level)).d().at("CashPrice").i();
            EXPECT_GT(price, last) << t.prefix << level;
            last = price;
        }
    }
}

}  // namespace
}  // namespace kx
