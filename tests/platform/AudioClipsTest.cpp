// Clips by resource path: resolved to recipes, synthesised once, none when missing.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/Log.h"
#include "platform/audio/AudioClips.h"
#include "tests/TempFolder.h"

namespace kx::test {
namespace {

// Loads clips from small JSON recipes written to a temporary folder before each test, then checks
// the clip, the null result or the logged error. Paths go in without the file extension. The
// loader and the log are static and shared between tests, so set-up and tear-down both reset them.
class AudioClipsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioClips::Reset();
        Log::Reset();
        Write("Audio/SFX/Interface/Select.json",
              R"({"length": 0.5, "layers": [{"type": "sine", "freq": 440}]})");
        Write("Audio/Music/Theme.json",
              R"({"length": 2.0, "loop": true, "layers": [{"type": "sine", "freq": 220}]})");
        Write("Audio/SFX/Effects/Explosion_4.json", R"({"length": 0.25, "layers": [{"type": "noise"}]})");
        // Valid JSON, but the length is a string where a number belongs, so it fails as a recipe.
        Write("Audio/SFX/Broken.json", R"({"length": "long"})");
        AudioClips::SetFolder(folder.path());
    }
    void TearDown() override {
        AudioClips::Reset();
        Log::Reset();
    }
    void Write(const std::string& name, const std::string& text) {
        // ofstream makes no directories; without this the write would fail unnoticed.
        std::filesystem::create_directories((folder / name).parent_path());
        std::ofstream(folder / name) << text;
    }
    TempFolder folder;
};

TEST_F(AudioClipsTest, PathsResolveToRecipesWithoutTheirKindTag) {
    struct Case {
        const char* path;
        const char* name;  // "" when there is no clip
        float length;
    };
    const Case cases[] = {
        {"Audio/SFX/Interface/Select_SFX", "Select_SFX", 0.5f},
        {"Audio/SFX/Interface/Select", "Select", 0.5f},
        {"Audio/Music/Theme_MSC", "Theme_MSC", 2.0f},
        // a number after the underscore is part of the recipe's name
        {"Audio/SFX/Effects/Explosion_4", "Explosion_4", 0.25f},
        {"Audio/SFX/Effects/Explosion_SFX", "", 0},
        {"Audio/SFX/Interface/Missing_SFX", "", 0},
        {"Audio/SFX/Interface/Select_Sfx", "", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto clip = AudioClips::Load(c.path);
        if (!*c.name) {
            EXPECT_EQ(clip, nullptr);
            continue;
        }
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, c.name);
        EXPECT_NEAR(clip->length(), c.length, 1e-3f);
        EXPECT_FALSE(clip->samples.empty());
    }
}

TEST_F(AudioClipsTest, ClipsAreMadeOnceAndMissesAreRemembered) {
    auto first = AudioClips::Load("Audio/SFX/Interface/Select_SFX");
    EXPECT_EQ(AudioClips::Load("Audio/SFX/Interface/Select_SFX"), first) << "the same clip, not a new one";
    EXPECT_EQ(AudioClips::Load("Audio/SFX/Nope_SFX"), nullptr);
    // The recipe now exists, so a null result can only come from the remembered miss.
    Write("Audio/SFX/Nope.json", R"({"length": 0.1, "layers": [{"type": "sine", "freq": 440}]})");
    EXPECT_EQ(AudioClips::Load("Audio/SFX/Nope_SFX"), nullptr)
        << "resources do not change while the game runs";
    // One entry for the Select clip and one for the miss; repeated loads add none.
    EXPECT_EQ(AudioClips::CachedCount(), 2u);
    AudioClips::SetFolder(folder.path() / "elsewhere");
    EXPECT_EQ(AudioClips::CachedCount(), 0u) << "another folder, other clips";
}

TEST_F(AudioClipsTest, BrokenRecipeIsLoggedWithItsFileAndGivesNoClip) {
    Log::StartCapture();
    EXPECT_EQ(AudioClips::Load("Audio/SFX/Broken_SFX"), nullptr);
    const auto lines = Log::StopCapture();
    // Stops here on a wrong count, as lines[0] would be out of range on an empty capture.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].message.find("Broken.json"), std::string::npos) << lines[0].message;
    EXPECT_NE(lines[0].message.find("length"), std::string::npos) << lines[0].message;
}

}  // namespace
}  // namespace kx::test
