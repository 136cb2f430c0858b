// Renders every sound recipe of the game's data and checks it is a usable clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "platform/audio/Synth.h"
#include "tests/WavFile.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

fs::path AudioFolder() {
    return fs::path(KORVEX_SOURCE_DIR) / "data" / "Audio";
}

struct Recipe {
    std::string name;  // as the game plays it: "Interface/Select", or "Music/MainTheme"
    fs::path file;
};

std::vector<Recipe> Recipes() {
    std::vector<Recipe> out;
    for (const auto& e : fs::recursive_directory_iterator(AudioFolder())) {
        if (e.path().extension() != ".json") continue;
        fs::path rel = fs::relative(e.path(), AudioFolder()).replace_extension();
        std::string name = rel.generic_string();
        if (name.rfind("SFX/", 0) == 0) name = name.substr(4);
        out.push_back({name, e.path()});
    }
    // Directory iteration has no fixed order; sorting by name makes failures come out in the same
    // order on each run.
    std::sort(out.begin(), out.end(), [](const Recipe& a, const Recipe& b) { return a.name < b.name; });
    return out;
}

// The list in data/Audio/README.md: name → loops.
std::map<std::string, bool> ListedSounds() {
    std::ifstream in(AudioFolder() / "README.md");
    std::map<std::string, bool> out;
    std::string line;
    while (std::getline(in, line)) {
        // | `Interface/Select` | no | what it is |
        if (line.rfind("| `", 0) != 0) continue;
        // The search starts just past the opening "| `" and finds the closing backtick. For the
        // row "| `Interface/Select` | no |" end is 19, the name is the 16 characters from 3, and
        // the six characters after the backtick are " | no ".
        const size_t end = line.find('`', 3);
        if (end == std::string::npos) continue;
        const std::string loop = line.substr(end + 1, 6);
        if (loop == " | yes" || loop == " | no ") out[line.substr(3, end - 3)] = loop == " | yes";
    }
    return out;
}

// A name without a slash comes back whole, because find gives npos; unless it equals a group's
// name, the length lookup then reports it as an unknown group.
std::string Group(const std::string& name) {
    return name.substr(0, name.find('/'));
}

struct LengthRange {
    float min, max;
};
// What a sound of each group may last, in seconds: a clip far outside was mistyped.
const std::map<std::string, LengthRange> kLengths = {
    {"Interface", {0.04f, 4.0f}}, {"Characters", {0.1f, 2.0f}}, {"Weapons", {0.2f, 2.5f}},
    {"Effects", {0.2f, 4.0f}},    {"Vehicles", {0.5f, 3.0f}},   {"Misc", {1.0f, 10.0f}},
    {"Music", {8.0f, 40.0f}},
};

// Largest magnitude in the half-open range [from, to), 0 when it is empty. A NaN sample is passed
// over, since std::max keeps p when the comparison is false.
float Peak(const std::vector<float>& s, size_t from, size_t to) {
    float p = 0;
    for (size_t i = from; i < to; ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

// Size of the jump from the last sample back to the first, measured in average steps between
// neighbours. For 0, 0.1, 0.2, 0.1 the average step and the seam are both 0.1, so the ratio is 1.
// It needs at least two samples that are not all equal, or the division is 0/0.
double SeamRatio(const std::vector<float>& s) {
    double usual = 0;
    for (size_t i = 1; i < s.size(); ++i) usual += std::fabs(s[i] - s[i - 1]);
    usual /= double(s.size() - 1);
    return std::fabs(s.front() - s.back()) / usual;
}

TEST(AudioRecipesTest, EveryListedSoundHasARecipeAndEveryRecipeIsListed) {
    std::map<std::string, bool> listed = ListedSounds();
    // A changed table format makes rows drop out silently in the parser; this stops the test with
    // one message instead of one failure per recipe.
    ASSERT_GT(listed.size(), 50u) << "data/Audio/README.md lost its list";
    std::set<std::string> files;
    for (const Recipe& r : Recipes()) files.insert(r.name);
    for (const auto& [name, loop] : listed) EXPECT_TRUE(files.contains(name)) << name << " has no recipe";
    for (const std::string& name : files) EXPECT_TRUE(listed.contains(name)) << name << " is not listed";
}

TEST(AudioRecipesTest, EveryRecipeRendersAUsableClip) {
    std::map<std::string, bool> listed = ListedSounds();
    // When the variable is set, its value is a folder that receives each rendered clip as a WAV
    // file, for listening.
    const char* dump = std::getenv("KORVEX_DUMP_AUDIO");
    if (dump) fs::create_directories(dump);
    const std::vector<Recipe> recipes = Recipes();
    ASSERT_FALSE(recipes.empty());
    for (const Recipe& r : recipes) {
        SCOPED_TRACE(r.name);
        const bool music = Group(r.name) == "Music";
        // Only the last part of the name goes to the renderer: "Interface/Select" gives
        // "Select_SFX" and "Music/MainTheme" gives "MainTheme_MSC".
        const std::string base = r.name.substr(r.name.rfind('/') + 1);
        AudioClip clip;
        ASSERT_NO_THROW(clip = Synth::RenderFile(r.file, base + (music ? "_MSC" : "_SFX")));
        const auto& s = clip.samples;
        ASSERT_FALSE(s.empty());

        auto range = kLengths.find(Group(r.name));
        ASSERT_NE(range, kLengths.end()) << "unknown group";
        EXPECT_GE(clip.length(), range->second.min);
        EXPECT_LE(clip.length(), range->second.max);

        // Checked apart from the peak, because Peak does not notice NaN.
        EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float x) { return std::isfinite(x); }));
        const float peak = Peak(s, 0, s.size());
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.05f);

        // operator[] adds false for a name missing from the list, so an unlisted recipe is
        // expected not to loop here; the other test reports that it is unlisted.
        EXPECT_EQ(clip.loop, listed[r.name]) << "loop flag differs from data/Audio/README.md";
        if (clip.loop) {
            EXPECT_LT(SeamRatio(s), 3.0) << "the loop clicks at its seam";
        } else {
            // A one-shot starts from silence and does not drag a long dead tail (the player keeps
            // its source alive for the whole clip).
            EXPECT_LT(std::fabs(s.front()), 0.05f);
            // Steps back over samples quieter than 0.005, so last ends one past the final audible
            // sample.
            size_t last = s.size();
            while (last > 0 && std::fabs(s[last - 1]) < 0.005f) --last;
            const float tail = float(s.size() - last) / float(clip.sampleRate);
            // The allowance is the larger of 0.15 s and 30% of the clip: a 0.3 s clip may end in
            // 0.15 s of silence, a 2 s clip in 0.6 s.
            EXPECT_LE(tail, std::max(0.15f, 0.3f * clip.length())) << "seconds of silence at the end";
        }
        if (dump) {
            // The name holds a slash, so the group's subfolder has to exist before the file is
            // written.
            fs::path out = fs::path(dump) / (r.name + ".wav");
            fs::create_directories(out.parent_path());
            test::WriteWav(out, s, clip.sampleRate);
        }
    }
}

}  // namespace
}  // namespace kx
