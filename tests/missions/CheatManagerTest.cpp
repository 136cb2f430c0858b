// The cheat word and the cheat keys, through the input layer as a player would type them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/Korvex.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "flow/StartUpRunner.h"
#include "missions/CheatManager.h"
#include "missions/MedalsBaseManager.h"
#include "missions/PickUpManager.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "presentation/AudioManager.h"
#include "tests/missions/MissionFixture.h"

namespace kx {
namespace {

// Feeds keys and text into the input devices, runs a World frame, then calls the cheat manager's
// Update by hand and checks what changed in the saved data, the game data or the mission. Typed
// text turns `data().cheats` on; the key tests set that flag directly and use Tap. Which keys act
// depends on whether the menu is up or Start has begun a mission. A second fixture at the end
// starts the whole game instead and leaves the Update call to it.
class CheatManagerTest : public test::MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        gameRun->CreateServices();
        gameRun->gameData.Start();
        // Input is shared by all tests in the process, so it is cleared before and after each one;
        // otherwise a key left down could reach the next test.
        Input::Reset();
        Input::Install();
        BuildScene();
    }
    void TearDown() override {
        Input::Reset();
        MissionFixture::TearDown();
    }
    CheatManager& cheats() { return *Scripts::cheats(); }
    Data& data() { return gameRun->data; }
    GameData& game() { return gameRun->gameData; }

    // One frame in which text is typed (with a key held, as typing does), then the cheats' update.
    void Type(const std::string& text) {
        Input::Devices().OnKey(KeyCode::A, true);
        Input::Devices().OnText(text);
        // The events are queued before the frame and Update runs after it, so the manager sees
        // them as this frame's input. The key is let go only after that.
        World::RunFrame(1.0f / 60.0f);
        cheats().Update();
        Input::Devices().OnKey(KeyCode::A, false);
    }
    // A key pressed in one frame and released in the next; the cheats run in both.
    void Tap(KeyCode key) {
        Input::Devices().OnKey(key, true);
        World::RunFrame(1.0f / 60.0f);
        cheats().Update();
        // The release gets a frame of its own, so a second Tap of the same key counts as a new
        // press. As Update runs in both frames, a key that acted while merely held or on release
        // would show up as acting twice.
        Input::Devices().OnKey(key, false);
        World::RunFrame(1.0f / 60.0f);
        cheats().Update();
    }
};

TEST_F(CheatManagerTest, TheCheatWordAndALineEndTurnCheatsOn) {
    struct Case {
        const char* name;
        std::string word;
        std::vector<std::string> frames;
        bool cheats;
    };
    // The typed line must equal the word exactly, case included, and an empty word matches
    // nothing. A line end closes the line, so a wrong one does no harm to the next.
    // "wrong\nletmecheat\n" is 17 characters in one frame and still works: the limit of 15 does
    // not discard a line completed within that frame. With 14 characters kept, the next line reads
    // "abcdefghijklmnletmecheat" and fails.
    const Case cases[] = {
        {"the word and Enter", "letmecheat", {"letmecheat\n"}, true},
        {"a carriage return ends it too", "letmecheat", {"letmecheat\r"}, true},
        {"spread over frames", "letmecheat", {"letme", "cheat", "\n"}, true},
        {"the word without Enter", "letmecheat", {"letmecheat"}, false},
        {"other text before it", "letmecheat", {"xletmecheat\n"}, false},
        {"a wrong word, then the word", "letmecheat", {"wrong\nletmecheat\n"}, true},
        {"a wrong word, then the word in the next frame", "letmecheat", {"wrong\n", "letmecheat\n"}, true},
        {"the word twice without a line end", "letmecheat", {"letmecheatletmecheat\n"}, false},
        {"another case", "letmecheat", {"LetMeCheat\n"}, false},
        {"an empty word: a bare Enter", "", {"\n"}, false},
        {"an empty word: Enter after text", "", {"abc\n", "\n"}, false},
        {"15 characters in a frame empty the buffer",
         "letmecheat",
         {"abcdefghijklmno", "letmecheat\n"},
         true},
        {"14 characters stay in it", "letmecheat", {"abcdefghijklmn", "letmecheat\n"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data().cheats = false;
        // All cases share one manager, so text left without a line end, as in "the word without
        // Enter", would otherwise be put in front of the next case's text.
        cheats().pCheatText.clear();
        game().cheatText = c.word;
        // Each string is one frame of typing.
        for (const std::string& frame : c.frames) Type(frame);
        EXPECT_EQ(data().cheats, c.cheats);
    }
}

TEST_F(CheatManagerTest, TypingCountsOnlyInTheMenu) {
    game().cheatText = "letmecheat";
    data().scene = "Level";
    Type("letmecheat\n");
    EXPECT_FALSE(data().cheats);
    // Only the scene name changes between the two attempts, so it alone decides whether the same
    // text counts.
    data().scene = "Menu";
    Type("letmecheat\n");
    EXPECT_TRUE(data().cheats);
}

TEST_F(CheatManagerTest, AWordWithAnMTurnsAllSoundOn) {
    struct Case {
        const char* word;
        bool soundOn;
    };
    for (const Case c : {Case{"letmecheat", true}, Case{"iddqd", false}}) {
        SCOPED_TRACE(c.word);
        data().cheats = false;
        // Sound is switched off both in the saved flags and in the audio manager, so any sound
        // found on afterwards comes from the word.
        data().sfx = false;
        data().music = false;
        data().muteAllSound = true;
        Scripts::audio()->MuteSFX(true);
        Scripts::audio()->MuteMusic(true);
        game().cheatText = c.word;
        Type(std::string(c.word) + "\n");
        // Both words must be accepted; otherwise the row that expects silence would pass without
        // testing anything.
        ASSERT_TRUE(data().cheats);
        EXPECT_EQ(data().sfx, c.soundOn);
        EXPECT_EQ(data().music, c.soundOn);
        EXPECT_EQ(data().muteAllSound, !c.soundOn);
    }
}

TEST_F(CheatManagerTest, MenuKeys) {
    data().cheats = true;
    game().cash = 10;
    game().unlockedMissions = 2;
    Tap(KeyCode::C);
    // The key adds 100000 to the cash already held, 10 here, and does not replace it.
    EXPECT_EQ(game().cash, 100010);
    Tap(KeyCode::U);
    EXPECT_EQ(game().unlockedMissions, 30);
    Tap(KeyCode::T);
    // Every counter lands one below its threshold, so a single further count reaches the medal.
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(MedalsBaseManager::Counter(n), MedalsBaseManager::Threshold(n) - 1) << "Medal" << n;
    // Keys of play do nothing in the menu.
    Tap(KeyCode::G);
    EXPECT_FALSE(game().godMode);
}

TEST_F(CheatManagerTest, PlayKeys) {
    data().cheats = true;
    // With a mission running, the keys of play act and those of the menu stop, as the unchanged
    // cash shows.
    Start(1);
    game().cash = 10;
    Tap(KeyCode::C);
    EXPECT_EQ(game().cash, 10) << "menu keys do nothing in play";
    Tap(KeyCode::G);
    EXPECT_TRUE(game().godMode);
    // A second press turns god mode off again, so the key is a toggle.
    Tap(KeyCode::G);
    EXPECT_FALSE(game().godMode);
    missions().missionData->time = 25000;
    Tap(KeyCode::KeypadDivide);
    // The key takes 10000 off: 25000 becomes 15000. Tap also runs two frames of the mission clock,
    // which the tolerance of 100 covers.
    EXPECT_NEAR(missions().missionData->time, 15000, 100) << "less the frames the clock ran";
    Tap(KeyCode::K);
    EXPECT_EQ(missions().missionResult, MissionManager::Result::Completed);
    // K has ended the first mission, so L needs a new one to fail.
    Start(2);
    Tap(KeyCode::L);
    EXPECT_EQ(missions().missionResult, MissionManager::Result::Failed);
}

TEST_F(CheatManagerTest, TheKeypadDropsPickUpsInFrontOfTheHero) {
    data().cheats = true;
    Start(1);
    const Korvex* hero = Scripts::korvex();
    ASSERT_NE(hero, nullptr);
    // Worked out once, before any key, so it holds only while the hero neither moves nor turns. A
    // hero at the origin facing +z would give (0, 0, 5).
    const Vec3 drop = hero->transform()->position() + hero->transform()->forward() * 5.0f;
    struct Case {
        KeyCode key;
        const char* reward;
    };
    for (const Case& c : {Case{KeyCode::Keypad0, "HealthBig"}, Case{KeyCode::KeypadPeriod, "Explosive"},
                          Case{KeyCode::KeypadEnter, "Weapon"}, Case{KeyCode::KeypadPlus, "Gadget"},
                          Case{KeyCode::KeypadMinus, "CashBriefcase"}, Case{KeyCode::Keypad1, "CashSmall"},
                          Case{KeyCode::Keypad4, "Silver"}, Case{KeyCode::Keypad7, "Diamond"},
                          Case{KeyCode::Keypad8, "ColdOne"}, Case{KeyCode::Keypad9, "HiddenPackage"}}) {
        const size_t before = Scripts::pickUps()->pickUps.size();
        Tap(c.key);
        // The list must have grown before back() is read, or the check would look at the pick-up
        // of the previous key. New ones are added at the end.
        ASSERT_EQ(Scripts::pickUps()->pickUps.size(), before + 1) << c.reward;
        const GameObject* made = Scripts::pickUps()->pickUps.back().get();
        EXPECT_EQ(made->GetComponent<PickUp>()->pickUp, c.reward);
        const Vec3 at = made->transform()->position();
        // Height is left out of the distance, so only the place on the ground is compared.
        EXPECT_NEAR(glm::distance(Vec3(at.x, 0.0f, at.z), Vec3(drop.x, 0.0f, drop.z)), 0.0f, 1e-3f)
            << c.reward;
    }
}

TEST_F(CheatManagerTest, NoKeyActsWhileCheatsAreOff) {
    data().cheats = false;
    game().cash = 10;
    Tap(KeyCode::C);
    EXPECT_EQ(game().cash, 10);
    Start(1);
    Tap(KeyCode::K);
    // One menu key and one key of play are tried, each where it would act if cheats were on; K
    // would have completed the mission.
    EXPECT_TRUE(missions().missionInProgress);
}

// The level driver runs the cheats each frame.
class CheatHookTest : public test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        Time::Reset();
        Input::Reset();
        Input::Install();
        Scripts::runState()->scriptedConsent = false;
    }
    void TearDown() override {
        Input::Reset();
        CoreFixture::TearDown();
    }
};

TEST_F(CheatHookTest, TheWordTypedInTheGameSceneTurnsCheatsOn) {
    StartUpRunner::RunToGame();
    ASSERT_NE(Scripts::levelScript(), nullptr);
    ASSERT_EQ(Scripts::data()->scene, "Menu");
    ASSERT_FALSE(Scripts::data()->cheats);
    Input::Devices().OnKey(KeyCode::L, true);
    // The text carries no line end of its own; the Return key pressed in the same frame supplies
    // it. The word is the one the game data really holds, not one set by the test.
    Input::Devices().OnText(Scripts::gameData()->cheatText);
    Input::Devices().OnKey(KeyCode::Return, true);
    World::RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(Scripts::data()->cheats);
}

}  // namespace
}  // namespace kx
