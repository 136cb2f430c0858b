// The results panel's reward and rows, the shop bought through its shop items, the settings'
// marks and choices, and the paged mission list, each on the smallest tree of named parts.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/Scripts.h"
#include "interface/MissionSelectPanel.h"
#include "interface/ResultsPanel.h"
#include "interface/SettingsPanel.h"
#include "interface/ShopPanel.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "missions/ShopItemManager.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Storage.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "tests/core/CoreFixture.h"

namespace kx {
namespace {

// Checks four menu panels by what they leave in the scene and in the game state. A builder makes a
// panel's named parts while the panel is inactive and adds the panel component last. The state the
// panel reads is set before it is activated, and World frames are then stepped by hand where the
// result takes time. Results are read back by object path or from the panel's own fields. Tests
// that loop over cases reset the world and make a new level before they build the next tree, so
// that lookups by name do not meet the previous case's parts.
class MenuPanelsTest : public test::CoreFixture {
protected:
    // The base fixture goes first, since the steps below fill in the run it provides. The level is
    // made last, when the shared data, game data and atlases are ready for it.
    void SetUp() override {
        CoreFixture::SetUp();
        Time::Reset();
        gameRun->data.Initialize(BuiltinData::ReadOrCreateGlobals(),
                                 BuiltinData::ReadText(Data::kSharedFile));
        gameRun->gameData.Start();
        gameRun->atlases.Initialize();
        NewLevel();
    }
    // Returns the new part so that calls can be nested: Part(Part(panel, "Cash"), "CashValue",
    // true) gives the path Cash/CashValue, with a Text on the inner part alone.
    static GameObject* Part(GameObject* parent, const std::string& name, bool withText = false) {
        GameObject* go = GameObject::Create(name, parent);
        go->AddComponent<RectTransform>();
        if (withText) go->AddComponent<Text>();
        return go;
    }
    static std::string TextOf(const char* path) {
        const GameObject* go = GameObject::Find(path);
        const Text* text = go ? go->GetComponent<Text>() : nullptr;
        return text ? text->text : "<none>";
    }
    // Looks at the object's own flag, not at its parents', so a part under a hidden parent can
    // still count as active. A path that finds nothing counts as inactive.
    static bool Active(const char* path) {
        const GameObject* go = GameObject::Find(path);
        return go && go->activeSelf();
    }
    // Adding 0.5 before the cut to int rounds to the nearest frame: Seconds(5) gives 300.5 and so
    // runs 300 frames of a sixtieth of a second. Without it, a product just under a whole number
    // would lose a frame.
    static void Seconds(float s) {
        for (int i = 0, n = int(s * 60 + 0.5f); i < n; ++i) World::RunFrame(1.0f / 60);
    }
    // The results panel's parts, inactive until the test shows it.
    static GameObject* Results() {
        GameObject* panel = GameObject::Create("ResultsPanel");
        panel->SetActive(false);
        for (const char* name : {"Filter", "Comment", "CashText", "NewHighscore"}) Part(panel, name, true);
        Part(Part(panel, "Score"), "ScoreValue", true);
        Part(Part(panel, "Time"), "Value", true);
        Part(Part(panel, "Cash"), "CashValue", true);
        GameObject* progress = Part(panel, "Progress");
        for (const char* row : {"TargetScore", "TargetTime", "HiddenPackage"}) {
            GameObject* r = Part(progress, row);
            Part(r, "Text", true);
            Part(r, "Icon");
            // The package row gets no Circle, unlike the two target rows, whose Circle can stand
            // for a missed goal.
            if (std::string(row) != "HiddenPackage") Part(r, "Circle");
        }
        for (const char* button : {"ResultsQuitButton", "ResultsContinueButton", "ResultsNextButton",
                                   "ResultsRetryButton", "ResultsSubmitButton", "ResultsEndGameButton"})
            Part(panel, button)->AddComponent<Button>();
        panel->AddComponent<ResultsPanel>();
        return panel;
    }
    // Puts a fresh default mission in place on each call, so a second call throws away the fields
    // set through the first. Keep the reference, or go through missionData, to set more than one
    // field.
    MissionData& Mission() {
        gameLevel->missions.missionData = std::make_shared<MissionData>();
        return *gameLevel->missions.missionData;
    }
};

// Runs the whole results sequence for 40 seeds and checks the drawn bonus in three places: the
// range, the cash in the game data and the two texts.
TEST_F(MenuPanelsTest, TheResultsBonusIsFiftyToNinetyNineAndTheTotalShownIncludesIt) {
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        World::Reset();
        NewLevel();
        // Seeded after the level is made, so the draws start from a known state just before the
        // panel runs.
        Random::Seed(seed);
        // Set again for each seed, so the expected total starts from 1000 whatever the last pass
        // added.
        Scripts::gameData()->cash = 1000;
        // In milliseconds: 95000 is 95 seconds, shown as 1:35.
        Mission().time = 95000;
        GameObject* panel = Results();
        panel->SetActive(true);
        Seconds(5);
        ResultsPanel& results = *panel->GetComponent<ResultsPanel>();
        ASSERT_TRUE(results.sequenceDone);
        const int bonus = results.LevelCoins;
        EXPECT_GE(bonus, ResultsPanel::kBonusMin);
        EXPECT_LE(bonus, ResultsPanel::kBonusMax);
        seen.insert(bonus);
        EXPECT_EQ(Scripts::gameData()->cash, 1000 + bonus);
        // CashText shows the bonus alone, while Cash/CashValue below shows the new total.
        EXPECT_EQ(TextOf("CashText"), std::to_string(bonus));
        // 1050 to 1099: "$1,0" and the last two digits.
        std::string total = "$1,0";
        // For a bonus of 57 the sum is 1057, its text from the third character on is "57", and the
        // expected total is "$1,057". This holds while the bonus has two digits.
        total += std::to_string(bonus + 1000).substr(2);
        EXPECT_EQ(TextOf("Cash/CashValue"), total);
        EXPECT_EQ(TextOf("Time/Value"), "1:35");
        const std::string comment = TextOf("Comment");
        // Just the two ends of the text key are checked, since the middle may differ between
        // seeds.
        EXPECT_TRUE(comment.starts_with("ResultsComment") && comment.ends_with("Text")) << comment;
    }
    // Fifty values are possible, and 40 even draws would give about 28 different ones, so more
    // than 10 leaves a wide margin.
    EXPECT_GT(seen.size(), 10u) << "the bonus is drawn, not fixed";
}

// Follows the goal rows in time, because a met goal and a missed one do not appear at the same
// moment. Each case states the outcome it expects instead of working it out from the scores.
TEST_F(MenuPanelsTest, EachGoalRowShowsItsTextColourIconAndCircleAfterItsPause) {
    struct Case {
        const char* name;
        int totalScore, targetScore, totalTime, targetTime;
        bool package;
        bool scoreMet, timeMet;
    };
    const Color white{1, 1, 1, 1};
    // The third case fixes the edges: a score of 1000 against a target of 1000 is not enough,
    // while a time of 90000 against 90000 still counts. The score must be beaten, the time must
    // not be exceeded.
    for (const Case& c : {Case{"all met", 1200, 1000, 60000, 90000, true, true, true},
                          Case{"score short", 900, 1000, 60000, 90000, false, false, true},
                          Case{"exactly the goals", 1000, 1000, 90000, 90000, false, true, true},
                          Case{"slow", 1500, 1000, 95000, 90000, true, true, false}}) {
        SCOPED_TRACE(c.name);
        World::Reset();
        NewLevel();
        MissionData& m = Mission();
        // Differs from the total score in each case, so the check of ScoreValue below shows that
        // the text comes from score and not from totalScore.
        m.score = 321;
        m.totalScore = c.totalScore;
        m.targetScore = c.targetScore;
        m.totalTime = c.totalTime;
        m.targetTime = c.targetTime;
        m.hiddenPackage = c.package;
        GameObject* panel = Results();
        panel->SetActive(true);
        World::RunFrames(4);  // the frames of the score, highscore and time steps
        EXPECT_EQ(TextOf("ScoreValue"), "321");
        EXPECT_FALSE(Active("TargetScore")) << "the rows wait a second";
        // The extra 0.05 adds three frames past the delay, far less than the half second a met
        // goal waits, so the two outcomes can be told apart on the next check.
        Seconds(ResultsPanel::kGoalsDelay + 0.05f);
        // A missed score goal shows at once, a met one after half a second more.
        EXPECT_EQ(Active("TargetScore"), !c.scoreMet);
        if (c.scoreMet) Seconds(ResultsPanel::kGoalMetDelay);
        ASSERT_TRUE(Active("TargetScore"));
        EXPECT_EQ(TextOf("TargetScore/Text"), c.scoreMet ? "BeatScoreSuccesText" : "BeatScoreFailureText");
        // Both sides are booleans: the text must be white when the goal is met and some other
        // colour when it is missed.
        EXPECT_EQ(GameObject::Find("TargetScore/Text")->GetComponent<Text>()->color == white, c.scoreMet);
        EXPECT_EQ(Active("TargetScore/Icon"), c.scoreMet);
        EXPECT_EQ(Active("TargetScore/Circle"), !c.scoreMet);
        // With half a second per met goal this waits 1.6 seconds, or 96 frames, enough for the two
        // remaining rows whichever goals were met.
        Seconds(3 * ResultsPanel::kGoalMetDelay + 0.1f);
        EXPECT_EQ(TextOf("TargetTime/Text"), c.timeMet ? "BeatTimeSuccesText" : "BeatTimeFailureText");
        EXPECT_EQ(Active("TargetTime/Icon"), c.timeMet);
        EXPECT_EQ(TextOf("HiddenPackage/Text"),
                  c.package ? "FindPackageSuccesText" : "FindPackageFailureText");
        EXPECT_EQ(GameObject::Find("HiddenPackage/Text")->GetComponent<Text>()->color == white, c.package);
        EXPECT_EQ(Active("HiddenPackage/Icon"), c.package);
    }
}

// Covers two separate rules in one table: which buttons end the sequence, and when the best score
// changes.
TEST_F(MenuPanelsTest, TheLastMissionOfTheLoopOffersOnlyTheEndAndABetterBestScoreIsTheNewHighscore) {
    struct Case {
        int mission, loopAt, highscore, totalScore;
        bool end, newHighscore;
    };
    // The end is offered when the mission equals loopAt, as in 20 of 20 and 1 of 1, but not in 3
    // of 20. The last case also has a total equal to the highscore, 800 and 800, which is no new
    // highscore.
    for (const Case& c : {Case{20, 20, 5000, 4000, true, false}, Case{3, 20, 100, 800, false, true},
                          Case{1, 1, 800, 800, true, false}}) {
        SCOPED_TRACE(c.mission);
        World::Reset();
        NewLevel();
        Scripts::gameData()->loopMissionsAt = c.loopAt;
        Scripts::gameData()->highscore = c.highscore;
        Mission().mission = c.mission;
        // Written through missionData because another call of Mission() would replace the object
        // and lose the mission number set above.
        gameLevel->missions.missionData->totalScore = c.totalScore;
        GameObject* panel = Results();
        panel->SetActive(true);
        Seconds(5);
        EXPECT_EQ(Active("ResultsEndGameButton"), c.end);
        for (const char* way : {"ResultsQuitButton", "ResultsContinueButton"})
            EXPECT_EQ(Active(way), !c.end) << way;
        EXPECT_FALSE(Active("ResultsSubmitButton"));
        EXPECT_EQ(Active("NewHighscore"), c.newHighscore);
        // The stored value rises to the new total or stays: 100 becomes 800 in the second case,
        // and 5000 is kept in the first.
        EXPECT_EQ(Scripts::gameData()->highscore, std::max(c.highscore, c.totalScore));
    }
}

// The shop's grid: one button per item the data defines, bought through ShopItemManager.
class ShopPanelTest : public MenuPanelsTest {
protected:
    // ShopItems is left empty on purpose: the panel fills it with the ShopItem buttons that the
    // tests look up by name. The other parts are the fixed ones whose text or visibility the panel
    // changes.
    GameObject* Shop() {
        GameObject* panel = GameObject::Create("ShopPanel");
        panel->AddComponent<RectTransform>();
        panel->SetActive(false);
        Part(panel, "ShopItems");
        GameObject* information = Part(panel, "Information");
        Part(information, "Header", true);
        Part(information, "Description", true);
        GameObject* buy = Part(panel, "BuyButton");
        Part(buy, "Label", true);
        buy->AddComponent<Button>();
        for (const char* name : {"Owned", "NotEnoughCash", "NotEnoughCoinsPanel"}) Part(panel, name);
        Part(Part(panel, "Cash"), "CashValue", true);
        panel->AddComponent<ShopPanel>();
        return panel;
    }
};

// Opens the shop with one item bought and 1000 in cash, then compares each button's marks with
// what the price and the bought list imply.
TEST_F(ShopPanelTest, TheGridHoldsTheItemsTheDataDefinesEachShowingItsState) {
    Scripts::gameData()->cash = 1000;
    Scripts::gameData()->boughtShopItems = {"ShopItem3"};
    GameObject* panel = Shop();
    panel->SetActive(true);
    World::RunFrames(2);
    ShopPanel& shop = *panel->GetComponent<ShopPanel>();
    // Stops the test if the count differs, because the loop and the layout checks below rely on
    // twelve items.
    ASSERT_EQ(ShopPanel::DefinedItems(), 12);
    EXPECT_EQ(shop.ShopButtons.size(), 13u) << "12 items and the unused first entry";
    EXPECT_EQ(GameObject::Find("ShopItem13"), nullptr);
    for (int k = 1; k <= 12; ++k) {
        const std::string name = "ShopItem" + std::to_string(k);
        const bool bought = k == 3;
        // A price equal to the cash still counts as affordable. ShopItem1, at $4,000, is too dear
        // here, and ShopItem3 gets no New mark because it is bought.
        const bool affordable = ShopItemManager::Price(name) <= 1000;
        EXPECT_EQ(Active((name + "/Check").c_str()), bought) << name;
        EXPECT_EQ(Active((name + "/New").c_str()), !bought && affordable && k != 1) << name;  // 1 is shown
        const UiImage* icon = GameObject::Find((name + "/Icon").c_str())->GetComponent<UiImage>();
        EXPECT_EQ(icon->sprite, name);
    }
    // The row layout: five to a row from x -256, rows at 146, 42, -58.
    EXPECT_EQ(GameObject::Find("ShopItem7")->GetComponent<RectTransform>()->anchoredPosition, Vec2(-128, 42));
    // Counting from zero, item 12 is number 11: row 11 / 5 = 2 and column 11 % 5 = 1. With columns
    // 128 apart that gives x = -256 + 128 = -128, on the third row at -58.
    EXPECT_EQ(GameObject::Find("ShopItem12")->GetComponent<RectTransform>()->anchoredPosition,
              Vec2(-128, -58));
    // Nothing has been pressed yet, so the first item is the one described on opening.
    EXPECT_EQ(shop.informationShopItem, "ShopItem1");
    EXPECT_EQ(TextOf("Information/Header"), "ShopItem1HeaderText");
    EXPECT_EQ(TextOf("BuyButton/Label"), "BuyText $4,000");
}

TEST_F(ShopPanelTest, BuyingTakesThePriceOnceAndShortCashChangesNothingButShowsTheNotice) {
    // Lies between the prices of the two items used, 2000 and 4000, so one purchase is refused and
    // the other goes through.
    Scripts::gameData()->cash = 2500;
    GameObject* panel = Shop();
    panel->SetActive(true);
    World::RunFrames(2);
    ShopPanel& shop = *panel->GetComponent<ShopPanel>();
    // ShopItem1 costs 4000: too dear.
    EXPECT_FALSE(shop.BuyPresssedCustom());
    // A refused purchase must leave both the cash and the bought list as they were.
    EXPECT_EQ(Scripts::gameData()->cash, 2500);
    EXPECT_FALSE(ShopItemManager::IsBought("ShopItem1"));
    EXPECT_TRUE(Active("NotEnoughCash"));
    Seconds(ShopPanel::kNoticeTime + 0.1f);
    EXPECT_FALSE(Active("NotEnoughCash")) << "gone after a second";
    // ShopItem3 costs 2000, pressed through its button then the buy button.
    ASSERT_TRUE(GameObject::Find("ShopItem3")->GetComponent<Button>()->Press());
    // Choosing an item moves the selector, so the first item has to lose its own.
    EXPECT_TRUE(Active("ShopItem3/Selector"));
    EXPECT_FALSE(Active("ShopItem1/Selector"));
    ASSERT_TRUE(GameObject::Find("BuyButton")->GetComponent<Button>()->Press());
    // 2500 less the price of 2000.
    EXPECT_EQ(Scripts::gameData()->cash, 500);
    EXPECT_TRUE(ShopItemManager::IsBought("ShopItem3"));
    EXPECT_TRUE(Active("ShopItem3/Check"));
    EXPECT_FALSE(Active("BuyButton"));
    EXPECT_TRUE(Active("Owned"));
    // The purchase changes the game data during the press, but the cash text is read after one
    // more frame, in which the panel can refresh it.
    World::RunFrames(1);
    EXPECT_EQ(TextOf("Cash/CashValue"), "$500");
    // Bought once: the dispatcher's buy of the same item fails and takes nothing.
    shop.OnButton("BuyButton");
    EXPECT_EQ(Scripts::gameData()->cash, 500);
}

// Compares two items on the same phone setup: ShopItem5 can be looked at without a buy button, and
// ShopItem6 brings the button back, so the limit belongs to the item and not to the platform as a
// whole.
TEST_F(ShopPanelTest, OnAPhoneTheVehicleBuilderCanBeViewedButNotBought) {
    Scripts::gameData()->mobile = true;
    // Plenty for either item, so a missing buy button cannot come from the price.
    Scripts::gameData()->cash = 100000;
    GameObject* panel = Shop();
    panel->SetActive(true);
    World::RunFrames(2);
    ShopPanel& shop = *panel->GetComponent<ShopPanel>();
    shop.UpdateInformationCustom(GameObject::Find("ShopItem5"));
    EXPECT_EQ(TextOf("Information/Header"), "ShopItem5HeaderText");
    EXPECT_FALSE(Active("BuyButton"));
    shop.UpdateInformationCustom(GameObject::Find("ShopItem6"));
    EXPECT_TRUE(Active("BuyButton"));
}

// The settings screen's groups of choice buttons.
class SettingsPanelTest : public MenuPanelsTest {
protected:
    // Builds the choice buttons with the names the panel's tests press and look up. Graphics and
    // Controls are bare parts, there for the phone layout.
    GameObject* Settings() {
        GameObject* panel = GameObject::Create("SettingsPanel");
        panel->SetActive(false);
        // The labels argument is tested for null and its text is not used: passing "n" labels the
        // buttons with their index, leaving it out labels them "x".
        const auto group = [&](const char* name, std::vector<std::string> buttons,
                               const char* labels = nullptr) {
            GameObject* g = Part(panel, name);
            for (size_t i = 0; i < buttons.size(); ++i) {
                GameObject* b = Part(g, buttons[i]);
                b->AddComponent<UiImage>();
                b->AddComponent<Button>();
                Part(b, "Label", true)->GetComponent<Text>()->text = labels ? std::to_string(i) : "x";
            }
        };
        // Counts from zero, so numbered("MusicVolume", 11) gives MusicVolume0Button to
        // MusicVolume10Button, one button for each tenth from 0 to 1.
        const auto numbered = [](const char* stem, int n) {
            std::vector<std::string> names;
            for (int i = 0; i < n; ++i) names.push_back(stem + std::to_string(i) + "Button");
            return names;
        };
        group("Music", {"MusicOnButton", "MusicOffButton"});
        group("MusicVolume", numbered("MusicVolume", 11), "n");
        group("Sound", {"SoundOnButton", "SoundOffButton"});
        group("SoundVolume", numbered("SoundVolume", 11), "n");
        group("Fullscreen", {"FullscreenOnButton", "FullscreenOffButton"});
        group("FullscreenResolution", numbered("FullscreenResolution", 6));
        group("EffectsQuality",
              {"EffectsQualityLowButton", "EffectsQualityMediumButton", "EffectsQualityHighButton"});
        group("InvertMouse", {"InvertMouseOnButton", "InvertMouseOffButton"});
        group("MouseSensitivity", numbered("MouseSensitivity", 11), "n");
        Part(panel, "Graphics");
        Part(panel, "Controls");
        Part(panel, "CashText", true);
        panel->AddComponent<SettingsPanel>();
        return panel;
    }
};

// Sets values away from one another before opening, so that each group has a different button to
// mark.
TEST_F(SettingsPanelTest, OpeningMarksTheButtonOfEveryCurrentValue) {
    Data& data = *Scripts::data();
    data.music = true;
    // A value maps to the button of its tenth: 0.7 marks number 7, 0.3 marks number 3, and a
    // sensitivity of 1.0 marks number 10.
    data.musicVolume = 0.7f;
    data.sfx = false;
    data.sfxVolume = 0.3f;
    // The quality is stored by its own name, not the button's: "Fastest" belongs to Low, and
    // "Fantastic" to High.
    data.quality = "Fastest";
    Scripts::gameData()->invertMouse = true;
    Scripts::gameData()->mouseSensitivity = 1.0f;
    Application::SetResolution(1366, 768, true);
    GameObject* panel = Settings();
    // No frame is run after this, so the marks must be in place when the activation returns.
    panel->SetActive(true);
    const SettingsPanel& settings = *panel->GetComponent<SettingsPanel>();
    for (const char* marked : {"MusicOnButton", "MusicVolume7Button", "SoundOffButton", "SoundVolume3Button",
                               "FullscreenOnButton", "FullscreenResolution3Button", "EffectsQualityLowButton",
                               "InvertMouseOnButton", "MouseSensitivity10Button"})
        EXPECT_TRUE(settings.Marked(marked)) << marked;
    // Includes direct neighbours such as volume 6 beside 7, which would show a rounding slip in
    // finding the button.
    for (const char* clear :
         {"MusicOffButton", "MusicVolume6Button", "SoundOnButton", "FullscreenOffButton",
          "FullscreenResolution1Button", "EffectsQualityHighButton", "MouseSensitivity0Button"})
        EXPECT_FALSE(settings.Marked(clear)) << clear;
    // The test gave this size to Application alone, so opening the panel has to bring it into the
    // saved data.
    EXPECT_EQ(data.fullScreenWidth, 1366);
    EXPECT_EQ(data.fullScreenHeight, 768);
    // The label's colour follows the mark: grey for the current choice, normal for the others in
    // its group.
    EXPECT_EQ(GameObject::Find("MusicVolume7Button/Label")->GetComponent<Text>()->color, settings.greyColor);
    EXPECT_EQ(GameObject::Find("MusicVolume6Button/Label")->GetComponent<Text>()->color,
              settings.normalColor);
}

// Presses one button after another on the same open panel, then starts a new run to see which
// choices were stored.
TEST_F(SettingsPanelTest, EachChoiceSetsItsValueMovesTheMarkAndIsSaved) {
    GameObject* panel = Settings();
    panel->SetActive(true);
    SettingsPanel& settings = *panel->GetComponent<SettingsPanel>();
    Data& data = *Scripts::data();
    GameData& game = *Scripts::gameData();
    struct Case {
        const char* button;
        // Called after the press. The lambdas capture by reference, so they read the value as it
        // is then, not as it was when the table was made.
        std::function<bool()> holds;
        const char* unmarked;  // the group's other button
    };
    // The order matters, since the choices build on each other: sensitivity 0 is chosen before 4,
    // so the second press must also clear the mark the first one set.
    const Case cases[] = {
        {"SoundVolume3Button", [&] { return std::abs(data.sfxVolume - 0.3f) < 1e-6f; },
         "SoundVolume10Button"},
        {"MusicVolume0Button", [&] { return data.musicVolume == 0.0f; }, "MusicVolume10Button"},
        {"MouseSensitivity0Button", [&] { return game.mouseSensitivity == SettingsPanel::kMinSensitivity; },
         "MouseSensitivity10Button"},
        {"MouseSensitivity4Button", [&] { return std::abs(game.mouseSensitivity - 0.4f) < 1e-6f; },
         "MouseSensitivity0Button"},
        {"MusicOffButton", [&] { return !data.music; }, "MusicOnButton"},
        {"InvertMouseOnButton", [&] { return game.invertMouse; }, "InvertMouseOffButton"},
        {"EffectsQualityHighButton", [&] { return data.quality == "Fantastic"; },
         "EffectsQualityMediumButton"},
        {"FullscreenResolution5Button",
         [&] {
             // A resolution choice must be both recorded and applied to the screen straight away.
             // Number 5, the last of the six, is 1920 by 1080.
             return data.fullScreenWidth == 1920 && Application::screenWidth() == 1920 &&
                    Application::screenHeight() == 1080;
         },
         "FullscreenResolution1Button"},
        {"FullscreenOnButton", [&] { return Application::fullScreen(); }, "FullscreenOffButton"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(GameObject::Find(c.button)->GetComponent<Button>()->Press()) << c.button;
        EXPECT_TRUE(c.holds()) << c.button;
        EXPECT_TRUE(settings.Marked(c.button)) << c.button;
        EXPECT_FALSE(settings.Marked(c.unmarked)) << c.button;
    }
    // Saved at once: a new run reads the choices back.
    NewRun();
    // Reads the stored values into the new run. The checks below go through gameRun, because data
    // and game were taken from the run before it.
    gameRun->data.Initialize(BuiltinData::ReadOrCreateGlobals(), BuiltinData::ReadText(Data::kSharedFile));
    EXPECT_FALSE(gameRun->data.music);
    EXPECT_NEAR(gameRun->data.sfxVolume, 0.3f, 1e-6f);
    EXPECT_EQ(gameRun->data.quality, "Fantastic");
    EXPECT_TRUE(gameRun->gameData.invertMouse);
}

// Without the Graphics section there is a gap on the panel, which the Controls section closes by
// moving up.
TEST_F(SettingsPanelTest, OnAPhoneTheGraphicsSectionIsHiddenAndTheControlsMoveUp) {
    Scripts::gameData()->mobile = true;
    GameObject* panel = Settings();
    // Given before activation, because the panel moves the section as it opens: y goes from -200
    // to 60 while x stays at 40.
    GenericFunctionsScript::FindChild(panel, "Controls")->GetComponent<RectTransform>()->anchoredPosition = {
        40, -200};
    panel->SetActive(true);
    EXPECT_FALSE(Active("Graphics"));
    EXPECT_EQ(GameObject::Find("Controls")->GetComponent<RectTransform>()->anchoredPosition, Vec2(40, 60));
}

// The paged list reached after a won mission's Next.
class MissionSelectPanelTest : public MenuPanelsTest {
protected:
    // MissionList starts empty. The panel adds the numbered buttons itself, one page at a time, so
    // the tests must wait for them.
    GameObject* List() {
        GameObject* panel = GameObject::Create("MissionSelectPanel");
        panel->AddComponent<RectTransform>();
        panel->SetActive(false);
        Part(panel, "MissionList");
        for (const char* b : {"MissionSelectBackButton", "PreviousPageButton", "NextPageButton"})
            Part(panel, b)->AddComponent<Button>();
        panel->AddComponent<MissionSelectPanel>();
        return panel;
    }
};

// Prepares the stored progress first, opens the list in the middle of its pages, and then turns to
// the last page.
TEST_F(MissionSelectPanelTest, TheListOpensOnThePageOfTheMissionAndLocksPastTheUnlockedCount) {
    KeyValueStore::Instance().SetInt("TUT_PREF", 1);
    // The unlocked count is a number of buttons, not a mission number: 12 opens buttons up to 12,
    // whatever missions they start.
    KeyValueStore::Instance().SetInt("MISSIONS_PREF", 12);
    Scripts::gameData()->mission = 14;
    // Button 11 (mission 6) played and short of its score goal.
    auto record = MissionManager::BindMission(6);
    // Completed but 100 short of the score goal, so the button earns the check mark and not the
    // trophy.
    record->completed = true;
    record->totalScore = 900;
    record->targetScore = 1000;
    record->totalTime = 999999;
    // Stored before the panel opens, since the marks are read while the page is built.
    gameRun->missionProgress.StoreMissionProgress(record);
    GameObject* panel = List();
    panel->SetActive(true);
    // The buttons come in one step apart, so the wait is a full page of steps with 0.2 seconds to
    // spare.
    Seconds(MissionSelectPanel::kPerPage * MissionSelectPanel::kButtonStep + 0.2f);
    MissionSelectPanel& list = *panel->GetComponent<MissionSelectPanel>();
    ASSERT_TRUE(list.pageBuilt);
    EXPECT_EQ(list.currentPage, 2);
    EXPECT_EQ(Scripts::gameData()->unlockedMissions, 12) << "the menu list's count";
    // Page 2 holds buttons 11 to 20. With 12 unlocked, 11 and 12 can be pressed and 13 to 20 are
    // there but locked.
    for (int n = 11; n <= 20; ++n) {
        const GameObject* button = GameObject::Find(std::to_string(n));
        ASSERT_NE(button, nullptr) << n;
        EXPECT_EQ(button->GetComponent<Button>()->interactable, n <= 12) << n;
    }
    // Buttons of another page are absent from the scene, not merely hidden.
    EXPECT_EQ(GameObject::Find("1"), nullptr);
    // New marks a button that is unlocked but not yet completed: 12 has it, and 11 lost it by
    // being completed.
    EXPECT_TRUE(Active("12/New"));
    EXPECT_TRUE(Active("11/Check"));
    EXPECT_FALSE(Active("11/Trophy"));
    EXPECT_FALSE(Active("11/New"));
    EXPECT_EQ(TextOf("13/Description"), "MissionLockedDescriptionText");
    EXPECT_EQ(TextOf("11/Header"), "Mission6HeaderText")
        << "button 11 starts mission 6, as on the menu's list";
    EXPECT_TRUE(Active("PreviousPageButton"));
    EXPECT_TRUE(Active("NextPageButton"));
    list.OnButton("NextPageButton");
    // The new page fills in step by step like the first, so it needs the same wait.
    Seconds(MissionSelectPanel::kPerPage * MissionSelectPanel::kButtonStep + 0.2f);
    EXPECT_EQ(list.currentPage, 3);
    EXPECT_FALSE(Active("NextPageButton"));
    // Calls the panel's handler directly, because the button itself is hidden by now. The limit on
    // the page number must therefore hold in the handler too.
    list.OnButton("NextPageButton");
    EXPECT_EQ(list.currentPage, 3) << "stays on the last page";
}

}  // namespace
}  // namespace kx
