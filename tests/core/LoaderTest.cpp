// Resources by path: templates under "Prefabs/", the other folders, and the real "Game" scene.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/BuiltinData.h"
#include "core/Loader.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/MeshShape.h"
#include "platform/SceneData.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "tests/TempFolder.h"

namespace kx {
namespace {

// A built-in data folder of the test's own, through $KORVEX_DATA_DIR.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        SceneData::Reset();
        Loader::Install();
        setenv("KORVEX_DATA_DIR", data.path().c_str(), 1);
        Write("Prefabs/Projectiles/Grenade_Prefab.json",
              R"({"objects": [{"name": "Grenade_Prefab", "children": [{"name": "Shell"}]}]})");
        Write("Prefabs/Effects/Smoke_prefab.json", R"({"objects": [{"name": "Smoke"}]})");
        Write("Prefabs/Vehicles/Sedan_Prefab.json", R"({"objects": [{"name": "Sedan_Prefab"}]})");
    }
    void TearDown() override {
        unsetenv("KORVEX_DATA_DIR");
        SceneData::Reset();
        Loader::Install();
        World::Reset();
    }
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((data / relative).parent_path());
        Storage::WriteFileAtomic(data / relative, text);
    }
    test::TempFolder data;
};

TEST_F(LoaderTest, InstancesAreNamedAfterTheSecondPartOfThePath) {
    struct Case {
        const char* path;
        const char* name;  // nullptr: no template
    };
    const Case cases[] = {
        {"Projectiles/Grenade_Prefab", "Grenade_Prefab"},
        {"Projectiles/Grenade_prefab", "Grenade_prefab"},  // the other spelling finds the file
        {"Effects/Smoke_Prefab", "Smoke_Prefab"},
        {"Effects/Smoke_prefab", "Smoke_prefab"},
        {"Projectiles/Rocket_Prefab", nullptr},
        {"Grenade_Prefab", nullptr},
    };
    for (const Case& c : cases) {
        GameObject* g = Loader::Instantiate(c.path);
        if (!c.name) {
            EXPECT_EQ(g, nullptr) << c.path;
            continue;
        }
        ASSERT_NE(g, nullptr) << c.path;
        EXPECT_EQ(g->name(), c.name) << c.path;
    }
    GameObject* parent = GameObject::Create("Holder");
    GameObject* g = Loader::Instantiate("Projectiles/Grenade_Prefab", parent->transform());
    EXPECT_EQ(g->transform()->parent(), parent->transform());
    EXPECT_EQ(g->transform()->GetChild(0)->gameObject()->name(), "Shell");
    EXPECT_EQ(SceneData::CachedCount(), 2u) << "each template file is parsed once";
}

TEST_F(LoaderTest, ScenesReferToTemplatesWithOrWithoutTheSuffix) {
    const auto roots = SceneData::Instantiate(*SceneData::Parse(
        R"({"objects": [{"prefab": "Vehicles/Sedan"}, {"name": "Taxi", "prefab": "Vehicles/Sedan_Prefab"}]})",
        "Scenes/T.json"));
    EXPECT_EQ(roots[0]->name(), "Sedan_Prefab");
    EXPECT_EQ(roots[1]->name(), "Taxi");
}

TEST_F(LoaderTest, OtherResourcesResolveToExistingFilesOnly) {
    Write("Materials/World/Concrete.json", "{}");
    Write("Textures/World/Sky_Texture.json", "{}");
    Write("Audio/SFX/Interface/Select.json", "{}");
    Write("Audio/Music/MainTheme.json", "{}");
    Write("PhysicMaterials/Rubber.json", "{}");
    EXPECT_EQ(Loader::LoadMaterial("World/Concrete"), data / "Materials/World/Concrete.json");
    EXPECT_EQ(Loader::LoadMaterial("World/Glass"), std::nullopt);
    EXPECT_EQ(Loader::LoadTexture("World/Sky_Texture"), data / "Textures/World/Sky_Texture.json");
    EXPECT_EQ(Loader::LoadAudio("SFX/Interface/Select_SFX"), data / "Audio/SFX/Interface/Select.json");
    EXPECT_EQ(Loader::LoadAudio("Music/MainTheme_MSC"), data / "Audio/Music/MainTheme.json");
    EXPECT_EQ(Loader::LoadAudio("Music/Nothing_MSC"), std::nullopt);
    EXPECT_EQ(Loader::LoadPhysicMaterial("Rubber"), data / "PhysicMaterials/Rubber.json");
}

TEST_F(LoaderTest, ABrokenTemplateIsAnErrorNotAMissingOne) {
    Write("Prefabs/Bad/Bad_Prefab.json", R"({"objects": [{"name": "Bad", "layer": "Nowhere"}]})");
    try {
        Loader::Instantiate("Bad/Bad_Prefab");
        ADD_FAILURE() << "no error";
    } catch (const SceneDataError& e) {
        EXPECT_NE(std::string(e.what()).find("Prefabs/Bad/Bad_Prefab.json: Bad: key \"layer\""),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

TEST(GameSceneData, TheBuiltInGameSceneLoads) {
    World::Reset();
    SceneData::Reset();
    Loader::Install();
    const auto doc = SceneData::Load(BuiltinData::Folder() / "Scenes/Game.json", "Scenes/Game.json");
    const auto roots = SceneData::Instantiate(*doc);
    EXPECT_EQ(roots.size(), doc->objects.size());
    GameObject* buildings = GameObject::Find("Buildings");
    ASSERT_NE(buildings, nullptr);
    ASSERT_GT(buildings->transform()->childCount(), 0);
    GameObject* first = buildings->transform()->GetChild(0)->gameObject();
    EXPECT_NE(first->GetComponent<MeshShape>(), nullptr);
    EXPECT_NE(first->GetComponent<BoxCollider>(), nullptr);
    World::Reset();
    SceneData::Reset();
    Loader::Install();
}

}  // namespace
}  // namespace kx
