/*
 * Locates the built-in data folder, reads texts from it and, on the first start, copies the
 * globals text into the persistent folder. Once that stored file exists it wins, so a later change
 * to the built-in text does not reach it.
 */
#include "core/BuiltinData.h"

#include <cstdlib>
#include <stdexcept>

#include "core/Data.h"
#include "core/DataError.h"
#include "platform/Log.h"
#include "platform/Storage.h"

#ifndef KORVEX_BUILTIN_DATA
#error "KORVEX_BUILTIN_DATA (the built-in data folder) must be defined by the build"
#endif

namespace kx {

std::filesystem::path BuiltinData::Folder() {
    const char* overridden = std::getenv("KORVEX_DATA_DIR");
    if (overridden && *overridden) return overridden;
    return KORVEX_BUILTIN_DATA;
}

std::string BuiltinData::ReadText(std::string_view name) {
    const std::filesystem::path file = Folder() / name;
    std::optional<std::string> text = Storage::ReadFile(file);
    if (!text) throw DataError(std::string(name) + ": cannot read " + file.string());
    return std::move(*text);
}

std::string BuiltinData::ReadOrCreateGlobals(std::string_view builtinName) {
    const std::filesystem::path stored = Storage::DataFolder() / Data::kGlobalsFile;
    if (std::filesystem::exists(stored)) {
        std::optional<std::string> text = Storage::ReadFile(stored);
        // A file that exists but cannot be read is an error: falling back to the built-in copy
        // here would overwrite what is stored.
        if (!text) throw DataError(std::string(Data::kGlobalsFile) + ": cannot read " + stored.string());
        return std::move(*text);
    }
    std::string text = ReadText(builtinName);
    try {
        Storage::WriteFileAtomic(stored, text);
    } catch (const std::runtime_error& error) {
        throw DataError(std::string(Data::kGlobalsFile) + ": " + error.what());
    }
    Log::Info("[StartUp] Created " + stored.string() + " from the built-in copy");
    return text;
}

}  // namespace kx
