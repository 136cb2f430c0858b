#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace kx {

// The game's built-in data folder ("data/" of the source tree) and the start-up texts read from it
// and from the persistent folder.
class BuiltinData {
public:
    // $KORVEX_DATA_DIR when set and not empty, else the folder compiled in.
    static std::filesystem::path Folder();
    // A whole built-in text; DataError "<name>: cannot read <path>" when it cannot be read.
    static std::string ReadText(std::string_view name);
    // The text of "Globals.txt" in the persistent folder; on the first start the file is created
    // there from the built-in text of that name. DataError naming the file when neither can be read
    // or written.
    static std::string ReadOrCreateGlobals(std::string_view builtinName = "Globals.txt");
};

}  // namespace kx
