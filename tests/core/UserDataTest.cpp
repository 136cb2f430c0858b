/*
 * Checks how the saved record under the key "Save" is judged, written and reset. Each test first
 * puts the same globals text on disk and into the running data, then calls Load, Save or Reset and
 * compares the stored record as exact text. Load keeps a record that matches the current version
 * and has the saved keys, and otherwise puts a fresh one in its place. Save also rewrites
 * Globals.txt, which is why the file and the data in memory must agree at the start.
 */
#include "core/Scripts.h"
#include "core/UserData.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/Data.h"
#include "core/GameData.h"
#include "core/TextLoader.h"
#include "tests/core/CoreFixture.h"

namespace kx {
namespace {

using test::GlobalsText;

class UserDataTest : public test::CoreFixture {
protected:
    // The shared data stays empty, as these tests need the globals alone.
    void StartWith(const std::string& globals) {
        Storage::WriteFileAtomic(folder / "Globals.txt", globals);
        Scripts::data()->Initialize(globals, "");
    }
    // Built from the globals at the moment of the call, so it is meaningful only after StartWith.
    static std::string Fresh() { return TextLoader::SaveText(*Scripts::data()->Globals); }
};

TEST_F(UserDataTest, LoadReplacesARecordThatCannotStand) {
    StartWith(GlobalsText().str());  // version v7, cash 10
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        bool replaced;
    };
    // The broken records differ from the good one in what they lack or misstate: v6 instead of v7,
    // no version line, no Cash line, or a bracket that never closes.
    const std::vector<Case> cases = {
        {"first start: no record", std::nullopt, true},
        {"empty record", "", true},
        {"another version",
         "VersionNumber v6\r\nSFX false\r\nCash 999\r\nBoughtShopItems []\r\n"
         "MedalProgression [#Medal1:0]\r\n",
         true},
        {"no version", "SFX false\r\nCash 999\r\nBoughtShopItems []\r\nMedalProgression [#Medal1:0]\r\n",
         true},
        {"a saved key missing",
         "VersionNumber v7\r\nSFX false\r\nBoughtShopItems []\r\n"
         "MedalProgression [#Medal1:0]\r\n",
         true},
        {"unreadable", "VersionNumber v7\r\nCash [#\r\n", true},
        {"good record, even with other values",
         "VersionNumber v7\r\nSFX true\r\nCash 999\r\nBoughtShopItems []\r\n"
         "MedalProgression [#Medal1:0]\r\n",
         false},
    };
    for (const Case& c : cases) {
        // Without this, the record left by one case would still be there for the first-start case,
        // which sets none.
        KeyValueStore::Instance().DeleteAll();
        // nullopt leaves the key absent, while an empty string stores a key with nothing in it.
        // Load has to replace both.
        if (c.stored) KeyValueStore::Instance().SetString("Save", *c.stored);
        UserData::Load();
        ASSERT_TRUE(KeyValueStore::Instance().HasKey("Save")) << c.what;
        const std::string after = KeyValueStore::Instance().GetString("Save");
        // A kept record must be unchanged to the byte. The good one holds Cash 999 while the
        // globals say 10, so differing values are no reason to replace it.
        if (c.replaced)
            EXPECT_EQ(after, Fresh()) << c.what;
        else
            EXPECT_EQ(after, *c.stored) << c.what;
    }
}

TEST_F(UserDataTest, RecordOfTheStoredVersionPassesAfterAnUpdate) {
    // The stored Globals.txt still holds the version of the first install; so does the record.
    StartWith(GlobalsText().Override("VersionNumber", "v1").str());
    UserData::Save();
    const std::string record = KeyValueStore::Instance().GetString("Save");
    Scripts::gameData()->cash = 5000;  // not saved: the record must stay as it was
    // The record and the loaded globals both say v1, so the versions match and the record stays.
    UserData::Load();
    EXPECT_EQ(KeyValueStore::Instance().GetString("Save"), record);
}

TEST_F(UserDataTest, SaveStoresTheSavedKeysAndRewritesGlobals) {
    StartWith("// kept\n" + GlobalsText().str());
    Scripts::gameData()->cash = 25;
    UserData::Save();
    const std::string record = KeyValueStore::Instance().GetString("Save");
    // The record holds the version and the saved keys, not the other globals such as Scene, and
    // its lines end in \r\n. Cash is 25, the value changed in memory, not the 10 from the file.
    EXPECT_EQ(record,
              "VersionNumber v7\r\nSFX false\r\nCash 25\r\nBoughtShopItems [ShopItem3,ShopItem7]\r\n"
              "MedalProgression [#Medal1:0,#Medal2:3]\r\n");
    const std::string stored = Storage::ReadFile(folder / "Globals.txt").value();
    // rfind with position 0 can match only at the start, so this is a starts-with test. The
    // rewrite must keep the comment line and the order of the keys after it.
    EXPECT_EQ(stored.rfind("// kept\nScene Level\n", 0), 0u);
    // The newlines on both sides match a whole line, so Cash 250 would not pass.
    EXPECT_NE(stored.find("\nCash 25\n"), std::string::npos);
}

TEST_F(UserDataTest, ResetStoresAFreshRecord) {
    StartWith(GlobalsText().str());
    KeyValueStore::Instance().SetString("Save", "stale");
    UserData::Reset();
    EXPECT_EQ(KeyValueStore::Instance().GetString("Save"), Fresh());
}

}  // namespace
}  // namespace kx
