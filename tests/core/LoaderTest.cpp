// Resources by path: templates under "Prefabs/", the other folders, and the real "Game" scene.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/BuiltinData.h"
#include "core/Loader.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/MeshShape.h"
#include "platform/PhysicMaterials.h"
#include "platform/SceneData.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "tests/TempFolder.h"

namespace kx {
namespace {

// A built-in data folder of the test's own, through $KORVEX_DATA_DIR.
class LoaderTest : public ::testing::Test {
protected:
    // The data folder is named in the environment before the loader is installed, and world and
    // scene state from an earlier test is cleared first.
    void SetUp() override {
        World::Reset();
        SceneData::Reset();
        setenv("KORVEX_DATA_DIR", data.path().c_str(), 1);
        Loader::Install();
        Write("Prefabs/Projectiles/Grenade_Prefab.json",
              R"({"objects": [{"name": "Grenade_Prefab", "children": [{"name": "Shell"}]}]})");
        // The lower-case suffix and the object name "Smoke", which differs from the file name,
        // both matter to the cases below.
        Write("Prefabs/Effects/Smoke_prefab.json", R"({"objects": [{"name": "Smoke"}]})");
        Write("Prefabs/Vehicles/Sedan_Prefab.json", R"({"objects": [{"name": "Sedan_Prefab"}]})");
    }
    void TearDown() override {
        // The variable is removed before Install runs again, so that later tests in the process
        // don't look for data in this test's temporary folder.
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
    // The name comes from the path as asked for, not from the template: the file's object is
    // called "Smoke", yet "Effects/Smoke_Prefab" gives an instance called "Smoke_Prefab". A path
    // without a folder part finds nothing, even though a template with that file name exists.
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
    // Two files were found: Grenade, asked for three times under two spellings, and Smoke, asked
    // for twice. The failed paths add nothing to the count.
    EXPECT_EQ(SceneData::CachedCount(), 2u) << "each template file is parsed once";
}

// Code, pools, cameras and scenes all reach templates through one rule.
TEST_F(LoaderTest, EveryWayOfNamingATemplateFindsTheSameFile) {
    struct Case {
        const char* reference;
        const char* file;  // nullptr: none
    };
    // A reference may carry the .json extension or not, and either spelling of the suffix finds
    // the Sedan file. A bare name gets "_Prefab" added with no second try at the other spelling:
    // "Effects/Smoke" misses Smoke_prefab.json although "Effects/Smoke_Prefab" finds it.
    const Case cases[] = {
        {"Vehicles/Sedan_Prefab", "Prefabs/Vehicles/Sedan_Prefab.json"},
        {"Vehicles/Sedan_prefab", "Prefabs/Vehicles/Sedan_Prefab.json"},
        {"Vehicles/Sedan", "Prefabs/Vehicles/Sedan_Prefab.json"},
        {"Vehicles/Sedan_Prefab.json", "Prefabs/Vehicles/Sedan_Prefab.json"},
        {"Effects/Smoke_Prefab", "Prefabs/Effects/Smoke_prefab.json"},
        {"Effects/Smoke", nullptr},  // the suffix a bare name takes is "_Prefab"
        {"Vehicles/Tank", nullptr},
    };
    for (const Case& c : cases) {
        const auto found = Loader::FindTemplate(c.reference);
        ASSERT_EQ(found.has_value(), c.file != nullptr) << c.reference;
        if (c.file) {
            EXPECT_EQ(found->name, c.file) << c.reference;
        }
        // Loading must agree with finding for the same reference.
        EXPECT_EQ(Loader::LoadTemplate(c.reference) != nullptr, c.file != nullptr) << c.reference;
    }
}

TEST_F(LoaderTest, AReferenceIsLookedUpOnceMissesIncluded) {
    EXPECT_EQ(Loader::Instantiate("Vehicles/Tank_Prefab"), nullptr);
    // The file appears after the failed lookup, so a second null can come only from the remembered
    // miss.
    Write("Prefabs/Vehicles/Tank_Prefab.json", R"({"objects": [{"name": "Tank_Prefab"}]})");
    EXPECT_EQ(Loader::Instantiate("Vehicles/Tank_Prefab"), nullptr) << "the miss is remembered";
    // Misses are held with the scene data cache, so clearing it makes the new file visible without
    // another Install.
    SceneData::ClearCache();
    EXPECT_NE(Loader::Instantiate("Vehicles/Tank_Prefab"), nullptr);
}

TEST_F(LoaderTest, ScenesReferToTemplatesWithOrWithoutTheSuffix) {
    const auto roots = SceneData::Instantiate(*SceneData::Parse(
        R"({"objects": [{"prefab": "Vehicles/Sedan"}, {"name": "Taxi", "prefab": "Vehicles/Sedan_Prefab"}]})",
        "Scenes/T.json"));
    // Without a name of its own the instance is called "Sedan_Prefab", not "Sedan" as the
    // reference is written.
    EXPECT_EQ(roots[0]->name(), "Sedan_Prefab");
    EXPECT_EQ(roots[1]->name(), "Taxi");
}

TEST_F(LoaderTest, MaterialsLoadFromTheDataFolderOnceAndBrokenOnesAreErrors) {
    Write("Materials/World/Concrete.json",
          R"({"color": [0.5, 0.5, 0.5], "texture": "World/Concrete_Texture"})");
    // uvScale is given a string, a kind this key doesn't take.
    Write("Materials/World/Bad.json", R"({"uvScale": "large"})");
    const MaterialRef concrete = Loader::LoadMaterial("World/Concrete");
    ASSERT_NE(concrete, nullptr);
    EXPECT_EQ(concrete->name, "World/Concrete");
    EXPECT_EQ(concrete->texture, "World/Concrete_Texture");
    EXPECT_FLOAT_EQ(concrete->color.x, 0.5f);
    // Three colour numbers leave alpha at 1.
    EXPECT_FLOAT_EQ(concrete->color.w, 1.0f);
    // The pointers are compared, so the spelling with .json must reach the same shared object, not
    // an equal copy.
    EXPECT_EQ(Loader::LoadMaterial("World/Concrete.json"), concrete) << "loaded once, shared";
    EXPECT_EQ(Loader::LoadMaterial("World/Glass"), nullptr);
    EXPECT_EQ(Loader::LoadMaterial("World/Road"), nullptr) << "only the data folder in use is read";
    try {
        Loader::LoadMaterial("World/Bad");
        ADD_FAILURE() << "a broken material loads";
    } catch (const std::runtime_error& e) {
        // The message has to name both the file and the key, so that the bad value can be found
        // from the text alone.
        EXPECT_NE(std::string(e.what()).find("Bad.json: key 'uvScale'"), std::string::npos) << e.what();
    }
}

TEST_F(LoaderTest, OtherResourcesResolveToExistingFilesOnly) {
    // Empty objects are enough as content, since the results checked are paths rather than parsed
    // data.
    Write("Textures/World/Sky_Texture.json", "{}");
    Write("Audio/SFX/Interface/Select.json", "{}");
    Write("Audio/Music/MainTheme.json", "{}");
    EXPECT_EQ(Loader::LoadTexture("World/Sky_Texture"), data / "Textures/World/Sky_Texture.json");
    // The names asked for end in _SFX or _MSC while the files don't, so the suffix is dropped:
    // Select_SFX is Select.json.
    EXPECT_EQ(Loader::LoadAudio("SFX/Interface/Select_SFX"), data / "Audio/SFX/Interface/Select.json");
    EXPECT_EQ(Loader::LoadAudio("Music/MainTheme_MSC"), data / "Audio/Music/MainTheme.json");
    EXPECT_EQ(Loader::LoadAudio("Music/Nothing_MSC"), std::nullopt);
}

TEST_F(LoaderTest, PhysicsMaterialsLoadByNameOnceAndBrokenOnesAreErrors) {
    Write("PhysicMaterials/Rubber.json",
          R"({"dynamicFriction": 1, "staticFriction": 1.2, "bounciness": 0.8})");
    // A subfolder becomes part of the material's name, here "Vehicles/Tyre".
    Write("PhysicMaterials/Vehicles/Tyre.json",
          R"({"dynamicFriction": 0.9, "staticFriction": 1, "bounciness": 0.1})");
    // bounciness is a boolean where a number is needed; the other two keys are valid, so the error
    // must name this one.
    Write("PhysicMaterials/Bad.json", R"({"dynamicFriction": 1, "staticFriction": 1.2, "bounciness": true})");
    const std::shared_ptr<const PhysicsMaterial> rubber = Loader::LoadPhysicMaterial("Rubber");
    ASSERT_NE(rubber, nullptr);
    EXPECT_FLOAT_EQ(rubber->dynamicFriction, 1.0f);
    EXPECT_FLOAT_EQ(rubber->staticFriction, 1.2f);
    EXPECT_FLOAT_EQ(rubber->bounciness, 0.8f);
    EXPECT_EQ(Loader::LoadPhysicMaterial("Rubber.json"), rubber) << "parsed once";
    ASSERT_NE(Loader::LoadPhysicMaterial("Vehicles/Tyre"), nullptr);
    EXPECT_FLOAT_EQ(Loader::LoadPhysicMaterial("Vehicles/Tyre")->dynamicFriction, 0.9f);
    // A missing file gives null, while a file with a bad value throws, so callers have to handle
    // the two apart.
    EXPECT_EQ(Loader::LoadPhysicMaterial("Jelly"), nullptr);
    try {
        Loader::LoadPhysicMaterial("Bad");
        ADD_FAILURE() << "no error";
    } catch (const PhysicMaterialError& e) {
        EXPECT_NE(std::string(e.what()).find("PhysicMaterials/Bad.json: Bad: key 'bounciness'"),
                  std::string::npos)
            << e.what();
    }
    // Install makes colliders in scenes find them by name.
    const auto roots = SceneData::Instantiate(*SceneData::Parse(
        R"({"objects": [{"name": "Wheel", "components": [{"type": "SphereCollider", "physicMaterial": "Vehicles/Tyre"}]}]})",
        "Scenes/T.json"));
    // 0.9 is the value in Tyre.json, so the name given in the scene was resolved to the material's
    // numbers.
    EXPECT_FLOAT_EQ(roots[0]->GetComponent<SphereCollider>()->material.dynamicFriction, 0.9f);
}

// The game's own materials: each parses, and "Default" is the material of a collider given none.
TEST(BuiltInPhysicMaterials, EveryOneParsesAndDefaultIsTheColliderDefault) {
    // Materials are remembered by name, and LoaderTest loads a "Rubber" of its own; the reset
    // makes the built-in files be read here.
    PhysicMaterials::Reset();
    Loader::Install();
    for (const char* name : {"Default", "Concrete", "Asphalt", "Metal", "Wood", "Rubber", "Ice", "Glass"}) {
        const auto m = Loader::LoadPhysicMaterial(name);
        ASSERT_NE(m, nullptr) << name;
        // Friction while sliding may not exceed friction at rest.
        EXPECT_LE(m->dynamicFriction, m->staticFriction) << name;
    }
    const auto d = Loader::LoadPhysicMaterial("Default");
    // A collider with no material named uses these defaults, so the file must match them exactly.
    const PhysicsMaterial plain;
    EXPECT_EQ(d->dynamicFriction, plain.dynamicFriction);
    EXPECT_EQ(d->staticFriction, plain.staticFriction);
    EXPECT_EQ(d->bounciness, plain.bounciness);
    // Relations are checked rather than numbers, so the values can be tuned as long as ice stays
    // more slippery than asphalt.
    EXPECT_LT(Loader::LoadPhysicMaterial("Ice")->dynamicFriction,
              Loader::LoadPhysicMaterial("Asphalt")->dynamicFriction);
    EXPECT_GT(Loader::LoadPhysicMaterial("Rubber")->bounciness,
              Loader::LoadPhysicMaterial("Concrete")->bounciness);
}

TEST_F(LoaderTest, ABrokenTemplateIsAnErrorNotAMissingOne) {
    // The text is valid JSON and fails on the layer name. A null result would look like a missing
    // template and hide the mistake.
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
    // One root is made for each top-level object in the document.
    EXPECT_EQ(roots.size(), doc->objects.size());
    GameObject* buildings = GameObject::Find("Buildings");
    ASSERT_NE(buildings, nullptr);
    ASSERT_GT(buildings->transform()->childCount(), 0);
    GameObject* first = buildings->transform()->GetChild(0)->gameObject();
    EXPECT_NE(first->GetComponent<MeshShape>(), nullptr);
    ASSERT_NE(first->GetComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(first->GetComponent<BoxCollider>()->physicMaterial, "Concrete");
    // Reading 0.8 here shows that the material's numbers reached the collider, not just its name.
    EXPECT_FLOAT_EQ(first->GetComponent<BoxCollider>()->material.dynamicFriction, 0.8f);
    GameObject* road = GameObject::Find("StreetRoadNS_0");
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->GetComponent<BoxCollider>()->physicMaterial, "Asphalt");
    World::Reset();
    SceneData::Reset();
    Loader::Install();
}

}  // namespace
}  // namespace kx
