#include "core/GameData.h"

#include <gtest/gtest.h>

#include "core/Data.h"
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
    for (const Case& c : {Case{"PC", false, false}, Case{"Android", false, true}, Case{"iOS", false, true},
                          Case{"PC", true, true}, Case{"android", false, false}}) {
        Data::Reset();
        GameData::Reset();
        Data::Initialize(GlobalsText().Override("Platform", c.platform).str(), "");
        GameData::Start(c.deviceIsPhone);
        EXPECT_EQ(GameData::mobile, c.mobile) << c.platform << (c.deviceIsPhone ? " on a phone" : "");
    }
}

TEST_F(GameDataTest, MedalCountersAreTheGlobalEntryItself) {
    Data::Initialize(GlobalsText().str(), "");
    GameData::Start();
    GameData::medalProgression->at("Medal1").i(1);
    EXPECT_NE(TextLoader::SaveText(*Data::Globals).find("MedalProgression [#Medal1:1,#Medal2:3]"),
              std::string::npos);
}

TEST_F(GameDataTest, MedalProgressionOfAnotherKindStopsStartUp) {
    Data::Initialize(GlobalsText().Override("MedalProgression", "0").str(), "");
    EXPECT_EQ(DataErrorOf([] { GameData::Start(); }),
              "Globals.txt: key \"MedalProgression\": Got uninitialized dictionary");
}

TEST_F(GameDataTest, WritingBackRefillsBoughtItemsAsStrings) {
    Storage::WriteFileAtomic(folder / "Globals.txt", GlobalsText().str());
    Data::Initialize(GlobalsText().str(), "");
    GameData::boughtShopItems = {"ShopItem1", "ShopItem2", "ShopItem3"};
    GameData::CopyFromGameDataToGlobals();
    const DicList& items = Data::Globals->at("BoughtShopItems").l();
    ASSERT_EQ(items.size(), 3u);
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].s(), GameData::boughtShopItems[i]);
    EXPECT_NE(
        Storage::ReadFile(folder / "Globals.txt")->find("BoughtShopItems [ShopItem1,ShopItem2,ShopItem3]\n"),
        std::string::npos);
}

}  // namespace
}  // namespace kx
