// Material files: every key read, errors naming the file and the key.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/render/Material.h"
#include "tests/TempFolder.h"

namespace kx {
namespace {

// Checks material parsing on inline JSON, lookup by name in a data folder, and the material files
// in the source tree. Parse takes the text together with the file name that its errors must
// mention; Get throws for a missing material where Find gives null. The data folder and the loaded
// materials are shared state, so the lookup test resets them and puts the usual folder back when
// done.
TEST(MaterialTest, ReadsEveryKey) {
    const Material m = Materials::Parse(
        R"({"color": [0.5, 0.25, 1], "texture": "World/Road_Texture", "uvOffset": [0.5, 0], "uvScale": [2, 4],
            "uvSpace": "World", "emission": [1, 0, 0], "transparent": true, "unlit": true, "doubleSided": true})",
        "M.json");
    EXPECT_EQ(m.color, Color(0.5f, 0.25f, 1.0f, 1.0f));  // three numbers: opaque
    EXPECT_EQ(m.texture, "World/Road_Texture");
    EXPECT_EQ(m.uvOffset, Vec2(0.5f, 0.0f));
    EXPECT_EQ(m.uvScale, Vec2(2.0f, 4.0f));
    EXPECT_EQ(m.uvSpace, UvSpace::World);
    EXPECT_EQ(m.emission, Vec3(1, 0, 0));
    EXPECT_TRUE(m.transparent && m.unlit && m.doubleSided);
}

TEST(MaterialTest, ErrorsNameTheFileAndTheKey) {
    struct Case {
        const char* json;
        const char* key;
    };
    // Covers an unknown key, too few numbers, wrong value types and an unknown enum word. The
    // expected key includes its quotes, so the bare word elsewhere in a message does not satisfy
    // the check.
    for (const Case& c :
         {Case{R"({"colour": [1, 1, 1]})", "'colour'"}, Case{R"({"color": [1, 1]})", "'color'"},
          Case{R"({"uvScale": "big"})", "'uvScale'"}, Case{R"({"unlit": 1})", "'unlit'"},
          Case{R"({"uvSpace": "Screen"})", "'uvSpace'"}, Case{R"({"texture": 3})", "'texture'"}}) {
        try {
            Materials::Parse(c.json, "Materials/Bad.json");
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("Materials/Bad.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.key), std::string::npos) << what;
        }
    }
    // Text cut off here has no key to name, so just the exception type is checked.
    EXPECT_THROW(Materials::Parse("{", "Materials/Broken.json"), std::runtime_error);
}

TEST(MaterialTest, LoadsByNameOnceAndFindGivesNoneForMissingFiles) {
    test::TempFolder folder;
    std::filesystem::create_directories(folder.path() / "Materials/World");
    // The temporary stream closes at the end of this statement, so the file is complete before Get
    // reads it. Its folder has to exist first, as a stream creates none.
    std::ofstream(folder.path() / "Materials/World/Brick.json") << R"({"color": [1, 0, 0, 1]})";
    Materials::Reset();
    Materials::SetDataFolder(folder.path());
    const MaterialRef a = Materials::Get("World/Brick");
    EXPECT_EQ(a->color, Color(1, 0, 0, 1));
    EXPECT_EQ(a->name, "World/Brick");
    EXPECT_EQ(Materials::Get("World/Brick"), a);  // shared
    EXPECT_EQ(Materials::Find("World/Nothing"), nullptr);
    EXPECT_THROW(Materials::Get("World/Nothing"), std::runtime_error);
    Materials::Reset();
    Materials::SetDataFolder("data");
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// Every material shipped in data/Materials reads, and the texture it names has its recipe.
TEST(MaterialTest, ShippedMaterialsAllReadAndTheirTexturesExist) {
    const auto data = std::filesystem::path(KORVEX_SOURCE_DIR) / "data";
    int count = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(data / "Materials")) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        // The extra parentheses round the first iterator keep this from being parsed as a function
        // declaration.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Material m;
        // An unreadable file ends the test, since m would hold nothing worth checking; a missing
        // texture below is recorded and the loop goes on.
        ASSERT_NO_THROW(m = Materials::Parse(text, e.path().string())) << e.path();
        if (!m.texture.empty()) {
            EXPECT_TRUE(std::filesystem::exists(data / "Textures" / (m.texture + ".json"))) << e.path();
        }
        ++count;
    }
    // Without this, a folder holding no JSON files would pass with nothing checked.
    EXPECT_GT(count, 10);
}

}  // namespace
}  // namespace kx
