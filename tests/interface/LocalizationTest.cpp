// The language table (XML files by stored number, fallbacks by build kind, Arabic), the key-value
// table and the components that put their texts on scene elements.
#include <set>
#include <string>
#include <vector>

#include "core/BuiltinData.h"
#include "core/DataError.h"
#include "interface/Language_Changer_Manager.h"
#include "interface/QLocalization.h"
#include "interface/QLocalize.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Storage.h"
#include "platform/XmlDocument.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiImage.h"
#include "tests/core/CoreFixture.h"

namespace kx {
namespace {

using test::CoreFixture;

// Tests two separate sources of text: a table of "key = value" lines, and XML files, one for each
// language, picked by a stored number. Tests either parse short literals or load the built-in
// files, then compare the texts that come back or that the scene components put on their elements.
// Warnings are part of the checked behaviour: this helper counts those in the log's capture, so a
// test starts the capture before the call it watches. The chosen language number sits in a shared
// key-value store, so tests that loop over settings clear it between rounds.
size_t WarningsContaining(const std::string& part) {
    size_t n = 0;
    for (const auto& line : Log::Captured())
        if (line.level == LogLevel::Warning && line.message.find(part) != std::string::npos) ++n;
    return n;
}

// ---- key-value table ----

struct KeyValueCase {
    const char* text;
    const char* key;
    const char* want;
};

// A line is cut at each " = ", and the value is the second part with the later ones joined back
// on. "K = V = K = W" gives K, V, K and W; the third part equals the key and is dropped, which
// leaves "V = W".
TEST_F(CoreFixture, KeyValueLinesSplitAtSpacedEqualsJoinLaterPartsAndKeepTheFirstOfARepeatedKey) {
    const KeyValueCase cases[] = {
        {"Title = Hello = World\n", "Title", "Hello = World"},
        {"A = B = B\n", "A", "B"},          // a part equal to the second is dropped
        {"K = V = K = W\n", "K", "V = W"},  // ... and so is one equal to the key
        {"Two = one\\ntwo\n", "Two", "one\ntwo"},
        {"Cr = value\r\n", "Cr", "value\r"},  // a carriage return stays in the value
        {"Play = first\nPlay = second\n", "Play", "first"},
        {"a=b\nSpaced = yes\n", "Spaced", "yes"},
    };
    for (const KeyValueCase& c : cases) {
        QLocalization table;
        table.Parse(c.text);
        // Get answers with the key itself while the table counts as unloaded. Parse is called here
        // without Load, so the flag is set by hand.
        table.localizationLoaded = true;
        EXPECT_EQ(table.Get(c.key), c.want) << c.text;
    }
    // "a=b" has no spaced separator: ignored.
    QLocalization table;
    // Capture starts after the loop so that its own repeated Play case stays out of the exact
    // count of one below.
    Log::StartCapture();
    table.Parse("a=b\nPlay = first\nPlay = second\n");
    EXPECT_EQ(table.dictionary.size(), 1u);
    EXPECT_EQ(WarningsContaining("[Localization] Identical keys (Play) found while loading localization"),
              1u);
}

TEST_F(CoreFixture, KeyValueTableAnswersItsKeyWhenUnloadedOrMissingAndSetKeepsTheOrder) {
    QLocalization table;
    Log::StartCapture();
    EXPECT_EQ(table.Get("Title"), "Title");
    EXPECT_EQ(WarningsContaining("[Localization] Localization hasn't been loaded yet."), 1u);
    table.currentLanguage = "Nowhere";
    // A language without a file is no exception: Load warns with the path it tried and leaves the
    // flag false.
    table.Load();
    EXPECT_FALSE(table.localizationLoaded);
    EXPECT_EQ(WarningsContaining("[Localization] Localization not found: Localization/Nowhere"), 1u);

    // SetLanguage loads the file itself, so the failed Load before it needs no clearing up.
    table.SetLanguage("English (US)");
    ASSERT_TRUE(table.localizationLoaded);
    EXPECT_EQ(table.Get("Title"), "Korvex");
    EXPECT_EQ(table.Get("Credits"), "Made by the Korvex team\nThanks for playing");
    EXPECT_EQ(table.Get("Nope"), "Nope");
    EXPECT_EQ(WarningsContaining("[Localization] Could not find the key Nope"), 1u);

    // The dictionary is a sequence of pairs, so order can be checked by position. Setting a key it
    // already holds must replace the text in place, and a new key must go to the end.
    const std::string second = table.dictionary[1].first;
    table.Set(second, "changed");
    table.Set("NewKey", "new");
    EXPECT_EQ(table.dictionary[1].first, second);
    EXPECT_EQ(table.dictionary[1].second, "changed");
    EXPECT_EQ(table.dictionary.back().first, "NewKey");
}

TEST_F(CoreFixture, QLocalizeFillsTextsAndSpritesAndReloadsWhenTheLanguageIsSet) {
    gameRun->localization.SetLanguage("English (US)");
    // As a scene builds them: fields set before the object wakes.
    GameObject* title = GameObject::Create("Title");
    title->SetActive(false);
    title->AddComponent<Text>();
    title->AddComponent<QLocalize>()->Key = "Title";
    title->SetActive(true);
    EXPECT_EQ(title->GetComponent<Text>()->text, "Korvex");

    GameObject* icon = GameObject::Create("Icon");
    icon->SetActive(false);
    UiImage* image = icon->AddComponent<UiImage>();
    icon->AddComponent<QLocalize>()->Key = "SoundIcon";
    icon->SetActive(true);
    // On an object with a UiImage the same component treats the table's entry as a picture: it
    // fills in both the sheet and the sprite name.
    EXPECT_EQ(image->spriteSheet, "Sprites/Korvex2Icons");
    EXPECT_EQ(image->sprite, "SoundOn");

    // Setting the language reloads every object that asked, through its component.
    gameRun->localization.Set("Title", "Renamed");
    gameRun->localization.localizationLoaded = true;
    // Both the table's entry and the label are now wrong. Reading "Korvex" afterwards shows that
    // setting the language already in use still reads the file again and refreshes the label.
    title->GetComponent<Text>()->text = "stale";
    gameRun->localization.SetLanguage("English (US)");
    EXPECT_EQ(title->GetComponent<Text>()->text, "Korvex");
    Destroy(icon);
    // The frame lets the destruction be carried out before the language is set again.
    World::RunFrame(1.0f / 60);
    gameRun->localization.SetLanguage("English (US)");  // a destroyed object is skipped
}

// ---- language table ----

TEST_F(CoreFixture, LanguageFilesAreCheckedForRootIdNameAndKeys) {
    struct Case {
        const char* xml;
        const char* error;  // "" loads
    };
    // Each case is parsed as the file at position 2, so ID 2 passes and ID 3 is refused. Entry
    // elements may have any name, as T and U show; the key attribute is what must be present and
    // unique.
    const Case cases[] = {
        {R"(<Language ID="2" LANG="X"><T key="a">A</T><U key="b">B</U></Language>)", ""},
        {R"(<Lang ID="2" LANG="X"/>)", "f.xml: the root element is \"Lang\", not \"Language\""},
        {R"(<Language ID="3" LANG="X"/>)", "f.xml: Language, key ID: 3 in the file at position 2"},
        {R"(<Language ID="two" LANG="X"/>)", "f.xml: Language, key ID: not a decimal number (\"two\")"},
        {R"(<Language ID="2"/>)", "f.xml: Language, key LANG: missing"},
        {R"(<Language ID="2" LANG="X"><T>A</T></Language>)", "f.xml: entry 0 (T), key key: missing"},
        {R"(<Language ID="2" LANG="X"><T key="a">A</T><T key="a">B</T></Language>)",
         "f.xml: entry 1 (T), key key: \"a\" repeated"},
        {R"(<Language ID="2" LANG="X"><T key="a">A</Language>)", "f.xml: "},
    };
    for (const Case& c : cases) {
        std::string name;
        std::map<std::string, std::string> texts;
        const std::string error =
            test::DataErrorOf([&] { Language_Changer_Manager::ParseFile("f.xml", c.xml, 2, name, texts); });
        if (std::string(c.error).empty()) {
            EXPECT_EQ(error, "") << c.xml;
            EXPECT_EQ(name, "X");
            EXPECT_EQ(texts.at("b"), "B");
        } else {
            // Only the start of the message is compared. For the unclosed T element that is just
            // the file name, which leaves the XML parser's own wording free.
            EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.xml;
        }
    }
}

TEST_F(CoreFixture, StoredLanguageNumberPicksTheFileAndOutOfRangeFallsBackToLanguageOne) {
    struct Case {
        int stored;  // -100: no entry
        int want;
        const char* play;
        bool warns;
    };
    // Six files give the valid numbers 0 to 5. Without an entry the language is 0, but a number
    // outside the range, such as 6 or -1, gives 1 and a warning.
    const Case cases[] = {{-100, 0, "Play", false}, {0, 0, "Play", false},  {1, 1, "Play", false},
                          {2, 2, "Jugar", false},   {3, 3, "Jouer", false}, {4, 4, "Spielen", false},
                          {5, 5, "العب", false},    {6, 1, "Play", true},   {-1, 1, "Play", true}};
    for (const Case& c : cases) {
        // The store outlives a round, and the case without an entry holds only if no earlier
        // number is left in it.
        KeyValueStore::Instance().DeleteAll();
        if (c.stored != -100) KeyValueStore::Instance().SetInt(Language_Changer_Manager::kStoreKey, c.stored);
        Log::StartCapture();
        Language_Changer_Manager manager;
        manager.Initialize(Language_Changer_Manager::BuiltinFiles());
        // Languages 0 and 1 both say "Play", so the number is what tells the fallback from the
        // default.
        EXPECT_EQ(manager.Current_Language_Number, c.want) << c.stored;
        EXPECT_EQ(manager.GetText("Play"), c.play) << c.stored;
        EXPECT_NE(manager.GetText("BulletTime"), "BulletTime") << c.stored;
        EXPECT_EQ(WarningsContaining("[Language] The stored language") > 0, c.warns) << c.stored;
        Log::StopCapture();
    }
}

TEST_F(CoreFixture, MissingKeyReadsUndefinedInADevelopmentBuildAndTheKeyInARelease) {
    for (bool development : {true, false}) {
        Language_Changer_Manager manager;
        manager.developmentBuild = development;
        manager.Initialize(Language_Changer_Manager::BuiltinFiles());
        EXPECT_EQ(manager.GetText("NoSuchKey"), development ? "Undefined" : "NoSuchKey");
        EXPECT_EQ(manager.GetText("Back"), "Back");
        // A number chosen but not loaded yet has no table until the change is announced.
        KeyValueStore::Instance().SetInt(Language_Changer_Manager::kStoreKey, 3);
        // In the release round this "Back" is the key handed back, not the English text that the
        // earlier check read.
        EXPECT_EQ(manager.GetText("Back"), development ? "Undefined" : "Back");
        manager.language_has_been_changed();
        EXPECT_EQ(manager.GetText("Back"), "Retour");
        // With 3 left in the store, the second round would start in French and its first check of
        // "Back" would read "Retour".
        KeyValueStore::Instance().DeleteAll();
    }
}

TEST_F(CoreFixture, EveryLanguageFileHoldsEveryKeyWithAText) {
    const std::vector<std::string> files = Language_Changer_Manager::BuiltinFiles();
    ASSERT_EQ(files.size(), 6u);
    std::vector<std::map<std::string, std::string>> tables(files.size());
    std::set<std::string> names;
    for (size_t i = 0; i < files.size(); ++i) {
        std::string name;
        // The index is passed as the expected ID, so the order of the built-in list must match the
        // IDs inside the files.
        Language_Changer_Manager::ParseFile(files[i], BuiltinData::ReadText(files[i]), int32_t(i), name,
                                            tables[i]);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), files.size()) << "each file names its own language";
    // The keys of all files are merged first, so a key added to a single file fails for each of
    // the others.
    std::set<std::string> keys;
    for (const auto& table : tables)
        for (const auto& [key, text] : table) keys.insert(key);
    for (size_t i = 0; i < files.size(); ++i)
        for (const std::string& key : keys) {
            auto it = tables[i].find(key);
            // This one must stop the test, because the next line reads through the iterator.
            ASSERT_NE(it, tables[i].end()) << files[i] << " lacks " << key;
            EXPECT_FALSE(it->second.empty()) << files[i] << ": " << key;
        }
    // The languages past English really are translated.
    for (size_t i = 2; i < files.size(); ++i)
        EXPECT_NE(tables[i].at("Settings"), tables[0].at("Settings")) << i;
}

TEST_F(CoreFixture, SceneTextHoldingAKeyShowsItsTextEachTimeItIsEnabled) {
    gameRun->languages.Initialize(Language_Changer_Manager::BuiltinFiles());
    GameObject* go = GameObject::Create("ResumeText");
    Text* text = go->AddComponent<Text>();
    text->text = "Resume";
    // The component takes the text already on the element as its key, so "Resume" has to be set
    // before it is added.
    go->AddComponent<Langauge_Changer_UI_Text>();
    EXPECT_EQ(text->text, "Resume");
    KeyValueStore::Instance().SetInt(Language_Changer_Manager::kStoreKey, 4);
    gameRun->languages.language_has_been_changed();
    EXPECT_EQ(text->text, "Resume") << "texts on screen keep theirs";
    // Announcing a new language does not touch this text; switching the object off and on makes
    // the component look its key up again.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(text->text, "Weiter");
    // The key is kept apart from the shown text. Otherwise the next enable would look up "Weiter",
    // which is a translation and not a key.
    EXPECT_EQ(go->GetComponent<Langauge_Changer_UI_Text>()->temp, "Resume");
}

TEST_F(CoreFixture, ArabicTextComesInLogicalOrderAndIsLaidOutRightToLeftWithJoinedForms) {
    Fonts::SetDataFolder(BuiltinData::Folder());
    // Stored before Initialize, which reads the number and loads that language, so no change has
    // to be announced.
    KeyValueStore::Instance().SetInt(Language_Changer_Manager::kStoreKey, Language_Changer_Manager::kArabic);
    gameRun->languages.Initialize(Language_Changer_Manager::BuiltinFiles());
    // "Mission" then a Latin word and a number, as the HUD writes a mission line.
    const std::string line = gameRun->languages.GetText("Mission") + " Korvex 12";
    EXPECT_EQ(gameRun->languages.GetText("Mission"), "المهمة");
    TextSettings s;
    s.font = Fonts::Get("Sans");
    s.size = 32;
    // Wide enough to keep the whole text on one line, as the line count below requires.
    s.box = {2000, 100};
    const TextLayoutResult r = LayoutText(line, s);
    std::vector<std::string> names;
    // A glyph number has meaning only within its own face, so the name is asked of the face each
    // glyph carries.
    for (const PlacedGlyph& g : r.glyphs) names.push_back(g.face->GlyphName(g.glyph));
    // The first strong letter is Arabic, so the line runs right to left: on screen from the left the
    // Latin word and the number (one left-to-right run), then the Arabic word mirrored: alef, lam, meem,
    // heh, meem, teh marbuta read from the right, alef alone (it never joins forwards), lam initial,
    // the middle letters medial, teh marbuta final.
    const std::vector<std::string> want = {"K",
                                           "o",
                                           "r",
                                           "v",
                                           "e",
                                           "x",
                                           "space",
                                           "one",
                                           "two",
                                           "space",
                                           "tehmarbutafinal",
                                           "meemmedial",
                                           "hehmedial",
                                           "meemmedial",
                                           "laminitial",
                                           "alefisolated"};
    // The glyphs are listed in screen order, not in the order of the string. The space after the
    // Arabic word is the seventh character of the string but the tenth glyph, while the one
    // between "Korvex" and "12" stays inside their run.
    EXPECT_EQ(names, want);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_TRUE(r.lines[0].rightToLeft);
}

}  // namespace
}  // namespace kx
