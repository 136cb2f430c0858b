#include "core/Data.h"

#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/KeyReader.h"
#include "core/Scripts.h"
#include "core/TextLoader.h"
#include "platform/Log.h"
#include "platform/Storage.h"

namespace kx {

namespace {

// Reads a whole text into a fresh tree; a reading error names the file.
DictionaryPtr ReadTree(std::string_view text, std::string_view file) {
    auto tree = std::make_shared<Dictionary>();
    try {
        TextLoader::LoadText(text, *tree);
    } catch (const DataError& error) {
        throw DataError(std::string(file) + ": " + error.what());
    }
    return tree;
}

// The lines of a text, ended by LF, CR LF or a lone CR; the final line break ends the last line
// without starting another.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string_view TrimLeft(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view{} : line.substr(start);
}

std::string_view FirstWord(std::string_view line) {
    return line.substr(0, line.find_first_of(" \t"));
}

}  // namespace

void Data::Initialize(std::string_view globalsText, std::string_view sharedText,
                      std::string_view builtinGlobalsText) {
    Globals = ReadTree(globalsText, kGlobalsFile);
    if (!builtinGlobalsText.empty()) {
        // A stored file that lost a key (an older merge, a hand edit) still starts: the key takes
        // the built-in value, and the next save writes it back if it is on the save list.
        const DictionaryPtr builtin = ReadTree(builtinGlobalsText, kGlobalsFile);
        for (const auto& [key, value] : *builtin) {
            if (Globals->contains(key)) continue;
            Log::Warning("[Data] " + std::string(kGlobalsFile) + ": missing key \"" + key +
                         "\": using the built-in value " + TextLoader::ValueText(value));
            Globals->set(key, value);
        }
    }
    Shared = ReadTree(sharedText, kSharedFile);
    Scripts::gameData()->Init();
    CopyFromGlobalsToData();
}

void Data::CopyFromGlobalsToData() {
    GenericFunctionsScript::RequireEveryKey(*Globals, FieldsOf<Data>::Table(), kGlobalsFile);
    GenericFunctionsScript::ParseDictionaryToClass(*Globals, *this, kGlobalsFile);
    muteAllSound = !sfx && !music;
    Scripts::gameData()->CopyFromGlobalsToGameData();
}

void Data::CopyFromDataToGlobals() {
    // Each entry keeps the kind it was read with at start-up.
    GenericFunctionsScript::WriteClassToDictionary(*this, *Globals, kGlobalsFile);
    Scripts::gameData()->CopyFromGameDataToGlobals();
}

std::string Data::MergeGlobalLines(std::string_view storedText, std::string_view newText) {
    const std::vector<std::string_view> newLines = SplitLines(newText);
    std::vector<bool> used(newLines.size(), false);
    std::string out;
    // Lines inside a "Name_Begin" ... "Name_End" block belong to that set, not to the top level.
    std::string_view openSet;
    for (std::string_view stored : SplitLines(storedText)) {
        // The reader skips leading white space, so an indented key is still that key.
        const std::string_view key = FirstWord(TrimLeft(stored));
        if (key.empty()) continue;  // empty lines are dropped
        std::string_view line = stored;
        if (!openSet.empty()) {
            if (key.starts_with(openSet) && key.substr(openSet.size()) == "_End") openSet = {};
        } else if (key.size() > 6 && key.ends_with("_Begin")) {
            openSet = key.substr(0, key.size() - 6);
        } else {
            for (std::size_t i = 0; i < newLines.size(); ++i) {
                if (FirstWord(newLines[i]) == key) {
                    line = newLines[i];
                    used[i] = true;
                    break;
                }
            }
        }
        out.append(line).push_back('\n');
    }
    // A saved key the stored file lacks (lost by an older merge, or new on the save list) goes at the
    // end, so the next start finds it.
    for (std::size_t i = 0; i < newLines.size(); ++i)
        if (!used[i] && !FirstWord(newLines[i]).empty()) out.append(newLines[i]).push_back('\n');
    out.push_back('\n');
    return out;
}

void Data::WriteInGlobalFile() {
    const std::filesystem::path folder = Storage::DataFolder();
    const std::string newText = TextLoader::SaveText(*Globals) + "\n";
    // Scratch copy of what this save wrote; the merge below uses the same text.
    Storage::WriteFileAtomic(folder / kTemporaryFile, newText);
    const std::filesystem::path globalsFile = folder / kGlobalsFile;
    const std::optional<std::string> stored = Storage::ReadFile(globalsFile);
    if (!stored) {
        // Merging into nothing would leave a file holding only the saved keys, which the next start
        // would reject; without a file the next start makes a fresh one from the built-in copy.
        Log::Error("[Data] " + globalsFile.string() + " could not be read: the save was not merged into it");
        return;
    }
    Storage::WriteFileAtomic(globalsFile, MergeGlobalLines(*stored, newText));
}

}  // namespace kx
