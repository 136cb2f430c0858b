#pragma once
// The older key-value table: a text resource of "key = value" lines, loaded on first use and
// whenever its language is set. Serves the QLocalize components. A run service.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Object.h"

namespace kx {

class GameObject;

class QLocalization {
public:
    std::string filePath = "Localization/";
    std::string currentLanguage = "Example";
    // In file order: Set keeps the order of the others.
    std::vector<std::pair<std::string, std::string>> dictionary;
    bool localizationLoaded = false;
    std::vector<Ref<GameObject>> localizeGameObjects;  // the objects whose QLocalize asked for a key

    const std::string& language() const { return currentLanguage; }
    // Reloads, then every object that asked for a key and still exists reloads its QLocalize.
    void SetLanguage(std::string name);
    // Reads the table when not loaded yet; a missing file leaves it unloaded with a warning.
    void Load();
    std::string Get(std::string_view key);
    std::string Get(GameObject* currentGameObject, std::string_view key);
    void Set(std::string_view key, std::string_view value);

    // Parses the text of a table into dictionary (logging repeated keys).
    void Parse(std::string_view text);

private:
    std::pair<std::string, std::string>* Find(std::string_view key);
};

}  // namespace kx
