/*
 * Loads the texts of one language from XML and answers lookups by key. The stored number picks a
 * file by its position in the list, and LoadCurrent fills both dictionaries from it through
 * ParseFile. Because position is identity, reordering the list changes what a stored number means;
 * the ID check in ParseFile catches a file in the wrong place. Until Initialize has run, lookups
 * find no text.
 */
#include "interface/Language_Changer_Manager.h"

#include <charconv>

#include "core/BuiltinData.h"
#include "core/DataError.h"
#include "platform/Log.h"
#include "platform/Storage.h"
#include "platform/XmlDocument.h"

namespace kx {

std::vector<std::string> Language_Changer_Manager::BuiltinFiles() {
    const std::string text = BuiltinData::ReadText(kListFile);
    std::vector<std::string> files;
    size_t start = 0;
    // The <= lets the loop end cleanly with or without a final newline: the last line sets start
    // to size + 1, and the empty line after a trailing newline is skipped below.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        // Only line ends are trimmed, so a comment's # has to stand in the first column.
        if (!line.empty() && line.front() != '#') files.push_back(line);
        start = end + 1;
    }
    if (files.empty()) throw DataError(std::string(kListFile) + ": no language files listed");
    return files;
}

void Language_Changer_Manager::Initialize(std::vector<std::string> files) {
    languageFiles = std::move(files);
    LoadCurrent();
}

int32_t Language_Changer_Manager::StoredLanguage() {
    const int32_t stored = KeyValueStore::Instance().GetInt(kStoreKey, 0);
    // With six files, 0 to 5 are accepted, while 6 or -1 gives the fallback. The fallback is not
    // written back to the store, so the warning returns with each lookup.
    if (stored >= 0 && size_t(stored) < languageFiles.size()) return stored;
    Log::Warning("[Language] The stored language " + std::to_string(stored) + " has no file (" +
                 std::to_string(languageFiles.size()) + " languages): using language " +
                 std::to_string(kFallbackLanguage));
    return kFallbackLanguage;
}

void Language_Changer_Manager::LoadCurrent() {
    Current_Language_Number = StoredLanguage();
    // Both tables must be emptied first: ParseFile treats a key that is already present as
    // repeated and throws.
    lang_dictionary.clear();
    key_text_dictionary.clear();
    if (size_t(Current_Language_Number) >= languageFiles.size()) return;  // not even the fallback
    const std::string& file = languageFiles[size_t(Current_Language_Number)];
    std::string name;
    ParseFile(file, BuiltinData::ReadText(file), Current_Language_Number, name, key_text_dictionary);
    // Entered only after a successful parse. If ParseFile throws, this table stays empty and
    // GetText ignores any texts read up to that point.
    lang_dictionary[Current_Language_Number] = name;
}

void Language_Changer_Manager::ParseFile(std::string_view fileName, std::string_view xml, int32_t expectedId,
                                         std::string& languageName,
                                         std::map<std::string, std::string>& texts) {
    const std::string file(fileName);
    std::string error;
    std::optional<XmlElement> root = XmlDocument::Parse(xml, &error);
    if (!root) throw DataError(file + ": " + error);
    if (root->name != "Language")
        throw DataError(file + ": the root element is \"" + root->name + "\", not \"Language\"");
    const std::optional<std::string> id = root->Attribute("ID");
    int32_t number = -1;
    // from_chars stops at the first non-digit and accepts leading zeros, so "2x" and "02" would
    // both pass as 2; converting the number back and comparing rejects them.
    if (!id || std::from_chars(id->data(), id->data() + id->size(), number).ec != std::errc() ||
        std::to_string(number) != *id)
        throw DataError(file + ": Language, key ID: not a decimal number (\"" + id.value_or("") + "\")");
    if (number != expectedId)
        throw DataError(file + ": Language, key ID: " + *id + " in the file at position " +
                        std::to_string(expectedId));
    const std::optional<std::string> lang = root->Attribute("LANG");
    if (!lang || lang->empty()) throw DataError(file + ": Language, key LANG: missing");
    languageName = *lang;
    for (size_t i = 0; i < root->children.size(); ++i) {
        const XmlElement& entry = root->children[i];
        const std::optional<std::string> key = entry.Attribute("key");
        const std::string where = file + ": entry " + std::to_string(i) + " (" + entry.name + ")";
        if (!key || key->empty()) throw DataError(where + ", key key: missing");
        if (!texts.emplace(*key, entry.text).second)
            throw DataError(where + ", key key: \"" + *key + "\" repeated");
    }
}

std::string Language_Changer_Manager::GetText(std::string_view key) {
    Current_Language_Number = StoredLanguage();
    // Holds only the loaded language's number. If the stored number has changed without a reload,
    // the lookup falls through instead of returning a text in the old language.
    if (lang_dictionary.contains(Current_Language_Number)) {
        auto it = key_text_dictionary.find(std::string(key));
        if (it != key_text_dictionary.end()) return it->second;
    }
    return developmentBuild ? "Undefined" : std::string(key);
}

}  // namespace kx
