// The radar's picture on a real GL context: the map camera draws the "Map" layer alone into its
// target, whatever mask the scene gave it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/GameLayers.h"
#include "platform/GameObject.h"
#include "platform/MeshShape.h"
#include "platform/Window.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "presentation/Map.h"

namespace kx {
namespace {

class MapRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
    void SetUp() override {
        World::Reset();
        RenderSettings::Reset();
        Materials::Reset();
        RenderSettings::Current().fog = false;
        RenderSettings::Current().ambientLight = {1, 1, 1, 1};
    }
    void TearDown() override {
        window.reset();
        World::Reset();
        Materials::Reset();
    }
    std::unique_ptr<Window> window;
};

TEST_F(MapRenderTest, TheRadarShowsOnlyTheMapLayer) {
    window = std::make_unique<Window>();
    WindowOptions o;
    o.width = 64;
    o.height = 64;
    o.vsync = false;
    std::string error;
    ASSERT_EQ(window->Open(o, error), Window::Status::Open) << error;
    const auto box = [](const char* name, Transform* parent, Vec3 at, Vec3 size, Color color) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->SetLocalPosition(at);
        auto* m = go->AddComponent<MeshShape>();
        m->size = size;
        m->color = color;
        return go;
    };
    // The city: a red block right under the map camera, on the default layer.
    box("House", nullptr, {0, 40, 0}, {30, 2, 30}, {1, 0, 0, 1});
    // The map: its plane green on the left half, below the camera looking down.
    GameObject* root = GameObject::Create("Map");
    root->transform()->SetPosition({0, 50, 0});
    GameObject* camera = GameObject::Create("MapCamera", root);
    Camera* lens = camera->AddComponent<Camera>();  // every layer, as a scene might leave it
    lens->clearFlags = CameraClear::SolidColor;
    lens->backgroundColor = {0, 0, 0, 1};
    lens->farClipPlane = 100;
    GameObject* plane = GameObject::Create("MapPlane", root);
    plane->transform()->SetLocalPosition({0, -20, 0});
    box("Block", plane->transform(), {-35, 0, 0}, {70, 0.1f, 140}, {0, 1, 0, 1});
    Map* map = root->AddComponent<Map>();
    ASSERT_TRUE(map->mapCamera);
    ASSERT_NE(map->mapCamera->targetTexture, nullptr);
    map->mapCamera->targetTexture->width = map->mapCamera->targetTexture->height = 32;
    // Looking down with north up, 140 m across: the block fills the left half.
    camera->transform()->SetLocalEulerAngles({90, 0, 0});

    window->Frame(World::FrameTime());
    const Image target = window->renderer().ReadTarget(*map->mapCamera->targetTexture);
    ASSERT_EQ(target.width, 32);
    int red = 0, green = 0;
    for (size_t i = 0; i < target.pixels.size(); i += 4) {
        red += target.pixels[i] > 128;
        green += target.pixels[i + 1] > 128;
    }
    EXPECT_EQ(red, 0);  // the house is not on the radar
    EXPECT_NEAR(green, 32 * 16, 32 * 2);
    EXPECT_GT(target.at(8, 16)[1], 128);
    EXPECT_LT(target.at(24, 16)[1], 64);
    EXPECT_EQ(plane->layer(), GameLayers::Map);  // the map's objects were put on its layer
}

}  // namespace
}  // namespace kx
