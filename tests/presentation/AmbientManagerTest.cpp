// The ambient styles on a headless scene: what each sets, what an unknown or broken one does, the
// texture scroller and the particle nudge.
#include <gtest/gtest.h>

#include <cmath>

#include "core/BuiltinData.h"
#include "core/DataError.h"
#include "core/Scripts.h"
#include "core/TextLoader.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/MeshShape.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Effects.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "presentation/AmbientScript.h"
#include "presentation/ShaderOffsetHandler.h"
#include "tests/missions/MissionFixture.h"

namespace kx {
namespace {

// Builds a small scene on top of the mission fixture, with one sun, three lamp heads and an object
// that is no lamp, then switches styles by name and reads the outcome back from the sun, the
// global render settings, the shared materials and the rain. The opening style is already set when
// SetUp ends, so the tests here start from Level1. Render settings, materials and the log are
// global state, so they are cleared before and after every test. Styles reuses the scene with a
// table of expected values, while the plain tests at the end use no fixture and reset the world
// themselves.
class AmbientManagerTest : public test::MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        Log::Reset();
        RenderSettings::Reset();
        Materials::Reset();
        Materials::SetDataFolder(BuiltinData::Folder());
        sun = GameObject::Create("SunLight")->AddComponent<Light>();
        GameObject* street = GameObject::Create("Street");
        for (int n = 1; n <= 3; ++n) {
            GameObject* post = GameObject::Create("LampPost_" + std::to_string(n), street);
            head[n - 1] = GameObject::Create("LampHead", post);
        }
        GameObject::Create("Hydrant_1", street);  // not a lamp
        // Added last, so the sun and the lamp posts already exist when the opening style is set;
        // the first test finds that style without running a frame.
        script = GameObject::Create("Ambient")->AddComponent<AmbientScript>();
    }
    void TearDown() override {
        Log::Reset();
        RenderSettings::Reset();
        Materials::Reset();
        MissionFixture::TearDown();
    }
    // Dereferenced without a check, so call it only once SetUp has added the script.
    static AmbientManager& ambient() { return *Scripts::ambient(); }
    // Counts lamp heads whose light is active and enabled. A head with no Light counts as unlit,
    // so 0 covers both lamps never made and lamps switched off.
    int LitLamps() const {
        int lit = 0;
        for (GameObject* h : head)
            if (Light* l = h->GetComponent<Light>()) lit += l->isActiveAndEnabled();
        return lit;
    }
    // Adds (or replaces) a style of the shared data, written as a line of the data format.
    void AddStyle(const std::string& line) {
        // The line is parsed into a dictionary of its own and its entries are then copied under
        // AmbientStyle, so the other styles of the shared data stay as they are.
        Dictionary parsed;
        TextLoader::LoadText(line, parsed);
        for (const auto& [name, entry] : parsed)
            gameRun->data.Shared->at("AmbientStyle").d().set(name, entry);
    }

    Light* sun = nullptr;
    GameObject* head[3] = {};
    AmbientScript* script = nullptr;
};

TEST_F(AmbientManagerTest, TheMenuStyleIsSetAsTheSceneLoads) {
    EXPECT_EQ(ambient().ambientStyleString, "Level1");
    EXPECT_EQ(RenderSettings::Current().skyTexture, "World/SkyboxDay_Texture");
    EXPECT_FLOAT_EQ(sun->shadowBias, 0.15f);
}

// One row of expected results. Colours are already divided by 255 to match what the light and the
// render settings hold; sunAngles is pitch then yaw in degrees; windows is the glow expected on
// the facade material.
struct StyleCase {
    const char* style;
    const char* sky;
    Color sunColor;  // SLC / 255
    float intensity, shadows;
    Vec2 sunAngles;
    Color fog;
    float fogEnd;
    bool lamps, rain;
    float windows;
};

// The fixture's SetUp runs anew for every row, so each style is applied over Level1 and not over
// the row before it; the Level1 row applies the current style again.
class Styles : public AmbientManagerTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(Styles, SetSkySunFogLampsWindowsAndRain) {
    const StyleCase c = GetParam();
    ambient().SetAmbientStyle(c.style);
    const RenderSettings& rs = RenderSettings::Current();
    EXPECT_EQ(ambient().ambientStyleString, c.style);
    EXPECT_EQ(ambient().skyboxTexture, c.sky);
    EXPECT_EQ(rs.skyTexture, c.sky);
    EXPECT_EQ(ambient().skyboxMaterial->texture, c.sky);
    // Only red, green and blue are compared; alpha is left out.
    for (int ch = 0; ch < 3; ++ch) {
        EXPECT_NEAR(sun->color[ch], c.sunColor[ch], 1e-3f) << ch;
        EXPECT_NEAR(rs.fogColor[ch], c.fog[ch], 1e-3f) << ch;
        EXPECT_NEAR(rs.skyGround[ch], c.fog[ch], 1e-3f) << "below the horizon is the fog's colour";
    }
    EXPECT_FLOAT_EQ(sun->intensity, c.intensity);
    EXPECT_FLOAT_EQ(sun->shadowStrength, c.shadows);
    EXPECT_FLOAT_EQ(sun->shadowBias, 0.15f);
    EXPECT_NEAR(sun->transform()->eulerAngles().x, c.sunAngles.x, 1e-3f);
    // Yaw is compared modulo a full turn, because the same heading can be read back as another
    // angle. With 170 expected, a reading of -190 gives -190 - 170 + 720 = 360, which wraps to 0.
    // The 720 keeps the dividend positive, as fmod keeps the sign of its input.
    EXPECT_NEAR(std::fmod(sun->transform()->eulerAngles().y - c.sunAngles.y + 720.0f, 360.0f), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(rs.fogEnd, c.fogEnd);
    EXPECT_EQ(LitLamps(), c.lamps ? 3 : 0);
    // The glow material must agree with the lights: emission is non-zero exactly when the style
    // has its lamps on.
    EXPECT_EQ(Materials::Get("World/LampGlow")->emission != Vec3(0.0f), c.lamps);
    EXPECT_NEAR(Materials::Get("World/FacadeBrick")->textureGlow.x, c.windows, 1e-4f);
    ParticleSystem* rain = ambient().rain.get();
    // The particle system has to exist for dry styles too, where it is merely not playing; the
    // assert stops the test before the pointer is used.
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->isPlaying(), c.rain);
    // The effects hook is installed just for these 30 frames, half a second of game time, and
    // removed again so that it does not outlive the check.
    const int hook = Effects::InstallHook();
    World::RunFrames(30);
    World::RemoveHook(hook);
    EXPECT_EQ(rain->particleCount() > 500, c.rain);
}

INSTANTIATE_TEST_SUITE_P(AmbientManager, Styles,
                         ::testing::Values(StyleCase{"Level1",
                                                     "World/SkyboxDay_Texture",
                                                     Color(255, 249, 218, 255) / 255.0f,
                                                     1.0f,
                                                     0.6f,
                                                     {44, 170},
                                                     Color(205, 220, 236, 255) / 255.0f,
                                                     700,
                                                     false,
                                                     false,
                                                     0.0f},
                                           StyleCase{"Level2",
                                                     "World/SkyboxDusk_Texture",
                                                     Color(255, 170, 100, 255) / 255.0f,
                                                     0.95f,
                                                     0.7f,
                                                     {14, 75},
                                                     Color(236, 170, 120, 255) / 255.0f,
                                                     650,
                                                     true,
                                                     false,
                                                     0.5f},
                                           StyleCase{"Level3",
                                                     "World/SkyboxOvercast_Texture",
                                                     Color(200, 205, 215, 255) / 255.0f,
                                                     0.35f,
                                                     0.0f,
                                                     {60, 20},
                                                     Color(160, 165, 172, 255) / 255.0f,
                                                     420,
                                                     false,
                                                     true,
                                                     0.2f},
                                           StyleCase{"Level4",
                                                     "World/SkyboxNight_Texture",
                                                     Color(120, 140, 200, 255) / 255.0f,
                                                     0.22f,
                                                     0.5f,
                                                     {40, 150},
                                                     Color(30, 36, 58, 255) / 255.0f,
                                                     520,
                                                     true,
                                                     false,
                                                     1.0f}),
                         [](const ::testing::TestParamInfo<StyleCase>& info) {
                             // The style name becomes the suffix of the test name, so it must be
                             // unique and hold only characters GoogleTest accepts there.
                             return std::string(info.param.style);
                         });

TEST_F(AmbientManagerTest, AnUnknownStyleWarnsAndKeepsTheCurrentOne) {
    ambient().SetAmbientStyle("Level4");
    // A copy, not a reference: Current() gives the live settings, and a reference would compare
    // them with themselves.
    const RenderSettings before = RenderSettings::Current();
    const Color sunBefore = sun->color;
    Log::StartCapture();
    ambient().SetAmbientStyle("Level99");
    const std::vector<Log::Line> lines = Log::StopCapture();
    // Asserted, not expected, because the next lines index the first entry.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_TRUE(lines[0].message.starts_with("[AmbientManager]")) << lines[0].message;
    EXPECT_NE(lines[0].message.find("Level99"), std::string::npos);
    EXPECT_EQ(ambient().ambientStyleString, "Level4");
    EXPECT_EQ(RenderSettings::Current().skyTexture, before.skyTexture);
    EXPECT_EQ(RenderSettings::Current().fogColor, before.fogColor);
    EXPECT_EQ(sun->color, sunBefore);
    // Level4 has its lamps lit and the opening Level1 does not, so falling back to the opening
    // style would show here as 0.
    EXPECT_EQ(LitLamps(), 3);
}

TEST_F(AmbientManagerTest, TheSkyPathIsTheValueOfSbtAndAMissingPictureLeavesTheSkyBare) {
    AddStyle(
        "Fake [#SBT: Nowhere, #SLC: [10, 20, 30], #SLI: 0.4, #HSS: 0.3, #sunAngles: [30.0, 10.0], #ambient: "
        "[1, 2, 3], "
        "#skyTop: [1, 2, 3], #skyHorizon: [4, 5, 6], #fog: [7, 8, 9], #fogRange: [10.0, 20.0], #lamps: "
        "false, "
        "#windows: 0.0, #rain: false]");
    Log::StartCapture();
    ambient().SetAmbientStyle("Fake");
    const std::vector<Log::Line> lines = Log::StopCapture();
    ASSERT_EQ(lines.size(), 1u);
    // The path is built from the SBT value: Nowhere becomes World/SkyboxNowhere_Texture, looked up
    // under Textures.
    EXPECT_NE(lines[0].message.find("Textures/World/SkyboxNowhere_Texture"), std::string::npos)
        << lines[0].message;
    // The sky is emptied; the Level1 picture set before must not linger under the new light.
    EXPECT_EQ(ambient().skyboxTexture, "");
    EXPECT_EQ(RenderSettings::Current().skyTexture, "");
    EXPECT_NEAR(sun->color.x, 10 / 255.0f, 1e-4f);  // the light still applies
    EXPECT_FLOAT_EQ(sun->intensity, 0.4f);
    EXPECT_FLOAT_EQ(sun->shadowStrength, 0.3f);
}

TEST_F(AmbientManagerTest, AMalformedStyleNamesItsEntryAndKeyAndChangesNothing) {
    AddStyle(
        "Bad [#SBT: Day, #SLC: [10, 20, 30], #SLI: high, #HSS: 0.3, #sunAngles: [30.0, 10.0], #ambient: [1, "
        "2, 3], "
        "#skyTop: [1, 2, 3], #skyHorizon: [4, 5, 6], #fog: [7, 8, 9], #fogRange: [10.0, 20.0], #lamps: "
        "false, "
        "#windows: 0.0, #rain: false]");
    // SLI holds the word high where a number belongs. The call sits in a lambda so that the helper
    // can run it and hand back the error text.
    const std::string error = test::DataErrorOf([&] { ambient().SetAmbientStyle("Bad"); });
    EXPECT_TRUE(error.starts_with("SharedData.txt: AmbientStyle/Bad: key \"SLI\"")) << error;
    EXPECT_EQ(ambient().ambientStyleString, "Level1");
}

TEST_F(AmbientManagerTest, TheSameStyleTwiceChangesNothingAndMakesNoSecondLamp) {
    ambient().SetAmbientStyle("Level2");
    const RenderSettings first = RenderSettings::Current();
    ambient().SetAmbientStyle("Level2");
    EXPECT_EQ(RenderSettings::Current().fogColor, first.fogColor);
    EXPECT_EQ(RenderSettings::Current().skyTexture, first.skyTexture);
    // Counts components rather than lit lamps, since a second light on the same head would not
    // show in LitLamps.
    for (GameObject* h : head) EXPECT_EQ(h->GetComponents<Light>().size(), 1u);
    // Lamps go off with Level1 and on again with Level4, which must switch the existing lights
    // back on and not add new ones.
    ambient().SetAmbientStyle("Level1");
    ambient().SetAmbientStyle("Level4");
    for (GameObject* h : head) EXPECT_EQ(h->GetComponents<Light>().size(), 1u);
    EXPECT_EQ(LitLamps(), 3);
}

TEST_F(AmbientManagerTest, RainStaysOverTheCamera) {
    GameObject* cam = GameObject::Create("Cam");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({100, 2, -40});
    cam->AddComponent<Camera>();
    ambient().SetAmbientStyle("Level3");
    // The position is read after one frame, since the rain is moved to the camera as frames run.
    World::RunFrame();
    const Vec3 at = ambient().rain->transform()->position();
    EXPECT_NEAR(at.x, 100, 1e-3f);
    // Height and lead are offsets from the camera, so both expectations follow the script's own
    // fields and hold if those are retuned.
    EXPECT_NEAR(at.y, 2 + script->rainHeight, 1e-3f);
    EXPECT_NEAR(at.z, -40 + script->rainAhead, 1e-3f);  // the camera looks along +z
}

TEST(ShaderOffsetHandlerTest, ScrollsWithGameTimeAndOnlyItsOwnCopy) {
    World::Reset();
    Time::Reset();
    Materials::Reset();
    Materials::Add("Test/Water", Material{});
    GameObject* sea = GameObject::Create("Sea");
    MeshShape* mesh = sea->AddComponent<MeshShape>();
    mesh->material = "Test/Water";
    sea->AddComponent<ShaderOffsetHandler>();  // scrollSpeed -1
    World::RunFrames(600);                     // 10 s
    ASSERT_NE(mesh->materialOverride, nullptr);
    // Speed -1 over 10 s gives -10. The tolerance of 0.05 allows for about three frames of 1/60 s.
    EXPECT_NEAR(mesh->materialOverride->uvOffset.x, -10.0f, 0.05f);
    // The shared material must stay at 0, or every other mesh using it would scroll as well.
    EXPECT_EQ(Materials::Get("Test/Water")->uvOffset.x, 0.0f);
    Time::SetTimeScale(0);  // paused: it stands still
    const float paused = mesh->materialOverride->uvOffset.x;
    World::RunFrames(60);
    EXPECT_EQ(mesh->materialOverride->uvOffset.x, paused);
    // The time scale is global, so it is put back for the tests that run after this one.
    Time::SetTimeScale(1);
    World::Reset();
    Materials::Reset();
}

TEST(ParticleOffsetTest, LiftsItsObjectOnceAndGoes) {
    World::Reset();
    GameObject* smoke = GameObject::Create("Smoke");
    smoke->transform()->SetLocalPosition({1, 2, 3});
    smoke->AddComponent<ParticleOffset>();
    // Three frames, so that a lift repeated each frame would reach 2.0003 and miss the expected
    // 2.0001 by far more than the tolerance.
    World::RunFrames(3);
    EXPECT_NEAR(smoke->transform()->localPosition().y, 2.0001f, 1e-6f);
    // The component has removed itself, while the object it sat on remains.
    EXPECT_EQ(smoke->GetComponent<ParticleOffset>(), nullptr);
    World::Reset();
}

}  // namespace
}  // namespace kx
