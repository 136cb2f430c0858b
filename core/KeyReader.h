#pragma once
#include <string>
#include <string_view>
#include <utility>

#include "core/DataError.h"
#include "core/DicEntry.h"

namespace kx {

// Reads one key of a data dictionary so that every error names the place: the context (file and
// entry, e.g. `SharedData.txt: Missions/Mission5`), the key, and the reader's own message.
//   Globals.txt: key "Cash": Got uninitialized int
//   Globals.txt: missing key "Cash"

// "<context>: key "<key>": <message>" ("key ..." alone when the context is empty).
std::string KeyErrorMessage(std::string_view context, std::string_view key, std::string_view message);

// The entry under key; DataError "<context>: missing key "<key>"" when there is none.
const DicEntry& RequireKey(const Dictionary& dict, std::string_view key, std::string_view context);
DicEntry& RequireKey(Dictionary& dict, std::string_view key, std::string_view context);

// read(entry) with a kind error re-thrown naming context and key.
template <class Read>
auto ReadKey(const Dictionary& dict, std::string_view key, std::string_view context, Read&& read) {
    const DicEntry& entry = RequireKey(dict, key, context);
    try {
        return std::forward<Read>(read)(entry);
    } catch (const DataError& error) {
        throw DataError(KeyErrorMessage(context, key, error.what()));
    }
}

bool ReadBool(const Dictionary& dict, std::string_view key, std::string_view context);
int32_t ReadInt(const Dictionary& dict, std::string_view key, std::string_view context);
float ReadFloat(const Dictionary& dict, std::string_view key, std::string_view context);
std::string ReadString(const Dictionary& dict, std::string_view key, std::string_view context);
// The shared dictionary or list object of the entry (not a copy).
DictionaryPtr ReadDict(const Dictionary& dict, std::string_view key, std::string_view context);
DicListPtr ReadList(const Dictionary& dict, std::string_view key, std::string_view context);

}  // namespace kx
