// The layers' include order: platform/ includes nothing of the game, core/ only platform/, the game
// folders core/, platform/ and each other, flow/ any game folder, app/ anything; no engine library
// header outside platform/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/IncludeRules.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// Feeds each line of the headers and sources in the layered folders to IncludeProblem and gathers
// the answers, so one run reports the breaches together instead of stopping at the first.
TEST(IncludeOrder, TheTreeFollowsTheLayers) {
    const fs::path root = KORVEX_SOURCE_DIR;
    std::vector<std::string> problems;
    size_t files = 0;
    for (const char* folder : {"platform", "core", "characters", "vehicles", "combat", "missions",
                               "presentation", "interface", "progression", "promotion", "flow", "app"}) {
        // A recursive iterator throws on a folder that does not exist, so an absent one is
        // skipped; the file count further down catches a tree that is absent altogether.
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            ++files;
            std::ifstream in(entry.path());
            // IncludeProblem takes the layer from the text before the first '/', so the path must
            // be relative to the root and use forward slashes, as in "core/Data.cpp".
            const std::string file = fs::relative(entry.path(), root).generic_string();
            std::string line;
            // Lines count from 1, to match editors, and give entries such as "core/Data.cpp:12:
            // includes ...".
            for (int number = 1; std::getline(in, line); ++number)
                if (std::string why = test::IncludeProblem(file, line); !why.empty())
                    problems.push_back(file + ":" + std::to_string(number) + ": " + why);
        }
    }
    // Without this a wrong root would pass: no folder would be found, so no problem would be
    // either.
    EXPECT_GT(files, 100u) << "the tree was not found under " << root;
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

// The rule itself, on planted lines.
TEST(IncludeOrder, RulesNameTheFolderAndWhatItMayInclude) {
    // One planted line, the file it is supposed to stand in, and whether the rule should let it
    // through.
    struct Case {
        const char* file;
        const char* line;
        bool allowed;
    };
    // Besides the folder pairs, the table covers the shapes of a line: an indented include still
    // counts, a commented-out one does not, and a quoted name without a folder is accepted as a
    // neighbour of the file.
    const Case cases[] = {
        {"platform/World.cpp", "#include \"platform/Time.h\"", true},
        {"platform/World.cpp", "#include \"core/Data.h\"", false},
        {"platform/render/Renderer.cpp", "#include <SDL.h>", true},
        {"core/Data.cpp", "#include \"platform/Log.h\"", true},
        {"core/Data.cpp", "  #include \"missions/MissionManager.h\"", false},
        {"core/Data.cpp", "#include \"flow/Run.h\"", false},
        {"missions/MissionManager.cpp", "#include \"presentation/CameraManager.h\"", true},
        {"missions/MissionManager.cpp", "#include \"flow/LevelScript.h\"", false},
        {"missions/MissionManager.cpp", "#include \"app/korvex/Options.h\"", false},
        {"missions/MissionManager.cpp", "#include <btBulletDynamicsCommon.h>", false},
        {"presentation/AudioManager.cpp", "#include <AL/al.h>", false},
        {"core/Storage.cpp", "#include <sqlite3.h>", false},
        {"flow/LevelScript.cpp", "#include \"missions/MissionManager.h\"", true},
        {"flow/LevelScript.cpp", "#include \"app/korvex/Options.h\"", false},
        {"app/korvex/main.cpp", "#include \"flow/Run.h\"", true},
        {"app/korvex/main.cpp", "#include \"Options.h\"", true},
        {"core/Data.cpp", "// #include \"missions/MissionManager.h\"", true},
    };
    // Only whether a reason comes back is compared, so the wording of the rules can change freely.
    for (const Case& c : cases)
        EXPECT_EQ(test::IncludeProblem(c.file, c.line).empty(), c.allowed) << c.file << ": " << c.line;
}

}  // namespace
}  // namespace kx
