// The renderer in a real GL 3.3 core context on SDL's offscreen driver (Mesa's software renderer
// through EGL): the city's picture, and nothing drawn outside a camera's layer mask.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/MeshShape.h"
#include "platform/Physics.h"
#include "platform/Window.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Lines.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "tests/render/PictureCheck.h"
#include "tests/render/SceneFixture.h"

namespace kx {
namespace {

// Draws small scenes through a real window and judges them by the pixels read back. A case first
// calls Open, then builds its objects in the empty world and calls window->Frame before it reads a
// picture; a change to a camera, a light or a mesh shows only after another Frame. World,
// Materials and RenderSettings are shared by the whole process, so SetUp clears what the case
// before left there. RenderSettings is not reset in TearDown: fog or ambient light set by a case
// lasts until the next SetUp.
class RenderSmokeTest : public ::testing::Test {
protected:
    // The last argument 0 keeps a driver already named in the environment, so a run can choose
    // another one. It must be set before the first window opens.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
    void SetUp() override {
        World::Reset();
        RenderSettings::Reset();
        Materials::Reset();
        Materials::SetDataFolder(std::filesystem::path(KORVEX_SOURCE_DIR) / "data");
    }
    void TearDown() override {
        // The window and its renderer go first, while the world and the materials they draw from
        // still exist. Without a window this does nothing.
        window.reset();
        World::Reset();
        Materials::Reset();
    }
    void Open(int w, int h) {
        window = std::make_unique<Window>();
        WindowOptions o;
        o.width = w;
        o.height = h;
        o.vsync = false;
        std::string error;
        ASSERT_EQ(window->Open(o, error), Window::Status::Open) << error;
    }
    std::unique_ptr<Window> window;
};

TEST_F(RenderSmokeTest, TheCityUnderTheSky) {
    Open(1280, 720);
    test::BuildScene(std::filesystem::path(KORVEX_SOURCE_DIR) / "data/Scenes/Game.json");
    GameObject* sun = GameObject::Create("SunLight");
    sun->transform()->SetEulerAngles({50, -60, 0});
    sun->AddComponent<Light>();
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition({-150, 60, -170});
    camGo->transform()->LookAt(Vec3(0, 0, 0));
    // LookAt serves for the heading only: from (-150, 60, -170) to the origin it is about 41
    // degrees. Its pitch, about 15 degrees down, is replaced by 18, and the roll is set to 0.
    camGo->transform()->SetEulerAngles({18, camGo->transform()->eulerAngles().y, 0});
    camGo->AddComponent<Camera>();

    for (int i = 0; i < 3; ++i) ASSERT_TRUE(window->Frame(World::FrameTime()));
    const Image img = window->Screenshot();
    // Written before the checks below, so the picture is there to look at when they fail.
    if (const char* out = std::getenv("KORVEX_RENDER_SHOT")) WritePng(out, img);
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    // With 720 rows the sky is judged on the top 40 (720 / 18) and the ground on the lower 360, so
    // a change of the camera's pitch or height can break this check.
    ExpectCityPicture(img);
    const RenderStats& s = window->renderer().stats();
    // The two bounds belong together: a nearly empty picture would pass the limit on draw calls,
    // but not the demand for more than 100 items.
    EXPECT_LT(s.drawCalls, 500);
    EXPECT_GT(s.itemsDrawn, 100);

    std::printf("city 1280x720: %d draw calls, %d drawn, %d culled, %d triangles\n", s.drawCalls,
                s.itemsDrawn, s.itemsCulled, s.triangles);
}

TEST_F(RenderSmokeTest, NothingOutsideTheLayerMaskIsDrawn) {
    Open(160, 120);
    GameObject* wall = GameObject::Create("Wall");
    wall->SetLayer(8);
    wall->transform()->SetPosition({0, 0, 5});
    auto* shape = wall->AddComponent<MeshShape>();
    // The front face stands 4.5 m ahead and reaches 10 m to each side, about 66 degrees off the
    // axis. It has to overfill the view, since the count below expects every pixel to be lit.
    shape->size = {20, 20, 1};
    shape->color = {1, 1, 0, 1};
    GameObject* camGo = GameObject::Create("Camera");
    Camera* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};
    RenderSettings::Current().fog = false;
    // There is no light in this scene, so the ambient light alone makes the wall differ from the
    // black background.
    RenderSettings::Current().ambientLight = {1, 1, 1, 1};

    // Draws a new frame on each call, so the mask set just before is the one counted. A pixel is
    // four bytes; the fourth, alpha, is left out because the opaque black background would
    // otherwise count as lit.
    auto litPixels = [&] {
        window->Frame(World::FrameTime());
        const Image img = window->Screenshot();
        int lit = 0;
        for (size_t i = 0; i < img.pixels.size(); i += 4)
            lit += img.pixels[i] != 0 || img.pixels[i + 1] != 0 || img.pixels[i + 2] != 0;
        return lit;
    };
    cam->cullingMask = ~(1 << 8);
    EXPECT_EQ(litPixels(), 0);
    cam->cullingMask = 1 << 8;
    EXPECT_EQ(litPixels(), 160 * 120);  // the wall fills the view
    cam->cullingMask = 1 << 9;
    EXPECT_EQ(litPixels(), 0);
}

TEST_F(RenderSmokeTest, CamerasDrawByDepthIntoTheirViewports) {
    Open(200, 100);
    auto add = [](float depth, Vec4 rect, Color bg) {
        Camera* c = GameObject::Create("Cam")->AddComponent<Camera>();
        // The camera of depth 0 clears the whole window to red first, then the one of depth 5
        // clears its rect, the right half (columns 100 to 199), to blue. No objects are needed:
        // the clear colours show the order.
        c->depth = depth;
        c->rect = rect;
        c->clearFlags = CameraClear::SolidColor;
        c->backgroundColor = bg;
        return c;
    };
    // Added in the opposite order: the deeper one must still go on top.
    add(5, {0.5f, 0, 0.5f, 1}, {0, 0, 1, 1});
    add(0, {0, 0, 1, 1}, {1, 0, 0, 1});
    window->Frame(World::FrameTime());
    const Image img = window->Screenshot();
    EXPECT_EQ(img.at(20, 50)[0], 255);   // left: the full-window red camera
    EXPECT_EQ(img.at(180, 50)[2], 255);  // right: the blue one over it
    EXPECT_EQ(img.at(180, 50)[0], 0);
}

// Pixel of a world point in a camera's picture (rows from the top).
std::pair<int, int> PixelOf(const Camera& cam, const Image& img, Vec3 world) {
    // Projects to clip space, divides by w and maps -1..1 to pixels, with y turned over because
    // rows count from the top: in a 320 by 240 picture the middle of the view gives (160, 120).
    // The point must lie in front of the camera and inside the view; the result is not clamped,
    // and the right or bottom border would give an index one past the last.
    const Vec4 clip =
        cam.ProjectionMatrix(float(img.width) / float(img.height)) * cam.ViewMatrix() * Vec4(world, 1);
    const Vec3 ndc = Vec3(clip) / clip.w;
    return {int((ndc.x * 0.5f + 0.5f) * float(img.width)), int((0.5f - ndc.y * 0.5f) * float(img.height))};
}

TEST_F(RenderSmokeTest, SunLightsFacesAndCastsShadows) {
    Open(320, 240);
    RenderSettings::Current().fog = false;
    GameObject* ground = GameObject::Create("Ground");
    ground->AddComponent<MeshShape>()->shape = PrimitiveShape::Plane;
    ground->transform()->SetLocalScale({40, 1, 40});
    GameObject* tower = GameObject::Create("Tower");
    // The tower spans heights 0 to 4 and z -1 to 1. With light falling at 45 degrees towards +z,
    // its shadow on the ground runs from z = 1 to z = 1 + 4 = 5. The spot at z = 3 is therefore
    // shaded and clear of the tower as seen from above, while z = -4 is on the sunny side.
    tower->transform()->SetPosition({0, 2, 0});
    tower->AddComponent<MeshShape>()->size = {2, 4, 2};
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({45, 0, 0});  // light travels down and towards +z
    Light* light = sun->AddComponent<Light>();
    light->shadowStrength = 1.0f;
    GameObject* camGo = GameObject::Create("Camera");
    camGo->transform()->SetPosition({0, 30, 0});
    camGo->transform()->SetEulerAngles({90, 0, 0});  // straight down, +z up the picture
    Camera* cam = camGo->AddComponent<Camera>();

    auto brightness = [&](const Image& img, Vec3 at) {
        const auto [x, y] = PixelOf(*cam, img, at);
        const uint8_t* p = img.at(x, y);
        return int(p[0]) + int(p[1]) + int(p[2]);
    };
    window->Frame(World::FrameTime());
    Image img = window->Screenshot();
    const int lit = brightness(img, {0, 0, -4}), shaded = brightness(img, {0, 0, 3});
    // Brightness is the sum of three channels, 0 to 765. A lit sum of 600 would need a shaded one
    // below 400.
    EXPECT_LT(shaded, lit * 2 / 3) << "shadow " << shaded << " lit " << lit;
    // Without shadows the same spot is lit like the rest of the ground.
    window->renderer().shadows = false;
    window->Frame(World::FrameTime());
    img = window->Screenshot();
    EXPECT_NEAR(brightness(img, {0, 0, 3}), brightness(img, {0, 0, -4}), 6);
    // A sun below the horizon leaves the ground to the ambient light alone.
    sun->transform()->SetEulerAngles({-45, 0, 0});
    window->Frame(World::FrameTime());
    img = window->Screenshot();
    // Compared with the sum from the first picture: the light now travels upwards and cannot reach
    // the top of the ground.
    EXPECT_LT(brightness(img, {0, 0, -4}), lit / 2);
}

TEST_F(RenderSmokeTest, OrthographicCameraDrawsItsLayerIntoARenderTarget) {
    Open(128, 96);
    RenderSettings::Current().fog = false;
    RenderSettings::Current().ambientLight = {1, 1, 1, 1};
    auto box = [](const char* name, Vec3 at, int layer, Color color) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        auto* m = go->AddComponent<MeshShape>();
        m->size = {4, 1, 4};
        m->color = color;
    };
    box("Marker", {-5, 0, 0}, 10, {1, 0, 0, 1});  // the map's layer
    box("House", {5, 0, 0}, 0, {0, 1, 0, 1});
    GameObject* mapGo = GameObject::Create("MapCamera");
    mapGo->transform()->SetPosition({0, 50, 0});
    mapGo->transform()->SetEulerAngles({90, 0, 0});
    Camera* map = mapGo->AddComponent<Camera>();
    map->orthographic = true;
    map->orthographicSize = 10;  // 20 m across the picture's height, 20 m wide (square target)
    map->cullingMask = 1 << 10;
    map->clearFlags = CameraClear::SolidColor;
    map->backgroundColor = {0, 0, 0, 1};
    map->targetTexture = std::make_shared<RenderTarget>(RenderTarget{64, 64});
    GameObject* mainGo = GameObject::Create("Main");
    Camera* main = mainGo->AddComponent<Camera>();
    main->clearFlags = CameraClear::SolidColor;
    main->backgroundColor = {0, 0, 1, 1};
    // The main camera draws no layer at all, so the window must stay its clear blue; any other
    // colour there would have come from the map camera missing its target.
    main->cullingMask = 0;

    window->Frame(World::FrameTime());
    const Image target = window->renderer().ReadTarget(*map->targetTexture);
    ASSERT_EQ(target.width, 64);
    ASSERT_EQ(target.height, 64);
    // Orthographic, 20 m across 64 pixels: the marker's 4 m square at x = -5 is 12.8 pixels wide,
    // centred at pixel 16; the house on another layer is not there.
    int red = 0, green = 0;
    for (size_t i = 0; i < target.pixels.size(); i += 4) {
        red += target.pixels[i] > 200 && target.pixels[i + 1] < 50;
        green += target.pixels[i + 1] > 200;
    }
    // 12.8 pixels is not a whole number, so the edge may fall either way: the margin accepts 139
    // to 199, which covers squares of 12 (144) to 14 (196) pixels a side.
    EXPECT_NEAR(red, 13 * 13, 30);
    EXPECT_EQ(green, 0);
    EXPECT_GT(target.at(16, 32)[0], 200);
    // In GL 0 is never the name of a texture, so this says the target has one that can be shown
    // elsewhere.
    EXPECT_NE(window->renderer().TargetTexture(*map->targetTexture), 0u);
    // The window shows only the main camera's clear colour.
    const Image shown = window->Screenshot();
    EXPECT_EQ(shown.at(64, 48)[2], 255);
    EXPECT_EQ(shown.at(64, 48)[0], 0);
}

TEST_F(RenderSmokeTest, TexturedMaterialsAndMeshesChangedAtRunTime) {
    Open(96, 96);
    RenderSettings::Current().fog = false;
    Material grass;
    grass.texture = "World/Grass_Texture";
    // Unlit, so that the colour checked below comes from the texture and not from a light.
    grass.unlit = true;
    Materials::Add("Test/Grass", grass);
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition({0, 0, 5});
    auto* quad = wall->AddComponent<MeshShape>();
    quad->shape = PrimitiveShape::Quad;
    quad->size = {20, 20, 1};
    quad->material = "Test/Grass";
    GameObject* camGo = GameObject::Create("Camera");
    Camera* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};
    window->Frame(World::FrameTime());
    Image img = window->Screenshot();
    Rgb m = Mean(img, 0, 0, img.width, img.height);
    EXPECT_GT(m.g, m.r + 20);  // the grass recipe's green
    EXPECT_GT(m.g, m.b + 20);
    EXPECT_GT(EdgeShare(img, 0, img.height), 0.0);  // textured, not flat

    // A dynamic mesh in front, then emptied: the quad shows again.
    wall->SetActive(false);
    GameObject* skid = GameObject::Create("Skid");
    skid->transform()->SetPosition({0, 0, 3});
    auto* dyn = skid->AddComponent<DynamicMesh>();
    dyn->color = {1, 0, 0, 1};
    // The corners run clockwise from the lower left as the camera sees them, and both triangles
    // keep that order.
    dyn->mesh.vertices = {{-5, -5, 0}, {-5, 5, 0}, {5, 5, 0}, {5, -5, 0}};
    dyn->mesh.triangles = {0, 1, 2, 0, 2, 3};
    dyn->mesh.RecalculateNormals();
    dyn->mesh.RecalculateBounds();
    dyn->mesh.MarkChanged();
    RenderSettings::Current().ambientLight = {1, 1, 1, 1};
    window->Frame(World::FrameTime());
    img = window->Screenshot();
    EXPECT_GT(img.at(48, 48)[0], 200);
    // The vertices stay the same, so normals and bounds still hold; only the change has to be
    // marked again.
    dyn->mesh.triangles = {0, 1, 2};  // only the upper-left half
    dyn->mesh.MarkChanged();
    window->Frame(World::FrameTime());
    img = window->Screenshot();
    // The cut runs from the lower left to the upper right corner, where x + y = 96 in the picture.
    // Pixel (20, 30) sums to 50 and is on the kept half; (76, 70) sums to 146 and shows the black
    // clear colour, as the wall is inactive.
    EXPECT_GT(img.at(20, 30)[0], 200);
    EXPECT_EQ(img.at(76, 70)[0], 0);
}

TEST_F(RenderSmokeTest, StatisticsOverlayAndPhysicsWireframe) {
    Open(640, 360);
    Physics::Reset();
    Physics::Install();
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->SetPosition({0, 0, 10});
    // Only a collider, no shape to render: the first frame must be black, and green pixels can
    // come only from the wireframe.
    crate->AddComponent<BoxCollider>()->SetSize({4, 4, 4});
    GameObject* camGo = GameObject::Create("Camera");
    Camera* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};
    auto count = [](const Image& img, int x0, int y0, int x1, int y1, auto pred) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pred(img.at(x, y));
        return n;
    };
    auto white = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    auto green = [](const uint8_t* p) { return p[1] > 200 && p[0] < 50 && p[2] < 50; };
    window->Frame(World::FrameTime());
    Image img = window->Screenshot();
    // Both counts start from zero, so what is found later was added by the debug views.
    EXPECT_EQ(count(img, 0, 0, 640, 360, white), 0);
    EXPECT_EQ(count(img, 0, 0, 640, 360, green), 0);
    window->ShowDebugViews(true, true);
    window->Frame(World::FrameTime());
    img = window->Screenshot();
    if (const char* out = std::getenv("KORVEX_DEBUG_SHOT")) WritePng(out, img);
    EXPECT_GT(count(img, 0, 0, 400, 120, white), 200);     // text in the top left corner
    EXPECT_GT(count(img, 200, 100, 440, 260, green), 50);  // the crate's edges round the centre
    // The fixture does not reset physics, so the case that installed it has to.
    Physics::Reset();
}

TEST_F(RenderSmokeTest, SkyTextureWrapsFromTheHorizonToTheZenith) {
    Open(64, 64);
    GameObject* camGo = GameObject::Create("Camera");
    camGo->AddComponent<Camera>();
    auto centre = [&](float pitch) {
        camGo->transform()->SetEulerAngles({pitch, 0, 0});
        window->Frame(World::FrameTime());
        const Image img = window->Screenshot();
        // Positive pitch looks down, so -89 is nearly straight up. Row 30 is slightly above the
        // middle of 64 rows, so the sampled direction is a little higher than the pitch says; with
        // a pitch of 1.5 this brings it back to just above the horizon.
        const uint8_t* p = img.at(32, 30);
        return Rgb{double(p[0]), double(p[1]), double(p[2])};
    };
    // The gradient: bluer up high, paler at the horizon.
    const Rgb zenith = centre(-89), horizon = centre(-3);
    EXPECT_GT(zenith.b - zenith.r, horizon.b - horizon.r);
    // Dusk: dark violet at the top row of its texture, orange at the bottom (the horizon).
    RenderSettings::Current().skyTexture = "World/SkyboxDusk_Texture";
    const Rgb duskZenith = centre(-89), duskHorizon = centre(-3);
    EXPECT_LT(duskZenith.r, 90);
    EXPECT_GT(duskZenith.b, duskZenith.g);
    EXPECT_GT(duskHorizon.r, 200);
    EXPECT_GT(duskHorizon.r, duskHorizon.b + 60);
    // A hair above the horizon (the texture's bottom half row) it is still the horizon's orange,
    // not blended with the zenith's row into a line across the sky.
    const Rgb justAbove = centre(1.5f);
    EXPECT_GT(justAbove.r, 200);
    EXPECT_GT(justAbove.r, justAbove.b + 60);
}

TEST_F(RenderSmokeTest, ParticlesAreDrawnWhereTheyAreEachFrame) {
    Open(96, 96);
    GameObject* camGo = GameObject::Create("Camera");
    Camera* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};
    GameObject* fx = GameObject::Create("Flash");
    auto* ps = fx->AddComponent<ParticleSystem>();
    // Stopped, so that the one particle of each round comes from Emit alone; with no speed and a
    // long lifetime it stays put while the frames are drawn.
    ps->Stop();
    ps->startSpeed = 0;
    ps->startSize = 2;
    ps->endColor = ps->startColor;  // stays opaque white
    ps->startLifetime = 100;
    auto litAt = [&](int x, int y) {
        window->Frame(World::FrameTime());
        return window->Screenshot().at(x, y)[0] > 128;
    };
    for (int i = 0; i < 3; ++i) {  // back and forth: each frame's quads are new geometry
        const bool left = i % 2 == 0;
        // The particle of the round before is still alive and would light the side that must be
        // dark.
        ps->Clear();
        fx->transform()->SetPosition({left ? -2.0f : 2.0f, 0, 8});
        ps->Emit(1);
        const int leftX = 28, rightX = 68;
        // This call draws the frame and the next line only reads it again, so their order matters.
        // The columns lie 20 pixels to either side of the middle, 48, as the particle's places lie
        // 2 m to either side of the axis.
        EXPECT_EQ(litAt(leftX, 48), left) << i;
        EXPECT_EQ(window->Screenshot().at(rightX, 48)[0] > 128, !left) << i;
    }
}

}  // namespace
}  // namespace kx
