// The README's layout table describes the tree as it is: every folder it names exists, and every
// top-level source folder is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/Storage.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

TEST(ReadmeLayout, NamesTheFoldersThatExistAndNoOthers) {
    const fs::path root = KORVEX_SOURCE_DIR;
    const std::string readme = Storage::ReadFile(root / "README.md").value_or("");
    const size_t start = readme.find("\n## Layout\n");
    ASSERT_NE(start, std::string::npos) << "README.md has no Layout section";
    const size_t end = readme.find("\n## ", start + 1);
    std::istringstream table(
        readme.substr(start, end == std::string::npos ? std::string::npos : end - start));

    // The folders of each row's first cell: `core/`, `tests/fuzz/` ...
    std::set<std::string> named;
    const std::regex folder("`([A-Za-z0-9_./-]+)/`");
    for (std::string line; std::getline(table, line);) {
        if (!line.starts_with("| `")) continue;
        const std::string cell = line.substr(1, line.find('|', 1) - 1);
        for (std::sregex_iterator it(cell.begin(), cell.end(), folder), none; it != none; ++it)
            named.insert((*it)[1]);
    }
    ASSERT_FALSE(named.empty());
    for (const std::string& name : named)
        EXPECT_TRUE(fs::is_directory(root / name)) << name << "/ does not exist";
    for (const auto& entry : fs::directory_iterator(root)) {
        const std::string name = entry.path().filename();
        // Hidden folders, build trees and the local fuzz corpus are not part of the source.
        if (!entry.is_directory() || name.starts_with(".") || name.starts_with("build") ||
            name == "fuzz-corpus")
            continue;
        EXPECT_TRUE(named.count(name)) << name << "/ is not in the README's layout table";
    }
}

}  // namespace
}  // namespace kx
