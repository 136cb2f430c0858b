/*
 * Checks what starting the game data takes from the parsed Globals dictionary and what copying
 * back puts into it. The tests first feed generated Globals text to Initialize, because Start and
 * the copy both work on the dictionary it fills. Results are then read from the game data, the
 * dictionary, its saved text or the file in the test's folder.
 */
#include "core/GameData.h"

#include <gtest/gtest.h>

#include "core/Data.h"
#include "core/Scripts.h"
#include "core/TextLoader.h"
#include "tests/core/CoreFixture.h"

namespace kx {
namespace {

using test::DataErrorOf;
using test::GlobalsText;

class GameDataTest : public test::CoreFixture {};

TEST_F(GameDataTest, StartMarksPhoneBuilds) {
    struct Case {
        const char* platform;
        bool deviceIsPhone;
        bool mobile;
    };
    // Platform names match by exact case, so "android" is not a phone build, while a phone device
    // makes even "PC" mobile.
    for (const Case& c : {Case{"PC", false, false}, Case{"Android", false, true}, Case{"iOS", false, true},
                          Case{"PC", true, true}, Case{"android", false, false}}) {
        NewRun();
        Scripts::data()->Initialize(GlobalsText().Override("Platform", c.platform).str(), "");
        Scripts::gameData()->Start(c.deviceIsPhone);
        EXPECT_EQ(Scripts::gameData()->mobile, c.mobile)
            << c.platform << (c.deviceIsPhone ? " on a phone" : "");
    }
}

TEST_F(GameDataTest, MedalCountersAreTheGlobalEntryItself) {
    Scripts::data()->Initialize(GlobalsText().str(), "");
    Scripts::gameData()->Start();
    Scripts::gameData()->medalProgression->at("Medal1").i(1);
    // The counter was set through the game data pointer with no copy back, so finding 1 in the
    // saved text shows that both share one dictionary.
    EXPECT_NE(TextLoader::SaveText(*Scripts::data()->Globals).find("MedalProgression [#Medal1:1,#Medal2:3]"),
              std::string::npos);
}

TEST_F(GameDataTest, MedalProgressionOfAnotherKindStopsStartUp) {
    Scripts::data()->Initialize(GlobalsText().Override("MedalProgression", "0").str(), "");
    EXPECT_EQ(DataErrorOf([] { Scripts::gameData()->Start(); }),
              "Globals.txt: key \"MedalProgression\": Got uninitialized dictionary");
}

TEST_F(GameDataTest, WritingBackRefillsBoughtItemsAsStrings) {
    Storage::WriteFileAtomic(folder / "Globals.txt", GlobalsText().str());
    Scripts::data()->Initialize(GlobalsText().str(), "");
    Scripts::gameData()->boughtShopItems = {"ShopItem1", "ShopItem2", "ShopItem3"};
    Scripts::gameData()->CopyFromGameDataToGlobals();
    const DicList& items = Scripts::data()->Globals->at("BoughtShopItems").l();
    // The loop indexes boughtShopItems by this list's size, so a longer list would read past the
    // vector.
    ASSERT_EQ(items.size(), 3u);
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].s(), Scripts::gameData()->boughtShopItems[i]);
    EXPECT_NE(
        Storage::ReadFile(folder / "Globals.txt")->find("BoughtShopItems [ShopItem1,ShopItem2,ShopItem3]\n"),
        std::string::npos);
}

}  // namespace
}  // namespace kx
