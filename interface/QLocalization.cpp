/*
 * Keeps the texts of one language as key and value pairs read from a text file. SetLanguage
 * reloads the table and then has the registered objects fetch their texts again; objects register
 * through the Get that takes a GameObject. A lookup that fails returns the key itself and logs a
 * warning, so a missing text stays visible.
 */
#include "interface/QLocalization.h"

#include <algorithm>
#include <filesystem>

#include "core/BuiltinData.h"
#include "interface/QLocalize.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Storage.h"

namespace kx {

namespace {

// Keeps empty pieces and returns the whole line as one piece when sep does not occur. sep must not
// be empty, or start would never advance.
std::vector<std::string> SplitAll(std::string_view line, std::string_view sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = line.find(sep, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(line.substr(start));
            return parts;
        }
        parts.emplace_back(line.substr(start, at - start));
        start = at + sep.size();
    }
}

std::string LineBreaks(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        // Turns a written backslash and n into one line break and skips both characters. Any other
        // backslash, also one at the very end, is kept.
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

}  // namespace

void QLocalization::SetLanguage(std::string name) {
    currentLanguage = std::move(name);
    // Load returns early while this flag is set, so it has to be cleared before the new language
    // can be read.
    localizationLoaded = false;
    Load();
    for (const Ref<GameObject>& ref : localizeGameObjects)
        if (GameObject* go = ref.get())
            if (QLocalize* localize = go->GetComponent<QLocalize>()) localize->LoadKey();
}

void QLocalization::Load() {
    if (localizationLoaded) return;
    // Cleared before reading, so a missing file leaves an empty table and not the previous
    // language's texts.
    dictionary.clear();
    const std::string name = filePath + currentLanguage;
    std::optional<std::string> text = Storage::ReadFile(BuiltinData::Folder() / (name + ".txt"));
    if (!text) {
        Log::Warning("[Localization] Localization not found: " + name);
        return;
    }
    Parse(*text);
    localizationLoaded = true;
}

void QLocalization::Parse(std::string_view text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::vector<std::string> parts = SplitAll(text.substr(start, end - start), " = ");
        start = end + 1;
        // Blank lines and lines without " = " are skipped.
        if (parts.size() < 2) continue;
        const std::string& key = parts[0];
        std::string value = parts[1];
        // Puts back separators that belong to the value: "k = a = b" gives "a = b". Pieces equal
        // to the key or to the first piece are left out, so "k = a = a" gives "a".
        for (size_t i = 2; i < parts.size(); ++i)
            if (parts[i] != key && parts[i] != parts[1]) value += " = " + parts[i];
        // The first of two identical keys wins.
        if (Find(key)) {
            Log::Warning("[Localization] Identical keys (" + key + ") found while loading localization");
            continue;
        }
        dictionary.emplace_back(key, LineBreaks(value));
    }
}

// Searches from the front and returns a pointer into dictionary, so use it before entries are
// added or cleared.
std::pair<std::string, std::string>* QLocalization::Find(std::string_view key) {
    auto it =
        std::find_if(dictionary.begin(), dictionary.end(), [&](const auto& e) { return e.first == key; });
    return it == dictionary.end() ? nullptr : &*it;
}

std::string QLocalization::Get(std::string_view key) {
    if (!localizationLoaded) {
        Log::Warning("[Localization] Localization hasn't been loaded yet.");
        return std::string(key);
    }
    if (auto* entry = Find(key)) return entry->second;
    Log::Warning("[Localization] Could not find the key " + std::string(key));
    return std::string(key);
}

std::string QLocalization::Get(GameObject* currentGameObject, std::string_view key) {
    // Each object is registered once, however often it asks, so a language change reloads it once.
    if (currentGameObject &&
        std::none_of(localizeGameObjects.begin(), localizeGameObjects.end(),
                     [&](const Ref<GameObject>& r) { return r.get() == currentGameObject; }))
        localizeGameObjects.emplace_back(currentGameObject);
    return Get(key);
}

void QLocalization::Set(std::string_view key, std::string_view value) {
    // Loading comes first because Load clears the table and would drop a value set before it. The
    // value is stored as given, without the line break conversion that Parse applies.
    Load();
    if (auto* entry = Find(key))
        entry->second = value;
    else
        dictionary.emplace_back(key, value);
}

}  // namespace kx
