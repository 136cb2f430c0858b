// Every test process keeps the game's persistent data in a folder of its own: XDG_DATA_HOME points
// there from before the first test (child game processes inherit it), and the folder goes with the
// process. The folder the process was started with must come out as it went in: a test that
// writes there fails the run.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/TempFolder.h"

namespace kx::test {
namespace {

namespace fs = std::filesystem;

// Path (relative), size and modification time of every entry below a folder; nullopt when the
// folder does not exist.
using Listing = std::map<std::string, std::tuple<uintmax_t, fs::file_time_type>>;

std::optional<Listing> List(const fs::path& folder) {
    std::error_code ec;
    if (!fs::exists(folder, ec)) return std::nullopt;
    Listing listing;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code e;
        const uintmax_t size = it->is_regular_file(e) ? it->file_size(e) : 0;
        listing[fs::relative(it->path(), folder, e).string()] = {size, it->last_write_time(e)};
    }
    return listing;
}

class PersistentFolderEnvironment : public ::testing::Environment {
public:
    PersistentFolderEnvironment() {
        // The folder it was started with: under ctest a folder of the build tree standing in for the
        // player's, which nothing else on the machine writes. (The player's own folder is not watched:
        // a game played meanwhile would fail the run.)
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
            outside_.push_back(fs::path(xdg) / "korvex");
        for (const fs::path& folder : outside_) before_.push_back(List(folder));
        // A folder not made yet: the first store creates it. (With XDG_DATA_HOME on an existing
        // folder, the sanitizer build's leak checker crashed at the exit of a window test.)
        setenv("XDG_DATA_HOME", (folder_.path() / "xdg").c_str(), 1);
    }

    void TearDown() override {
        for (size_t i = 0; i < outside_.size(); ++i)
            if (List(outside_[i]) != before_[i])
                ADD_FAILURE() << "a test wrote into " << outside_[i]
                              << ", outside the test process's own persistent folder " << folder_.path();
        // gtest may never delete its environments: the folder goes here.
        std::error_code ec;
        fs::remove_all(folder_.path(), ec);
    }

private:
    TempFolder folder_;
    std::vector<fs::path> outside_;
    std::vector<std::optional<Listing>> before_;
};

// Made before main, so the folder is in place before any test or static reads the environment.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new PersistentFolderEnvironment);

}  // namespace
}  // namespace kx::test
