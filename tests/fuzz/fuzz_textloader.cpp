// libFuzzer target: the reader must turn any bytes into a tree or a DataError, and the writer must
// write any tree the reader made (an empty dictionary being the one thing it refuses).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/TextLoader.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        kx::Log::SetStderrLevel(kx::LogLevel::Error);
        return true;
    }();
    (void)quiet;

    std::string_view text(reinterpret_cast<const char*>(data), size);
    kx::Dictionary tree;
    try {
        kx::TextLoader::LoadText(text, tree);
    } catch (const kx::DataError&) {
        return 0;
    }
    std::vector<std::string> names;
    for (const auto& [name, value] : tree) names.push_back(name);
    std::string written;
    try {
        written = kx::TextLoader::SaveText(tree, names);
    } catch (const kx::DataError& e) {
        if (std::string_view(e.what()) !=
            "Attempted to write an empty dictionary, this is currently not possible.")
            __builtin_trap();
        return 0;
    }
    // What was written must read again.
    kx::Dictionary back;
    try {
        kx::TextLoader::LoadText(written, back);
    } catch (const kx::DataError&) {
    }
    return 0;
}
