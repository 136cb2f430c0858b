// The hero's figure drawn standing and in mid-stride. With KORVEX_DUMP_FIGURE=<folder> the pictures
// are written there as PNG (idle, walk, run, aim) to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "core/Loader.h"
#include "platform/GameObject.h"
#include "platform/MeshShape.h"
#include "platform/SceneData.h"
#include "platform/Storage.h"
#include "platform/Window.h"
#include "platform/World.h"
#include "platform/animation/AnimationLibrary.h"
#include "platform/animation/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "tests/TempFolder.h"

namespace kx {
namespace {

// Draws the hero in an offscreen window and compares screenshots pixel by pixel to show that each
// animation state visibly changes the figure. A picture of the empty stage comes first; the idle
// figure's difference from it gives a silhouette, whose pixel count then scales the thresholds for
// the other poses. Each pose is set on the animator, advanced by world frames or a direct step,
// and then captured by Shoot. The scene, settings, materials and storage are global, so they are
// reset around the test, with the window closed before the world and materials go.
class FigureRenderTest : public ::testing::Test {
protected:
    // The last argument 0 keeps a driver already set in the environment. This runs once, before
    // the suite opens a window.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
    void SetUp() override {
        World::Reset();
        RenderSettings::Reset();
        SceneData::Reset();
        AnimationLibrary::Reset();
        Materials::Reset();
        KeyValueStore::Reset();
        Storage::SetDataFolder(folder.path());
        Loader::Install();
        Animator::InstallHook();
    }
    void TearDown() override {
        // Closed by hand, because the member would otherwise live until the fixture is destroyed,
        // after the resets below.
        window.reset();
        World::Reset();
        KeyValueStore::Reset();
        Storage::Reset();
        Materials::Reset();
        AnimationLibrary::Reset();
    }
    void Shoot(const char* name, Image& out) {
        window->Frame(World::FrameTime());
        out = window->Screenshot();
        if (const char* dir = std::getenv("KORVEX_DUMP_FIGURE")) {
            std::filesystem::create_directories(dir);
            WritePng(std::filesystem::path(dir) / (std::string(name) + ".png"), out);
        }
    }
    std::unique_ptr<Window> window;
    test::TempFolder folder;
};

// Pixels that differ from the empty stage, and the rows they span.
struct Silhouette {
    // The starting values lie outside any picture, so the first differing pixel sets both rows. If
    // nothing differs, bottom minus top is hugely negative and the height check fails.
    int pixels = 0, top = 1 << 30, bottom = -1;
};
// Walks the size of img and reads the same positions in stage, so both pictures must have equal
// dimensions.
Silhouette Against(const Image& stage, const Image& img) {
    Silhouette s;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t *a = stage.at(x, y), *b = img.at(x, y);
            // Sums the differences of red, green and blue and ignores alpha. Changes of 10, 10 and
            // 4 make 24 and do not count; one more does.
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24) {
                ++s.pixels;
                s.top = std::min(s.top, y);
                s.bottom = std::max(s.bottom, y);
            }
        }
    return s;
}
int Differing(const Image& a, const Image& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const uint8_t *p = a.at(x, y), *q = b.at(x, y);
            // The comparison binds more loosely than the sums, so each pixel adds 0 or 1.
            n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
        }
    return n;
}

TEST_F(FigureRenderTest, TheHeroStandsAndStrides) {
    window = std::make_unique<Window>();
    WindowOptions o;
    o.width = 480;
    o.height = 480;
    o.vsync = false;
    std::string error;
    ASSERT_EQ(window->Open(o, error), Window::Status::Open) << error;
    RenderSettings::Current().fog = false;
    GameObject* ground = GameObject::Create("Ground");
    ground->AddComponent<MeshShape>()->shape = PrimitiveShape::Plane;
    ground->GetComponent<MeshShape>()->material = "World/Sidewalk";
    ground->transform()->SetLocalScale({12, 1, 12});
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({2.6f, 1.5f, 1.6f});  // front right of the figure
    cam->transform()->LookAt(Vec3(0, 0.9f, 0));
    cam->AddComponent<Camera>()->fieldOfView = 45.0f;

    Image stage, idle, walk, run, aim;
    // Must be taken before the hero is created, since Against treats whatever differs from it as
    // the figure.
    Shoot("stage", stage);
    GameObject* hero = Loader::Instantiate("Korvex/Korvex_Prefab");
    ASSERT_NE(hero, nullptr);
    auto* animator = hero->GetComponent<Animator>();
    World::RunFrames(60);
    Shoot("idle", idle);
    const Silhouette standing = Against(stage, idle);
    // A person 1.8 m tall at 3.4 m under a 45 degree view fills about two thirds of the height.
    EXPECT_GT(standing.pixels, 480 * 480 / 40);
    // The height must lie between 240 and 432 rows; two thirds of the picture is 320. The upper
    // bound also fails when stray changes near the picture's edges stretch the span.
    EXPECT_GT(standing.bottom - standing.top, 480 / 2);
    EXPECT_LT(standing.bottom - standing.top, 480 * 9 / 10);

    // Mid-stride at walking speed, kept in place so the picture frames the same spot.
    animator->SetFloat("Vertical", 1.2f / 13.0f);
    World::RunFrames(45);
    Shoot("walk", walk);
    // Differing counts both the pixels a limb has left and those it newly covers. The limit is
    // relative to the figure: with 12000 standing pixels, more than 1000 must change.
    EXPECT_GT(Differing(idle, walk), standing.pixels / 12);
    animator->SetFloat("Vertical", 1.0f);
    World::RunFrames(40);
    Shoot("run", run);
    EXPECT_GT(Differing(walk, run), standing.pixels / 12);
    // Back to the idle value, so that the comparison with idle shows the aim and not the run.
    animator->SetFloat("Vertical", 0.0f);
    animator->SetBool("AK47", true);
    World::RunFrames(40);
    Shoot("aim", aim);
    EXPECT_GT(Differing(idle, aim), standing.pixels / 20);

    // Every other full-body state moves the figure visibly away from standing.
    animator->SetBool("AK47", false);
    struct Shot {
        const char* state;
        float seconds;  // into the state
    };
    const Shot shots[] = {{"Jump", 0.3f},   {"Fall", 0.4f},      {"Land", 0.1f},      {"Hit1", 0.1f},
                          {"Hit2", 0.1f},   {"Hit3", 0.1f},      {"Hit4", 0.1f},      {"Death1", 2.0f},
                          {"Death2", 2.0f}, {"Death3", 2.0f},    {"Death4", 2.0f},    {"Drive", 0.5f},
                          {"Fly", 0.5f},    {"BackPedal", 0.3f}, {"StrafeLeft", 0.2f}};
    // A contact sheet of the shots at half size, four across, for looking at them together.
    Image sheet;
    sheet.width = 4 * 240;
    // Rounds the row count up: 15 shots give (15 + 3) / 4 = 4 rows, 960 pixels high. The unused
    // sixteenth cell keeps its zero fill.
    sheet.height = int((std::size(shots) + 3) / 4) * 240;
    sheet.pixels.assign(size_t(sheet.width) * size_t(sheet.height) * 4, 0);
    int shotIndex = 0;
    for (const Shot& shot : shots) {
        // Returns to standing between shots, so that a pose is not reached from the one before it.
        animator->Play("Idle");
        World::RunFrames(20);
        animator->Play(shot.state);
        animator->Step(shot.seconds);  // straight to the moment (a frame's time is capped)
        Image img;
        Shoot(shot.state, img);
        EXPECT_GT(Differing(idle, img), standing.pixels / 20) << shot.state;
        // Cells fill row by row: shot 5 lands in column 1, row 1, at (240, 240).
        const int ox = (shotIndex % 4) * 240, oy = (shotIndex / 4) * 240;
        // Takes every second pixel of every second row, without averaging. The 240 is half of the
        // 480 pixel window, so the two sizes must change together.
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 240; ++x) std::copy_n(img.at(x * 2, y * 2), 4, sheet.at(ox + x, oy + y));
        ++shotIndex;
    }
    // Shoot has already created this folder, as it reads the same variable.
    if (const char* dir = std::getenv("KORVEX_DUMP_FIGURE"))
        WritePng(std::filesystem::path(dir) / "sheet.png", sheet);
}

}  // namespace
}  // namespace kx
