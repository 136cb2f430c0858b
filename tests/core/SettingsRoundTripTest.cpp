// Every saved setting comes back as its own value after a save and a new start.
#include <gtest/gtest.h>

#include "core/BuiltinData.h"
#include "core/Scripts.h"
#include "core/UserData.h"
#include "platform/Storage.h"
#include "tests/core/CoreFixture.h"

namespace kx {
namespace {

class SettingsRoundTripTest : public test::CoreFixture {
protected:
    void StartFromTheStoredFile() {
        const std::string stored = BuiltinData::ReadOrCreateGlobals();
        gameRun->data.Initialize(stored, BuiltinData::ReadText(Data::kSharedFile));
    }
};

// The keys on the save list come back as their own values; the others keep what the file holds.
TEST_F(SettingsRoundTripTest, EverySavedSettingAtADistinctValueReadsBackAsItself) {
    StartFromTheStoredFile();
    Data& d = gameRun->data;
    GameData& g = gameRun->gameData;
    // No two of the same kind share a value, so a setting written from another one is caught.
    d.sfx = false;
    d.music = true;
    d.sfxVolume = 0.125f;
    d.musicVolume = 0.375f;
    d.quality = "Beautiful";
    g.invertMouse = true;
    g.mouseSensitivity = 1.625f;
    g.cash = 4242;
    g.mission = 5;
    g.unlockedMissions = 7;
    g.highscore = 9191;
    g.boughtShopItems = {"ShopItem2", "ShopItem9"};
    g.missionProgress = "Dynamic";
    g.WeaponProgress = "{\"Weapon2\":{\"bought\":true}}";
    // Not on the save list: changed in memory only.
    d.fullScreenWidth = 1111;
    g.godMode = true;
    UserData::Save();

    NewRun();
    StartFromTheStoredFile();
    const Data& d2 = gameRun->data;
    const GameData& g2 = gameRun->gameData;
    EXPECT_FALSE(d2.sfx);
    EXPECT_TRUE(d2.music);
    EXPECT_FLOAT_EQ(d2.sfxVolume, 0.125f);
    EXPECT_FLOAT_EQ(d2.musicVolume, 0.375f);
    EXPECT_EQ(d2.quality, "Beautiful");
    EXPECT_TRUE(g2.invertMouse);
    EXPECT_FLOAT_EQ(g2.mouseSensitivity, 1.625f);
    EXPECT_EQ(g2.cash, 4242);
    EXPECT_EQ(g2.mission, 5);
    EXPECT_EQ(g2.unlockedMissions, 7);
    EXPECT_EQ(g2.highscore, 9191);
    EXPECT_EQ(g2.boughtShopItems, (std::vector<std::string>{"ShopItem2", "ShopItem9"}));
    EXPECT_EQ(g2.missionProgress, "Dynamic");
    EXPECT_EQ(g2.WeaponProgress, "{\"Weapon2\":{\"bought\":true}}");
    EXPECT_EQ(d2.fullScreenWidth, 1280) << "not on the save list";
    EXPECT_FALSE(g2.godMode) << "not on the save list";
}

}  // namespace
}  // namespace kx
