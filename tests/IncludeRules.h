/*
 * Decides from one line of source whether its include crosses the folder layers. A pattern picks
 * out the delimiter and the target; angle brackets lead to the check on libraries, quotes to the
 * rules for the including file's top folder. The answer is the reason as text, empty when the line
 * is fine or is no include. Nothing is remembered between calls except the compiled patterns.
 */
#pragma once
#include <algorithm>
#include <array>
#include <regex>
#include <string>
#include <string_view>

namespace kx::test {

// Why an include line of a source file breaks the layers ("" when it does not). file is relative
// to the source tree ("core/Data.cpp").
inline std::string IncludeProblem(std::string_view file, const std::string& line) {
    // Anchored at the start of the line, so "// #include" does not match, while blanks around the
    // # are accepted. Group 1 is the opening delimiter, group 2 the path.
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::smatch m;
    if (!std::regex_search(line, m, include)) return {};
    const bool quoted = m[1] == "\"";
    const std::string target = m[2];
    const std::string_view folder = file.substr(0, file.find('/'));
    constexpr std::array<std::string_view, 8> game = {"characters",  "vehicles",     "combat",
                                                      "missions",    "presentation", "interface",
                                                      "progression", "promotion"};
    const auto isGame = [&](std::string_view f) {
        return std::find(game.begin(), game.end(), f) != game.end();
    };

    if (!quoted) {
        // The engine's libraries are the engine layer's alone.
        static const std::regex engine(R"(^(SDL|epoxy/|GL/|bullet/|btBullet|AL/|curl/|sqlite3|LinearMath/))");
        // Files in platform/ and app/ skip this check; for the others a prefix is enough, so
        // "btBulletDynamicsCommon.h" is caught by "btBullet".
        if (folder != "platform" && folder != "app" && std::regex_search(target, engine))
            return "includes <" + target + ">: only platform/ sees the engine's libraries";
        return {};
    }
    const size_t slash = target.find('/');
    if (slash == std::string::npos) return {};  // beside the file itself
    // A view into target, which outlives it in this function.
    const std::string_view to = std::string_view(target).substr(0, slash);
    // Stays true for folders without a branch below, such as app/, which may include anything.
    bool allowed = true;
    std::string rule;
    if (folder == "platform") {
        allowed = to == "platform";
        rule = "platform/ includes only platform/";
    } else if (folder == "core") {
        allowed = to == "core" || to == "platform";
        rule = "core/ includes only core/ and platform/";
    } else if (isGame(folder)) {
        // Game folders may include one another, so missions/ can use presentation/, but neither
        // may reach up to flow/ or app/.
        allowed = to == "core" || to == "platform" || isGame(to);
        rule = std::string(folder) + "/ includes core/, platform/ and the game folders, not flow/ or app/";
    } else if (folder == "flow") {
        allowed = to != "app";
        rule = "flow/ includes anything but app/";
    }
    if (allowed) return {};
    return "includes \"" + target + "\": " + rule;
}

}  // namespace kx::test
