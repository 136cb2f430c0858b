/*
 * Checks how settings text becomes the run's configuration and game state, and how that state goes
 * back to disk. Data::Initialize parses a globals text and a shared text, fills fields of both
 * Scripts::data() and Scripts::gameData(), and stops with a DataError when a key is absent or of
 * the wrong kind. CopyFromDataToGlobals goes the other way, from the fields to the Globals tree
 * and on to the stored file, where MergeGlobalLines swaps the saved lines and keeps the others.
 * Cases that need untouched state call NewRun between reads, because reading adds to lists that
 * already hold something.
 */
#include "core/Data.h"

#include <gtest/gtest.h>

#include "core/GameData.h"
#include "core/Scripts.h"
#include "core/TextLoader.h"
#include "tests/core/CoreFixture.h"

namespace kx {
namespace {

using test::DataErrorOf;
using test::GlobalsText;

// Adds nothing to the fixture and only names the group. The GlobalLineMerge tests below do without
// it, as the merge is a static function from two strings to one and needs no run or folder.
class DataTest : public test::CoreFixture {};

TEST_F(DataTest, InitializeMirrorsEveryGlobalKey) {
    Scripts::data()->Initialize(GlobalsText().str(), "Misc_Begin\nMusicVolume 0.6\nMisc_End\n");
    EXPECT_EQ(Scripts::data()->scene, "Level");
    EXPECT_EQ(Scripts::data()->versionNumber, "v7");
    EXPECT_TRUE(Scripts::data()->loadUserData);
    EXPECT_EQ(Scripts::data()->saveList, (std::vector<std::string>{"VersionNumber", "SFX", "Cash",
                                                                   "BoughtShopItems", "MedalProgression"}));
    EXPECT_FALSE(Scripts::data()->sfx);
    EXPECT_TRUE(Scripts::data()->music);
    EXPECT_FLOAT_EQ(Scripts::data()->sfxVolume, 0.25f);
    EXPECT_FLOAT_EQ(Scripts::data()->musicVolume, 0.5f);
    EXPECT_EQ(Scripts::data()->quality, "Fantastic");
    EXPECT_EQ(Scripts::data()->fullScreenWidth, 1920);
    EXPECT_EQ(Scripts::data()->fullScreenHeight, 1080);
    EXPECT_EQ(Scripts::data()->targetFrameRate, 30);
    EXPECT_FALSE(Scripts::data()->clickLinks);
    EXPECT_EQ(Scripts::data()->branding, "Arcade");
    EXPECT_EQ(Scripts::data()->platform, "Android");
    EXPECT_TRUE(Scripts::data()->preloader);
    EXPECT_TRUE(Scripts::data()->splash);
    EXPECT_TRUE(Scripts::data()->debug);
    EXPECT_TRUE(Scripts::data()->cheats);

    EXPECT_EQ(Scripts::gameData()->Globals, Scripts::data()->Globals);  // one tree
    EXPECT_EQ(Scripts::gameData()->cash, 10);
    EXPECT_TRUE(Scripts::gameData()->invertMouse);
    EXPECT_FLOAT_EQ(Scripts::gameData()->mouseSensitivity, 1.5f);
    EXPECT_EQ(Scripts::gameData()->mission, 4);
    EXPECT_EQ(Scripts::gameData()->missionProgress, "Dynamic");
    // The braces and quotes come through untouched: this value stays one string and is not split
    // into a nested dictionary.
    EXPECT_EQ(Scripts::gameData()->WeaponProgress, "{\"Weapon1\":{\"bought\":true}}");
    EXPECT_FALSE(Scripts::gameData()->missionEnds);
    EXPECT_EQ(Scripts::gameData()->unlockedMissions, 5);
    EXPECT_EQ(Scripts::gameData()->loopMissionsAt, 20);
    EXPECT_TRUE(Scripts::gameData()->skipMissionSelect);
    EXPECT_EQ(Scripts::gameData()->boughtShopItems, (std::vector<std::string>{"ShopItem3", "ShopItem7"}));
    EXPECT_TRUE(Scripts::gameData()->godMode);
    EXPECT_EQ(Scripts::gameData()->cheatText, "letmein");
    EXPECT_EQ(Scripts::gameData()->highscore, 12345);
    EXPECT_FALSE(Scripts::gameData()->buildAI);
    EXPECT_FALSE(Scripts::gameData()->AIController);
    EXPECT_FALSE(Scripts::gameData()->createDestructibles);
    EXPECT_FALSE(Scripts::gameData()->createVehicles);
    EXPECT_TRUE(Scripts::gameData()->skipGetReady);

    // MusicVolume is 0.5 in the globals and 0.6 in the shared text, so this also shows that the
    // two trees stay apart.
    EXPECT_FLOAT_EQ(Scripts::data()->Shared->at("Misc").d().at("MusicVolume").f(), 0.6f);
}

TEST_F(DataTest, MuteAllSoundOnlyWhenEffectsAndMusicAreBothOff) {
    struct Case {
        const char* sfx;
        const char* music;
        bool muted;
    };
    // The four rows are the whole truth table; only false with false mutes.
    for (const Case& c : {Case{"false", "false", true}, Case{"true", "false", false},
                          Case{"false", "true", false}, Case{"true", "true", false}}) {
        // Each row reads into a new run, otherwise bought items from the earlier rows would still
        // be in the list.
        NewRun();
        Scripts::data()->Initialize(GlobalsText().Override("SFX", c.sfx).Override("Music", c.music).str(),
                                    "");
        EXPECT_EQ(Scripts::data()->muteAllSound, c.muted) << "SFX " << c.sfx << ", Music " << c.music;
    }
}

TEST_F(DataTest, MissingKeyOrWrongKindStopsNamingFileAndKey) {
    struct Case {
        GlobalsText globals;
        std::string message;
    };
    // The way a value is written fixes its kind, and nothing is converted: 10.0 is no int, 1 is
    // neither a float nor a boolean, and a bare word is not a list of one. In "[Cash, 3]" the list
    // itself is accepted and the element 3 fails, so the message speaks of a string rather than a
    // list.
    const std::vector<Case> cases = {
        {GlobalsText().Without("Scene"), "Globals.txt: missing key \"Scene\""},
        {GlobalsText().Without("Cheats"), "Globals.txt: missing key \"Cheats\""},
        {GlobalsText().Without("Cash"), "Globals.txt: missing key \"Cash\""},
        {GlobalsText().Without("SkipGetReady"), "Globals.txt: missing key \"SkipGetReady\""},
        {GlobalsText().Override("Cash", "10.0"), "Globals.txt: key \"Cash\": Got uninitialized int"},
        {GlobalsText().Override("SFXVolume", "1"), "Globals.txt: key \"SFXVolume\": Got uninitialized float"},
        {GlobalsText().Override("SFX", "1"), "Globals.txt: key \"SFX\": Got uninitialized boolean"},
        {GlobalsText().Override("VersionNumber", "7"),
         "Globals.txt: key \"VersionNumber\": Got uninitialized string"},
        {GlobalsText().Override("SaveList", "Cash"), "Globals.txt: key \"SaveList\": Got uninitialized list"},
        {GlobalsText().Override("SaveList", "[Cash, 3]"),
         "Globals.txt: key \"SaveList\": Got uninitialized string"},
        {GlobalsText().Override("BoughtShopItems", "ShopItem1"),
         "Globals.txt: key \"BoughtShopItems\": Got uninitialized list"},
        {GlobalsText().Override("MissionProgress", "3"),
         "Globals.txt: key \"MissionProgress\": Got uninitialized string"},
    };
    for (const Case& c : cases) {
        NewRun();
        // The whole message is compared. DataErrorOf gives an empty string when nothing is thrown,
        // which matches no row, so a silently accepted text fails as well.
        EXPECT_EQ(DataErrorOf([&] { Scripts::data()->Initialize(c.globals.str(), ""); }), c.message);
    }
}

// The third argument of Initialize is the built-in globals text, consulted for keys the first one
// lacks. Cash is 777 there instead of the usual 10, so the value read shows which text it came
// from.
TEST_F(DataTest, AKeyTheStoredGlobalsLackTakesItsBuiltinValueWithAWarning) {
    // The capture has to start before Initialize, since the warnings are logged while the keys are
    // read.
    Log::StartCapture();
    Scripts::data()->Initialize(GlobalsText().Without("Cash").Without("Cheats").str(), "",
                                GlobalsText().Override("Cash", "777").str());
    const std::vector<Log::Line> lines = Log::StopCapture();
    EXPECT_EQ(Scripts::gameData()->cash, 777);
    EXPECT_TRUE(Scripts::data()->cheats);
    EXPECT_EQ(Scripts::gameData()->highscore, 12345);  // a stored key keeps its stored value
    ASSERT_EQ(lines.size(), 2u);
    // The lines are compared by index, so the order in which keys are read is part of the
    // expectation: Cheats comes before Cash.
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_EQ(lines[0].message, "[Data] Globals.txt: missing key \"Cheats\": using the built-in value true");
    EXPECT_EQ(lines[1].message, "[Data] Globals.txt: missing key \"Cash\": using the built-in value 777");
    // A key neither has still stops start-up.
    NewRun();
    EXPECT_EQ(DataErrorOf([] {
                  Scripts::data()->Initialize(GlobalsText().Without("Cash").str(), "",
                                              GlobalsText().Without("Cash").str());
              }),
              "Globals.txt: missing key \"Cash\"");
}

TEST_F(DataTest, UnreadableTextNamesItsFile) {
    // rfind with position 0 can match only at the start, so a result of 0 means the message begins
    // with the file name. With no error the message is empty, the result is npos and the check
    // fails.
    EXPECT_EQ(DataErrorOf([] { Scripts::data()->Initialize("Cash 1\rX 2\n", ""); }).rfind("Globals.txt: ", 0),
              0u);
    // The globals text is complete here, so the error can come only from the shared text.
    EXPECT_EQ(DataErrorOf([] {
                  Scripts::data()->Initialize(GlobalsText().str(), "Gun [#]\n");
              }).rfind("SharedData.txt: ", 0),
              0u);
}

TEST_F(DataTest, ReadingAppendsBoughtItemsWithoutClearing) {
    Scripts::gameData()->boughtShopItems = {"ShopItem1"};
    Scripts::data()->Initialize(GlobalsText().str(), "");
    // The item already held stays first and the text's two follow in their order. A caller who
    // wants the text's items alone needs a fresh run.
    EXPECT_EQ(Scripts::gameData()->boughtShopItems,
              (std::vector<std::string>{"ShopItem1", "ShopItem3", "ShopItem7"}));
}

TEST_F(DataTest, SavedStateReadsBackAfterARestart) {
    // The save merges into an existing file and does not create one, so the file must be there
    // before CopyFromDataToGlobals.
    Storage::WriteFileAtomic(folder / "Globals.txt", GlobalsText().str());
    Scripts::data()->Initialize(GlobalsText().str(), "");
    Scripts::data()->sfx = true;
    // Highscore is not on the list in GlobalsText; without this line the 99 set below would not
    // reach the file.
    Scripts::data()->saveList.push_back("Highscore");
    Scripts::gameData()->cash = 25;
    Scripts::gameData()->highscore = 99;
    Scripts::gameData()->boughtShopItems = {"ShopItem12"};
    Scripts::gameData()->Start();
    // The text has 3 for Medal2. MedalProgression is on the save list, so the 4 must come back
    // after the restart.
    Scripts::gameData()->medalProgression->at("Medal2").i(4);
    Scripts::data()->CopyFromDataToGlobals();

    // The kinds read at start-up are kept.
    EXPECT_EQ(Scripts::data()->Globals->at("Cash").type(), DicEntry::EntryType::INT);
    // Five names from the text plus Highscore. The tree holds the longer list even though the file
    // keeps its old SaveList line.
    EXPECT_EQ(Scripts::data()->Globals->at("SaveList").l().size(), 6u);

    const std::string stored = Storage::ReadFile(folder / "Globals.txt").value();
    NewRun();
    // No built-in text is passed, so a required key lost by the save would throw here instead of
    // being filled in quietly.
    Scripts::data()->Initialize(stored, "");
    EXPECT_TRUE(Scripts::data()->sfx);
    EXPECT_EQ(Scripts::data()->saveList.size(), 5u);  // "SaveList" itself is not on the save list
    EXPECT_EQ(Scripts::gameData()->cash, 25);
    EXPECT_EQ(Scripts::gameData()->highscore, 99);
    EXPECT_EQ(Scripts::gameData()->boughtShopItems, std::vector<std::string>{"ShopItem12"});
    EXPECT_EQ(Scripts::data()->Globals->at("MedalProgression").d().at("Medal2").i(), 4);
    // Keys off the save list keep their stored line.
    EXPECT_EQ(Scripts::data()->scene, "Level");
}

TEST(GlobalLineMerge, KeepsTheStoredLayout) {
    struct Case {
        const char* what;
        std::string stored;
        std::string saved;
        std::string merged;
    };
    // Saved lines arrive with CR LF and an empty last line, and the result has LF and exactly one
    // closing empty line. A saved key takes the place of its stored line, so with Cash 10, Scene
    // Menu stored and Highscore 7, Cash 25 saved, Cash changes in place, Scene stays and Highscore
    // goes to the end. A replaced line loses its indent and trailing comment; a kept line retains
    // its indent.
    const std::vector<Case> cases = {
        {"comment kept, empty line dropped, value replaced", "// comment\n\nCash 10\n", "Cash 25\r\n\n",
         "// comment\nCash 25\n\n"},
        {"key off the save list unchanged", "Scene Level\nCash 10\n", "Cash 25\r\n\n",
         "Scene Level\nCash 25\n\n"},
        {"saved key missing from the file is added at the end", "Cash 10\nScene Menu\n",
         "Highscore 7\r\nCash 25\r\n\n", "Cash 25\nScene Menu\nHighscore 7\n\n"},
        {"an indented saved key is replaced, an indented other key kept",
         "  Cash 10\n\tSFX true\nMusic true\n", "Cash 25\r\n\n", "Cash 25\n\tSFX true\nMusic true\n\n"},
        {"a line of white only is dropped", "Cash 10\n \t \nMusic true\n", "Cash 25\r\n\n",
         "Cash 25\nMusic true\n\n"},
        {"a key inside a set block is not the top-level key", "Extra_Begin\n  Cash 3\nExtra_End\nCash 10\n",
         "Cash 25\r\n\n", "Extra_Begin\n  Cash 3\nExtra_End\nCash 25\n\n"},
        {"CR LF lines come out with LF", "// a\r\nCash 10\r\n", "Cash 25\r\n\n", "// a\nCash 25\n\n"},
        {"first word must match whole", "CashBonus 3\nCash 10\n", "Cash 25\r\n\n",
         "CashBonus 3\nCash 25\n\n"},
        {"a trailing comment on a saved line goes", "Cash 10 // money\n", "Cash 25\r\n\n", "Cash 25\n\n"},
        {"a key with nothing after it", "Cash\n", "Cash 25\r\n\n", "Cash 25\n\n"},
        {"last line without line break", "// a\nCash 10", "Cash 25\r\n\n", "// a\nCash 25\n\n"},
        {"empty stored file gets the saved keys", "", "Cash 25\r\n\n", "Cash 25\n\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Data::MergeGlobalLines(c.stored, c.saved), c.merged) << c.what;
}

TEST(GlobalLineMerge, EveryKeyTheReaderReadsSurvivesAndReadsBackTheSame) {
    // Indented, tab-indented and unindented keys, one of them saved.
    const std::string stored = "// a\n  Cash 10\n\tScene Menu\nHighscore 3\n";
    Dictionary before;
    TextLoader::LoadText(stored, before);
    const std::string merged = Data::MergeGlobalLines(stored, "Cash 25\r\nMission 4\r\n\n");
    Dictionary after;
    TextLoader::LoadText(merged, after);
    // The assertion ends the test at the first lost key, before the lookups below rely on it.
    for (const auto& [key, value] : before)
        ASSERT_TRUE(after.contains(key)) << key << " lost by the merge:\n" << merged;
    EXPECT_EQ(after.at("Cash").i(), 25);
    EXPECT_EQ(after.at("Scene").s(), "Menu");
    EXPECT_EQ(after.at("Highscore").i(), 3);
    EXPECT_EQ(after.at("Mission").i(), 4);
}

TEST(GlobalLineMerge, SavingTwiceChangesNothingMore) {
    // The first merge drops the inner empty line and adds a closing one. The second must not add
    // another, or the file would grow with every save.
    const std::string once = Data::MergeGlobalLines("// a\n\nCash 10\nSFX true\n", "Cash 25\r\n\n");
    EXPECT_EQ(Data::MergeGlobalLines(once, "Cash 25\r\n\n"), once);
}

TEST_F(DataTest, WriteInGlobalFileMergesIntoTheStoredFile) {
    Storage::WriteFileAtomic(folder / "Globals.txt", "// Settings\n\nCash 10\nScene Menu\n");
    Scripts::data()->Initialize(GlobalsText().str(), "");
    Scripts::gameData()->cash = 25;
    Scripts::data()->scene = "Menu";
    // With Cash alone on the list, the other keys of the full tree, such as SFX, must not be added
    // to the two-key file.
    Scripts::data()->saveList = {"Cash"};
    Scripts::data()->CopyFromDataToGlobals();
    EXPECT_EQ(Storage::ReadFile(folder / "Globals.txt").value(), "// Settings\nCash 25\nScene Menu\n\n");
    // The temporary file, by contrast, gets the whole tree, whatever the save list says.
    EXPECT_EQ(Storage::ReadFile(folder / "TemporaryData.txt").value(),
              TextLoader::SaveText(*Scripts::data()->Globals) + "\n");
}

TEST_F(DataTest, SaveWithoutAStoredFileWritesNoPartialFile) {
    Scripts::data()->Initialize(GlobalsText().str(), "");
    Log::StartCapture();
    Scripts::data()->WriteInGlobalFile();
    const std::vector<Log::Line> lines = Log::StopCapture();
    // A file made of the saved keys alone would lack Scene and other keys that Initialize
    // requires, so the save logs one error and leaves the folder without it.
    EXPECT_FALSE(std::filesystem::exists(folder / "Globals.txt"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].message.find("Globals.txt"), std::string::npos);
}

}  // namespace
}  // namespace kx
