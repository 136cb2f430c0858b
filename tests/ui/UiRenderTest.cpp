// The interface drawn over the scene in a real GL context (SDL's offscreen driver): panels, sprites,
// text in Latin and Arabic, buttons and a fill, read back from the framebuffer. The canvas is
// described as scene data, as the game's panels are.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/MeshShape.h"
#include "platform/SceneData.h"
#include "platform/Window.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "tests/render/PictureCheck.h"
#include "tests/ui/UiFixture.h"

namespace kx {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}],
   "children": [
    {"name": "Panel", "components": [
       {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [760, 520]},
       {"type": "UiImage", "spriteSheet": "Sprites/Korvex2Interface", "sprite": "Panel", "imageType": "Sliced"}],
     "children": [
      {"name": "Title", "components": [
         {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -24], "sizeDelta": [-48, 70]},
         {"type": "Text", "text": "Korvex", "font": "SansBold", "fontSize": 56, "alignment": "MiddleCenter",
          "color": [1, 0.82, 0.25, 1], "outline": true, "outlineColor": [0, 0, 0, 1], "outlineDistance": [2, 2]}]},
      {"name": "Arabic", "components": [
         {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -104], "sizeDelta": [-48, 60]},
         {"type": "Text", "text": "سلام 42 Korvex", "fontSize": 44, "alignment": "MiddleCenter", "shadow": true,
          "shadowDistance": [2, -2], "shadowColor": [0, 0, 0, 0.8]}]},
      {"name": "Icons", "components": [
         {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [0, 20], "sizeDelta": [600, 96]},
         {"type": "HorizontalLayoutGroup", "spacing": 24, "childAlignment": "MiddleCenter"}],
       "children": [
        {"name": "AK47", "components": [{"type": "RectTransform", "sizeDelta": [128, 48]},
           {"type": "UiImage", "spriteSheet": "Sprites/Korvex2Icons", "sprite": "AK47"}]},
        {"name": "Tank", "components": [{"type": "RectTransform", "sizeDelta": [96, 96]},
           {"type": "UiImage", "spriteSheet": "Sprites/Korvex2Targets", "sprite": "Tank"}]},
        {"name": "Medal", "components": [{"type": "RectTransform", "sizeDelta": [96, 96]},
           {"type": "UiImage", "spriteSheet": "Sprites/Korvex2Achievements", "sprite": "Achievement9"}]},
        {"name": "Crosshair", "components": [{"type": "RectTransform", "sizeDelta": [64, 64]},
           {"type": "UiImage", "spriteSheet": "Sprites/Korvex2Crosshairs", "sprite": "DefaultOn"}]}]},
      {"name": "Health", "components": [
         {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [0, -60], "sizeDelta": [500, 28]},
         {"type": "UiImage", "color": [0.8, 0.15, 0.15, 1], "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.65}]},
      {"name": "PlayButton", "components": [
         {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "anchoredPosition": [-130, 40], "sizeDelta": [220, 72]},
         {"type": "UiImage", "spriteSheet": "Sprites/Korvex2Interface", "sprite": "Button", "imageType": "Sliced", "color": [0.27, 0.76, 0.35, 1]},
         {"type": "Button"}],
       "children": [
        {"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           {"type": "Text", "text": "Play", "fontSize": 34, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}]}]},
      {"name": "QuitButton", "components": [
         {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "anchoredPosition": [130, 40], "sizeDelta": [220, 72]},
         {"type": "UiImage", "spriteSheet": "Sprites/Korvex2Interface", "sprite": "Button", "imageType": "Sliced", "color": [0.25, 0.56, 0.88, 1]},
         {"type": "Button", "interactable": false}],
       "children": [
        {"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           {"type": "Text", "text": "Quit", "fontSize": 34, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}]}]}]}]}]})";

class UiRenderTest : public test::UiTest {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
    void SetUp() override {
        UiTest::SetUp();
        RenderSettings::Reset();
        Materials::SetDataFolder(test::DataFolder());
    }
    void TearDown() override {
        window.reset();
        RenderSettings::Reset();
        UiTest::TearDown();
    }
    void Open(int w, int h) {
        window = std::make_unique<Window>();
        WindowOptions o;
        o.width = w;
        o.height = h;
        o.vsync = false;
        std::string error;
        ASSERT_EQ(window->Open(o, error), Window::Status::Open) << error;
        Input::SetScreenSize(w, h);
    }
    std::unique_ptr<Window> window;
};

// Pixels of a canvas rectangle (canvas units from the bottom left) in a picture of the window.
Rgb MeanOf(const Image& img, const UiRect& r, float scale) {
    const int x0 = int(r.x * scale), x1 = int((r.x + r.width) * scale);
    const int y0 = img.height - int((r.y + r.height) * scale), y1 = img.height - int(r.y * scale);
    return Mean(img, x0, y0, x1, y1);
}

TEST_F(UiRenderTest, ACanvasOfPanelsTextAndButtonsOverTheScene) {
    Open(1280, 720);
    GameObject* camGo = GameObject::Create("Main Camera");
    Camera* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0.2f, 0.35f, 0.55f, 1};
    SceneData::Instantiate(*SceneData::Parse(kScene, "UiRender.json"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(window->Frame(World::FrameTime()));
    const Image img = window->Screenshot();
    if (const char* out = std::getenv("KORVEX_UI_SHOT")) WritePng(out, img);
    const float s = 1.0f;
    // Outside the panel: the camera's background. Inside, away from everything: the dark panel.
    const Rgb sky = MeanOf(img, {20, 20, 100, 100}, s);
    EXPECT_NEAR(sky.b, 0.55 * 255, 6);
    const Rgb panel = MeanOf(img, {290, 120, 60, 40}, s);
    EXPECT_LT(panel.r + panel.g + panel.b, 3 * 60.0);
    // The health bar: red over 65% of its length, panel beyond.
    const Rgb filled = MeanOf(img, {400, 286, 100, 20}, s);
    const Rgb empty = MeanOf(img, {800, 286, 80, 20}, s);
    EXPECT_GT(filled.r, 170);
    EXPECT_LT(filled.g, 60);
    EXPECT_LT(empty.r, 60);
    // The play button is green, the quit button blue and dimmed (not interactable).
    const Rgb play = MeanOf(img, {430, 140, 30, 20}, s);
    const Rgb quit = MeanOf(img, {820, 140, 30, 20}, s);
    EXPECT_GT(play.g, play.r + 60);
    EXPECT_GT(quit.b, quit.r + 60);
    EXPECT_LT(quit.b, 0.88 * 255 * 0.85);
    // Text is drawn: the title band and the Arabic line are busy with edges; the title is yellow.
    const int titleTop = 720 - (360 + 260 - 24), titleBottom = 720 - (360 + 260 - 94);
    EXPECT_GT(EdgeShare(img, titleTop, titleBottom), 0.02);
    const int arabicTop = 720 - (360 + 260 - 104), arabicBottom = 720 - (360 + 260 - 164);
    EXPECT_GT(EdgeShare(img, arabicTop, arabicBottom), 0.02);
    int yellow = 0;
    for (int y = titleTop; y < titleBottom; ++y)
        for (int x = 400; x < 880; ++x) {
            const uint8_t* p = img.at(x, y);
            yellow += p[0] > 200 && p[1] > 160 && p[2] < 110;
        }
    EXPECT_GT(yellow, 300);
}

TEST_F(UiRenderTest, TheSameCanvasFitsA4By3Screen) {
    Open(1024, 768);
    GameObject::Create("Main Camera")->AddComponent<Camera>()->clearFlags = CameraClear::SolidColor;
    SceneData::Instantiate(*SceneData::Parse(kScene, "UiRender.json"));
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(window->Frame(World::FrameTime()));
    const Image img = window->Screenshot();
    if (const char* out = std::getenv("KORVEX_UI_SHOT_4X3")) WritePng(out, img);
    // The panel is 760 x 520 canvas units in a canvas of 1024 / k by 768 / k, k the geometric mean
    // of the width and height ratios: it stays whole on screen, centred.
    const float k = std::sqrt(1024.0f / 1280.0f * 768.0f / 720.0f);
    const float halfW = 380 * k, halfH = 260 * k;
    const Rgb inside = Mean(img, int(512 - halfW + 20), int(384 - halfH + 200), int(512 - halfW + 60),
                            int(384 - halfH + 240));
    const Rgb outside = Mean(img, int(512 - halfW - 30), 380, int(512 - halfW - 10), 400);
    EXPECT_LT(inside.r + inside.g + inside.b, 3 * 60.0);
    EXPECT_GT(outside.b, inside.b + 40);
    EXPECT_GT(512 - halfW, 0);
    EXPECT_GT(384 - halfH, 0);
}

TEST_F(UiRenderTest, ARawImageShowsWhatACameraDrawsIntoItsTarget) {
    Open(320, 180);
    RenderSettings::Current().fog = false;
    RenderSettings::Current().ambientLight = {1, 1, 1, 1};
    // The main view: dark grey. A second camera sees only layer 20, where a red wall stands, and
    // draws it into a render target (as the radar's top-down camera does).
    Camera* main = GameObject::Create("Main Camera")->AddComponent<Camera>();
    main->clearFlags = CameraClear::SolidColor;
    main->backgroundColor = {0.1f, 0.1f, 0.1f, 1};
    main->cullingMask = ~(1 << 20);
    GameObject* wall = GameObject::Create("Wall");
    wall->SetLayer(20);
    wall->transform()->SetPosition({0, 0, 5});
    auto* shape = wall->AddComponent<MeshShape>();
    shape->size = {4, 2, 1};  // fills the middle of the map camera's view, sky blue around it
    shape->color = {1, 0, 0, 1};
    Camera* map = GameObject::Create("MapCamera")->AddComponent<Camera>();
    map->cullingMask = 1 << 20;
    map->clearFlags = CameraClear::SolidColor;
    map->backgroundColor = {0, 0, 1, 1};
    map->orthographic = true;
    map->orthographicSize = 2;
    map->targetTexture = std::make_shared<RenderTarget>(RenderTarget{64, 64});
    Canvas* canvas = MakeCanvas({320, 180});
    RawImage* radar = MakeRect("Radar", canvas->gameObject(), {1, 1}, {1, 1}, {-20, -20}, {256, 256}, {1, 1})
                          ->gameObject()
                          ->AddComponent<RawImage>();
    radar->camera = map;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(window->Frame(World::FrameTime()));
    const Image img = window->Screenshot();
    // The canvas is 320 x 180 screen pixels over 1280 x 720 units: a quarter. The radar is 64 px
    // square, 5 px from the top right corner; its middle shows the wall, its corners the map sky.
    const uint8_t* middle = img.at(320 - 5 - 32, 5 + 32);
    EXPECT_GT(middle[0], 200);
    EXPECT_LT(middle[2], 60);
    const uint8_t* corner = img.at(320 - 5 - 4, 5 + 4);
    EXPECT_GT(corner[2], 200);
    EXPECT_LT(corner[0], 60);
    const uint8_t* outside = img.at(40, 120);
    EXPECT_LT(outside[0], 40);  // the main view never sees the wall
    EXPECT_LT(outside[2], 40);
}

}  // namespace
}  // namespace kx
