#pragma once
// The language table: one XML file per language, its position in the list being the language
// number stored under "language_selected". Every text the interface fetches by key comes from here.
// A run service: it lives as long as the run, across reloads of "Game".
//
//   <Language ID="2" LANG="Español"><Text key="Play">Jugar</Text>...</Language>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

class Language_Changer_Manager {
public:
    static constexpr std::string_view kStoreKey = "language_selected";
    static constexpr int32_t kArabic = 5;
    static constexpr int32_t kFallbackLanguage = 1;  // for a stored number with no file
    static constexpr std::string_view kListFile = "Languages/Languages.txt";

    // The built-in list of language files (kListFile, one data path a line).
    static std::vector<std::string> BuiltinFiles();

    std::vector<std::string> languageFiles;  // data paths; position n holds language number n
    int32_t Current_Language_Number = 0;
    std::map<int32_t, std::string> lang_dictionary;          // number -> language name
    std::map<std::string, std::string> key_text_dictionary;  // key -> text of the loaded language
    // "Undefined" for a missing key (development build), else the key itself.
    bool developmentBuild = false;

    // Loads the stored language. DataError naming the file (and entry, key) on a malformed file.
    void Initialize(std::vector<std::string> files);
    // After the player chose a language: the same loading step. Texts on screen keep theirs until
    // their element is enabled again.
    void language_has_been_changed() { LoadCurrent(); }
    // The text of key in the stored language (read on every call). Arabic comes back in logical
    // order: the interface's text layout shapes and orders it.
    std::string GetText(std::string_view key);

    // Parses one language file: its root "Language" with "ID" == expectedId and "LANG"; every child
    // an entry with "key" and text. DataError naming file, entry and key.
    static void ParseFile(std::string_view fileName, std::string_view xml, int32_t expectedId,
                          std::string& languageName, std::map<std::string, std::string>& texts);

private:
    // The stored number, or kFallbackLanguage with a warning when no file holds that number.
    int32_t StoredLanguage();
    void LoadCurrent();
};

}  // namespace kx
