#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DicEntry.h"

namespace kx {

// Reader and writer of the game's line-oriented text data format. Class-level only: one reading or
// writing at a time, on the main thread. Every failure throws DataError with the format's message.
class TextLoader {
public:
    TextLoader();  // always throws: the class is never instantiated

    // Reads the whole text into target (not cleared first: names present are replaced).
    static void LoadText(std::string_view text, Dictionary& target);
    // The text for the names on saveList; without one, the STRING elements of source's "SaveList".
    static std::string SaveText(const Dictionary& source);
    static std::string SaveText(const Dictionary& source, const std::vector<std::string>& saveList);

    // The value text of one entry, as the writer writes it (used by tests and by the writer itself).
    static std::string ValueText(const DicEntry& entry);
};

}  // namespace kx
