// The scene's colour formula, feature by feature, against colours worked out by hand: each draw runs
// a program built with only the features it needs, so each feature is checked on its own and with
// its neighbours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <unistd.h>

#include "platform/GameObject.h"
#include "platform/MeshShape.h"
#include "platform/Window.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"

namespace kx {
namespace {

// One row of the table below, filled by position, so a field added or moved here shifts the values
// in the rows. The name also becomes the test's suffix: keep it unique, with only letters, digits
// and underscores.
struct ShadingCase {
    const char* name;
    Material material;
    // A row that writes {} gets Color's own default, not this value. The rows that do so are all
    // unlit, and their expected colours leave ambient light out.
    Color ambient{0, 0, 0, 1};
    float sun = 0.0f;  // intensity of a white sun shining straight at the wall; 0: none
    bool shadows = false;
    bool lamp = false;  // a white point light 2 m in front of the wall, reaching 4 m
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    int r, g, b;  // the wall's middle, 0-255
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// without it the case would print as raw bytes.
void PrintTo(const ShadingCase& c, std::ostream* os) {
    *os << c.name;
}

Material Lit(Color color) {
    Material m;
    m.color = color;
    return m;
}
Material Unlit(Color color) {
    Material m = Lit(color);
    m.unlit = true;
    return m;
}
// The texture is named by its path under Textures without the extension: Test/Warm is the
// Textures/Test/Warm.json that WriteTextures puts down.
Material Textured(const char* texture, bool unlit, Vec3 glow, Color color = {1, 1, 1, 1}) {
    Material m = Lit(color);
    m.unlit = unlit;
    m.texture = texture;
    m.textureGlow = glow;
    return m;
}

// Textures of one colour each, so filtering cannot move the answer.
void WriteTextures(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "Textures" / "Test");
    // Chosen on either side of the glow rule: Warm has red 180/255 = 0.71 and green 160/255 =
    // 0.63, both over 0.6, with blue at 0.16; Grey is 0.47 in every channel.
    const std::pair<const char*, const char*> fills[] = {{"Warm", "180, 160, 40"}, {"Grey", "120, 120, 120"}};
    for (const auto& [name, rgb] : fills)
        std::ofstream(folder / "Textures" / "Test" / (std::string(name) + ".json"))
            << R"({"width": 8, "height": 8, "layers": [{"type": "fill", "color": [)" << rgb << "]}]}";
}

class ShadingTest : public ::testing::TestWithParam<ShadingCase> {
protected:
    // Set before a test opens its window, because SDL reads it when video starts. The last
    // argument, 0, keeps a driver already chosen in the environment.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
    void SetUp() override {
        World::Reset();
        RenderSettings::Reset();
        Materials::Reset();
        // The process id keeps test processes that run side by side apart. Cases in one process
        // share the name, one after the other, and TearDown removes the folder between them.
        folder = std::filesystem::temp_directory_path() / ("korvex-shading-" + std::to_string(getpid()));
        WriteTextures(folder);
        Materials::SetDataFolder(folder);
    }
    void TearDown() override {
        // The window goes first, so it is gone before the world, materials and settings it drew
        // from are reset. This also runs when the test stops early at a failed Open.
        window.reset();
        World::Reset();
        Materials::Reset();
        RenderSettings::Reset();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    std::unique_ptr<Window> window;
};

// Puts one wall across the view, draws a single frame and compares one pixel near the centre. At
// 40 m wide and 10 m away the wall spans about 126 degrees, so its edges stay out of any narrower
// view.
TEST_P(ShadingTest, TheWallsMiddleHasTheWorkedOutColour) {
    const ShadingCase& c = GetParam();
    window = std::make_unique<Window>();
    WindowOptions o;
    o.width = 64;
    o.height = 64;
    o.vsync = false;
    std::string error;
    ASSERT_EQ(window->Open(o, error), Window::Status::Open) << error;
    window->renderer().shadows = c.shadows;
    RenderSettings& rs = RenderSettings::Current();
    rs.ambientLight = c.ambient;
    rs.fog = c.fog;
    rs.fogMode = c.fogMode;
    // Blue fog tells the two shares apart: it pulls red and green down but leaves a white wall's
    // blue at full. Half fogged, white is 0.5, 0.5, 1, which gives 128, 128, 255.
    rs.fogColor = {0, 0, 1, 1};
    // The wall is 10 m off, so linear fog leaves (20 - 10) / (20 - 0) = 0.5 of its colour and
    // exponential fog e^-(0.1 x 10).
    rs.fogStart = 0;
    rs.fogEnd = 20;        // linear: halfway at the wall
    rs.fogDensity = 0.1f;  // exponential: e^-1 of the wall's colour is left

    Materials::Add("Test/Wall", c.material);
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition({0, 0, 10});
    auto* quad = wall->AddComponent<MeshShape>();
    quad->shape = PrimitiveShape::Quad;
    quad->size = {40, 40, 1};
    quad->material = "Test/Wall";
    quad->castShadows = true;  // the wall lies in its own shadow map and must not darken itself
    if (c.sun > 0.0f) {
        Light* sun = GameObject::Create("Sun")->AddComponent<Light>();  // forward +z: at the wall
        sun->color = {1, 1, 1, 1};
        sun->intensity = c.sun;
        // At full strength a wall that wrongly shadowed itself would keep only its ambient light:
        // red 0.8 x 0.25 is 51, far from the 153 expected.
        sun->shadowStrength = 1.0f;
    }
    if (c.lamp) {
        GameObject* go = GameObject::Create("Lamp");
        go->transform()->SetPosition({0, 0, 8});
        // Intensity is left at Light's default; the expected 0.25 from the lamp, with 0.25 ambient
        // making 128, holds only if that is 1.
        Light* lamp = go->AddComponent<Light>();
        lamp->type = LightType::Point;
        lamp->color = {1, 1, 1, 1};
        lamp->range = 4;
    }
    // Keeps the pose it is created with: the fog distances and the centre pixel count on the
    // origin, facing +z.
    Camera* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->clearFlags = CameraClear::SolidColor;
    // No case expects black, so a wall that was not drawn fails.
    cam->backgroundColor = {0, 0, 0, 1};
    window->Frame(World::FrameTime());
    const Image img = window->Screenshot();
    const uint8_t* p = img.at(32, 32);
    // The margin of 3 takes up rounding, such as 76.5 written as 77 in the table.
    EXPECT_NEAR(p[0], c.r, 3);
    EXPECT_NEAR(p[1], c.g, 3);
    EXPECT_NEAR(p[2], c.b, 3);
}

// Three different channels, so a swapped pair would show.
const Color kOrange{0.8f, 0.4f, 0.2f, 1};
const Color kWhite{1, 1, 1, 1};
// About 93.8, which the table rounds to 94 for red and green.
const float kExpLeft = std::exp(-1.0f) * 255.0f;

INSTANTIATE_TEST_SUITE_P(
    Features, ShadingTest,
    ::testing::Values(
        ShadingCase{"Unlit", Unlit(kOrange), {}, 0, false, false, false, FogMode::Linear, 204, 102, 51},
        ShadingCase{"AmbientOnly",
                    Lit(kOrange),
                    {0.5f, 0.5f, 0.5f, 1},
                    0,
                    false,
                    false,
                    false,
                    FogMode::Linear,
                    102,
                    51,
                    26},
        ShadingCase{"SunAndAmbient",
                    Lit(kOrange),
                    {0.25f, 0.25f, 0.25f, 1},
                    0.5f,
                    false,
                    false,
                    false,
                    FogMode::Linear,
                    153,
                    77,
                    38},
        // The shadow map on, nothing between the sun and the wall: as bright as without it.
        ShadingCase{"SunWithShadowMapNothingInTheWay",
                    Lit(kOrange),
                    {0.25f, 0.25f, 0.25f, 1},
                    0.5f,
                    true,
                    false,
                    false,
                    FogMode::Linear,
                    153,
                    77,
                    38},
        ShadingCase{"EmissionOverTheLight",
                    [] {
                        Material m = Lit(kOrange);
                        // Added after the light and not scaled by it: red 0.8 x 0.5 + 0.1 = 0.5,
                        // green 0.4 x 0.5 + 0.2 = 0.4, blue 0.2 x 0.5 + 0.3 = 0.4, so 128, 102,
                        // 102.
                        m.emission = {0.1f, 0.2f, 0.3f};
                        return m;
                    }(),
                    {0.5f, 0.5f, 0.5f, 1},
                    0,
                    false,
                    false,
                    false,
                    FogMode::Linear,
                    128,
                    102,
                    102},
        // 2 m of 4: (1 - 0.5)^2 of the lamp, straight on.
        ShadingCase{"LampHalfWayToItsRange",
                    Lit(kWhite),
                    {0.25f, 0.25f, 0.25f, 1},
                    0,
                    false,
                    true,
                    false,
                    FogMode::Linear,
                    128,
                    128,
                    128},
        ShadingCase{
            "LinearFogHalfWay", Unlit(kWhite), {}, 0, false, false, true, FogMode::Linear, 128, 128, 255},
        ShadingCase{"ExponentialFog",
                    Unlit(kWhite),
                    {},
                    0,
                    false,
                    false,
                    true,
                    FogMode::Exponential,
                    int(kExpLeft + 0.5f),
                    int(kExpLeft + 0.5f),
                    255},
        ShadingCase{"FogOverALitWall",
                    Lit(kWhite),
                    {0.5f, 0.5f, 0.5f, 1},
                    0,
                    false,
                    false,
                    true,
                    FogMode::Linear,
                    64,
                    64,
                    191},
        // Warm bright texels (red and green over 0.6, blue well below) add texel x glow.
        ShadingCase{"WarmTexelsGlow",
                    Textured("Test/Warm", true, {0.25f, 0.25f, 0.25f}),
                    {},
                    0,
                    false,
                    false,
                    false,
                    FogMode::Linear,
                    225,
                    200,
                    50},
        ShadingCase{"GreyTexelsDoNot",
                    Textured("Test/Grey", true, {0.25f, 0.25f, 0.25f}),
                    {},
                    0,
                    false,
                    false,
                    false,
                    FogMode::Linear,
                    120,
                    120,
                    120},
        ShadingCase{"TextureTimesColourLit",
                    Textured("Test/Grey", false, {0, 0, 0}, {1, 0.5f, 1, 1}),
                    {1, 1, 1, 1},
                    0,
                    false,
                    false,
                    false,
                    FogMode::Linear,
                    120,
                    60,
                    120}),
    [](const ::testing::TestParamInfo<ShadingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kx
