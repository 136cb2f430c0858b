#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DicEntry.h"

namespace kx {

// Reader and writer of the game's line-oriented text data format. Class-level only: one reading or
// writing at a time, on the main thread. Every failure throws DataError with the format's message.
//
// Choices the format leaves open, made here:
// - An empty base value ("[a,,b]", "[a,]", or a name with nothing after it) is the empty STRING.
// - Names and keys also end at a line break: a name never reaches into the next line.
// - A lone CR is refused wherever it stands (it would otherwise eat the next line's first character).
// - Inline dictionaries nest at most 100 deep, so hostile text cannot exhaust the stack.
// - A number too large for a float stays a STRING; one too small reads as a tiny or zero FLOAT.
// - Writing a float that is infinite or NaN fails: it could not be read back as a number.
// Besides the strings the format cannot carry (numbers, boolean words, ",", "]", "//", line breaks,
// outer white), a STRING beginning with "[" reads back as a list, and a list whose first element
// begins with "#" reads back as a dictionary.
class TextLoader {
public:
    TextLoader();  // always throws: the class is never instantiated

    // Reads the whole text into target (not cleared first: names present are replaced).
    static void LoadText(std::string_view text, Dictionary& target);
    // The text for the names on saveList, one "name value" line each, ended by CR LF. Without one,
    // the s() of each element of source's "SaveList". A missing name is logged and skipped.
    static std::string SaveText(const Dictionary& source);
    static std::string SaveText(const Dictionary& source, const std::vector<std::string>& saveList);

    // The value text of one entry, as the writer writes it (used by tests and by the writer itself).
    static std::string ValueText(const DicEntry& entry);
};

}  // namespace kx
