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

std::string_view FirstWord(std::string_view line) {
    return line.substr(0, line.find_first_of(" \t"));
}

}  // namespace

void Data::Initialize(std::string_view globalsText, std::string_view sharedText) {
    Globals = ReadTree(globalsText, kGlobalsFile);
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
    std::string out;
    for (std::string_view stored : SplitLines(storedText)) {
        const std::string_view key = FirstWord(stored);
        if (key.empty()) continue;  // empty or indented lines are dropped
        std::string_view line = stored;
        for (std::string_view candidate : newLines) {
            if (FirstWord(candidate) == key) {
                line = candidate;
                break;
            }
        }
        out.append(line).push_back('\n');
    }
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
