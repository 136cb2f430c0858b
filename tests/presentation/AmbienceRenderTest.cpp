// The ambient styles drawn over the real city in a GL window (SDL's offscreen driver): each style
// gives its own picture, street lamps light the street at night, the sun's shadows show at street
// level, and no view from above runs into the void.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/TextLoader.h"
#include "flow/Run.h"
#include "platform/GameObject.h"
#include "platform/Window.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "presentation/AmbientManager.h"
#include "tests/render/PictureCheck.h"
#include "tests/render/SceneFixture.h"

namespace kx {
namespace {

// Share of pixels that differ by more than step of 255 in some channel.
double DifferentShare(const Image& a, const Image& b, int step = 24) {
    size_t differ = 0;
    const size_t n = size_t(a.width) * size_t(a.height);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t *p = &a.pixels[i * 4], *q = &b.pixels[i * 4];
        differ +=
            std::abs(p[0] - q[0]) > step || std::abs(p[1] - q[1]) > step || std::abs(p[2] - q[2]) > step;
    }
    return double(differ) / double(n);
}

double Luminance(const Image& img, int x0, int y0, int x1, int y1) {
    const Rgb m = Mean(img, x0, y0, x1, y1);
    return 0.3 * m.r + 0.59 * m.g + 0.11 * m.b;
}

class AmbienceRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
    void SetUp() override {
        World::Reset();
        RenderSettings::Reset();
        Materials::Reset();
        Materials::SetDataFolder(BuiltinData::Folder());
        run = std::make_unique<kx::Run>();  // its shared data holds the styles
        TextLoader::LoadText(BuiltinData::ReadText(Data::kSharedFile), *run->data.Shared);
        window = std::make_unique<Window>();
        WindowOptions o;
        o.width = 640;
        o.height = 360;
        o.vsync = false;
        std::string error;
        ASSERT_EQ(window->Open(o, error), Window::Status::Open) << error;
        test::BuildScene(BuiltinData::Folder() / "Scenes/Game.json");
        sun = GameObject::Find("SunLight")->AddComponent<Light>();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
    }
    void TearDown() override {
        window.reset();
        run.reset();
        World::Reset();
        RenderSettings::Reset();
        Materials::Reset();
    }
    void Look(Vec3 from, Vec3 euler) {
        camera->transform()->SetPosition(from);
        camera->transform()->SetEulerAngles(euler);
    }
    Image Shot(const char* name) {
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(window->Frame(World::FrameTime()));
        Image img = window->Screenshot();
        if (const char* dir = std::getenv("KORVEX_AMBIENCE_SHOTS"))
            WritePng(std::filesystem::path(dir) / (std::string(name) + ".png"), img);
        return img;
    }

    std::unique_ptr<kx::Run> run;
    std::unique_ptr<Window> window;
    Light* sun = nullptr;
    Camera* camera = nullptr;
    AmbientManager ambient;
};

// A street crossing in Suburbs, a lamp post on each corner, looking along the street.
const Vec3 kCrossing{-150, 2, -50}, kAlongTheStreet{8, 35, 0};

TEST_F(AmbienceRenderTest, EachStyleGivesItsOwnPictureAndTheSkyFollowsIt) {
    Look(kCrossing, {-5, 35, 0});
    const char* styles[] = {"Level1", "Level2", "Level3", "Level4"};
    std::vector<Image> shots;
    for (const char* s : styles) {
        ambient.SetAmbientStyle(s);
        shots.push_back(Shot(s));
        EXPECT_LT(window->renderer().stats().drawCalls, 500) << s;
    }
    for (size_t a = 0; a < shots.size(); ++a)
        for (size_t b = a + 1; b < shots.size(); ++b)
            EXPECT_GT(DifferentShare(shots[a], shots[b]), 0.25) << styles[a] << " and " << styles[b];
    const double daySky = Luminance(shots[0], 0, 0, 640, 20), nightSky = Luminance(shots[3], 0, 0, 640, 20);
    EXPECT_GT(daySky, 120);
    EXPECT_LT(nightSky, 40);
    const Rgb dusk = Mean(shots[1], 0, 150, 640, 175);  // towards the horizon
    EXPECT_GT(dusk.r, dusk.b + 30) << "an orange dusk";
}

TEST_F(AmbienceRenderTest, AtNightTheLampsLightTheStreetUnderThem) {
    Look(kCrossing + Vec3(0, 6, 0), {55, 35, 0});  // down onto the crossing
    ambient.SetAmbientStyle("Level4");
    ASSERT_TRUE(ambient.lampsLit);
    const Image lit = Shot("night_lamps");
    const int lamps = int(std::count_if(Light::All().begin(), Light::All().end(),
                                        [](const Light* l) { return l->type == LightType::Point; }));
    EXPECT_GT(lamps, 200) << "every lamp post has its light";
    for (Light* l : std::vector<Light*>(Light::All()))
        if (l->type == LightType::Point) l->SetEnabled(false);
    const Image dark = Shot("night_no_lamps");
    const double withLamps = Luminance(lit, 0, 0, 640, 360), without = Luminance(dark, 0, 0, 640, 360);
    EXPECT_GT(withLamps, without * 1.3) << withLamps << " against " << without;
    EXPECT_GT(DifferentShare(lit, dark), 0.2);
}

TEST_F(AmbienceRenderTest, TheSunsShadowsShowAtStreetLevel) {
    Look(kCrossing, {12, 270, 0});  // west along the street: the north side's shadows fall across it
    for (const char* style : {"Level1", "Level2"}) {
        ambient.SetAmbientStyle(style);
        window->renderer().shadows = true;
        const Image shadowed = Shot(style);
        window->renderer().shadows = false;
        const Image flat = Shot((std::string(style) + "_flat").c_str());
        // Shadows only darken: the share of the picture that gets darker is what they cover.
        size_t darker = 0;
        for (size_t p = 0; p < flat.pixels.size(); p += 4) {
            const auto lum = [p](const Image& i) {
                return 0.3 * i.pixels[p] + 0.59 * i.pixels[p + 1] + 0.11 * i.pixels[p + 2];
            };
            darker += lum(shadowed) < lum(flat) - 10;
        }
        EXPECT_GT(double(darker) / double(flat.pixels.size() / 4), 0.05) << style;
        EXPECT_LT(Luminance(shadowed, 0, 180, 640, 360), Luminance(flat, 0, 180, 640, 360)) << style;
    }
}

// From high above, looking down and out over every edge and corner of the city: land or sea
// everywhere, never the clear colour, never one flat colour.
TEST_F(AmbienceRenderTest, NoViewFromAboveShowsTheVoid) {
    ambient.SetAmbientStyle("Level1");
    camera->clearFlags = CameraClear::SolidColor;
    camera->backgroundColor = {1, 0, 1, 1};
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) {
            const Vec3 at(float(i) * 300.0f, 250.0f, float(j) * 300.0f);
            const float yaw = (i == 0 && j == 0) ? 0.0f : glm::degrees(std::atan2(float(i), float(j)));
            Look(at, {(i == 0 && j == 0) ? 89.0f : 50.0f, yaw, 0});
            const Image img = Shot(("above" + std::to_string(i + 1) + std::to_string(j + 1)).c_str());
            size_t clear = 0;
            std::set<int> colours;
            for (size_t p = 0; p < img.pixels.size(); p += 4) {
                const uint8_t* c = &img.pixels[p];
                clear += c[0] == 255 && c[1] == 0 && c[2] == 255;
                colours.insert((c[0] / 16) << 8 | (c[1] / 16) << 4 | (c[2] / 16));
            }
            SCOPED_TRACE(testing::Message() << "from (" << at.x << ", " << at.z << ")");
            EXPECT_EQ(clear, 0u);
            EXPECT_GT(colours.size(), 20u) << "a featureless plane";
        }
}

// Leaving out what stands behind the buildings must not change a pixel: the same views with and
// without it, at street level, along the quay and from above the city.
TEST_F(AmbienceRenderTest, OcclusionCullingLeavesThePictureAsItWas) {
    ambient.SetAmbientStyle("Level1");  // the sun's shadows: hidden casters still cast
    struct View {
        const char* name;
        Vec3 from, euler;
    } views[] = {
        {"street", kCrossing, kAlongTheStreet},
        {"over_the_city", {-150, 60, -170}, {18, 41, 0}},
        {"downtown_low", {0, 8, -120}, {5, 10, 0}},
        {"across_the_roofs", {60, 30, 60}, {12, 225, 0}},
    };
    int occluded = 0;
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        Look(v.from, v.euler);
        camera->occlusionCulling = false;
        const Image all = Shot((std::string(v.name) + "_all").c_str());
        camera->occlusionCulling = true;
        const Image culled = Shot((std::string(v.name) + "_culled").c_str());
        occluded += window->renderer().stats().itemsOccluded;
        EXPECT_EQ(DifferentShare(all, culled, 8), 0.0);
    }
    EXPECT_GT(occluded, 100) << "the views have things behind buildings";
}

}  // namespace
}  // namespace kx
