// Physics materials: the file format, its errors, colliders taking them by name from templates and
// scenes, and the values reaching the physics world.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/PhysicMaterials.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "platform/SceneData.h"
#include "platform/Storage.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/TempFolder.h"
#include "tests/platform/WorldFixture.h"

namespace kx {
namespace {

// The values are given as dynamic friction, static friction, bounciness, whatever order the JSON
// has its keys in.
void ExpectMaterial(const PhysicsMaterial& m, float dynamicFriction, float staticFriction, float bounciness) {
    EXPECT_FLOAT_EQ(m.dynamicFriction, dynamicFriction);
    EXPECT_FLOAT_EQ(m.staticFriction, staticFriction);
    EXPECT_FLOAT_EQ(m.bounciness, bounciness);
}

// Materials by name from a folder of the test's own; "Missing" has no file.
class PhysicMaterialsTest : public test::WorldTest {
protected:
    // The global state is cleared before the resolvers are set, because PhysicMaterials::Reset
    // also drops the material resolver.
    void SetUp() override {
        test::WorldTest::SetUp();
        Physics::Reset();
        Time::Reset();
        SceneData::Reset();
        PhysicMaterials::Reset();
        Write("Rubber", R"({"dynamicFriction": 1.0, "staticFriction": 1.2, "bounciness": 0.8})");
        Write("Concrete", R"({"dynamicFriction": 0.8, "staticFriction": 0.9, "bounciness": 0.05})");
        // Leaves out bounciness, so the file is found but loading it fails. That is a different
        // error from a name that has no file.
        Write("Broken", R"({"dynamicFriction": 0.8, "staticFriction": 0.9})");
        // Two kinds of failure leave here: a null result means that no such material exists, while
        // a file with bad content makes Load throw, and that message ends up in the scene's error.
        PhysicMaterials::SetResolver([this](std::string_view name) -> std::shared_ptr<const PhysicsMaterial> {
            const std::filesystem::path file = folder / (std::string(name) + ".json");
            if (!std::filesystem::exists(file)) return nullptr;
            // The second argument is the path that error messages show in place of the temporary
            // folder's.
            return PhysicMaterials::Load(file, "PhysicMaterials/" + std::string(name) + ".json");
        });
        // The map is searched at each call, so a test can add or replace templates after SetUp.
        SceneData::SetTemplateResolver([this](std::string_view name) {
            auto it = templates.find(std::string(name));
            return it == templates.end() ? nullptr : it->second;
        });
    }
    // The resolvers capture this fixture, so the statics are reset here while it still exists.
    void TearDown() override {
        test::WorldTest::TearDown();
        Physics::Reset();
        SceneData::Reset();
        PhysicMaterials::Reset();
    }
    void Write(const std::string& name, const std::string& text) {
        Storage::WriteFileAtomic(folder / (name + ".json"), text);
    }
    // Returns the root objects in the order the scene lists them, which lets tests pick them by
    // index.
    std::vector<GameObject*> Build(const std::string& scene) {
        return SceneData::Instantiate(*SceneData::Parse(scene, "Scenes/T.json"));
    }
    // The scene's error message, "" when it builds.
    std::string ErrorOf(const std::string& scene) {
        // Only SceneDataError is turned into text; another exception type would escape and fail
        // the test.
        try {
            Build(scene);
        } catch (const SceneDataError& e) {
            return e.what();
        }
        return "";
    }

    test::TempFolder folder;
    std::map<std::string, std::shared_ptr<const SceneDocument>> templates;
};

TEST_F(PhysicMaterialsTest, AFileParsesOnceAndEveryValueIsChecked) {
    // The keys are deliberately not in the order of the expected values, so reading them by
    // position would fail.
    ExpectMaterial(
        PhysicMaterials::Parse(R"({"bounciness": 0.5, "staticFriction": 0.3, "dynamicFriction": 0.2})",
                               "PhysicMaterials/Any.json"),
        0.2f, 0.3f, 0.5f);

    struct Case {
        const char* text;
        const char* error;
    };
    // The rows go from the outside in: broken JSON, a wrong top-level type, then a key that is
    // missing, of the wrong type, out of range or unknown.
    const Case cases[] = {
        {"{", "PhysicMaterials/Bad.json: not valid JSON"},
        {"[]", "PhysicMaterials/Bad.json: Bad: expected an object"},
        {R"({"dynamicFriction": 0.5, "staticFriction": 0.5})", "Bad: key 'bounciness': missing"},
        {R"({"dynamicFriction": 0.5, "staticFriction": 0.5, "bounciness": "high"})",
         "Bad: key 'bounciness': expected a number"},
        {R"({"dynamicFriction": 0.5, "staticFriction": 0.5, "bounciness": 1.5})",
         "Bad: key 'bounciness': out of range"},
        {R"({"dynamicFriction": -0.1, "staticFriction": 0.5, "bounciness": 0})",
         "Bad: key 'dynamicFriction': out of range"},
        {R"({"dynamicFriction": 0.5, "staticFriction": 11, "bounciness": 0})",
         "Bad: key 'staticFriction': out of range"},
        // Combining rules are not applied by the world, so a file cannot ask for one.
        {R"({"dynamicFriction": 0.5, "staticFriction": 0.5, "bounciness": 0, "frictionCombine": "Maximum"})",
         "Bad: key 'frictionCombine': unknown key"},
    };
    for (const Case& c : cases) {
        try {
            PhysicMaterials::Parse(c.text, "PhysicMaterials/Bad.json");
            // Reached only when Parse accepts the bad text.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const PhysicMaterialError& e) {
            // Looks for a part of the message, so most rows can leave out the path in front; the
            // whole message is printed on failure.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }

    const auto first = PhysicMaterials::Load(folder / "Rubber.json");
    // Compares shared pointers, so it asks for the same object and not merely for equal values.
    EXPECT_EQ(PhysicMaterials::Load(folder / "Rubber.json"), first) << "cached by path";
    EXPECT_EQ(PhysicMaterials::CachedCount(), 1u);
    ExpectMaterial(*first, 1.0f, 1.2f, 0.8f);
    EXPECT_THROW(PhysicMaterials::Load(folder / "Nothing.json", "PhysicMaterials/Nothing.json"),
                 PhysicMaterialError);
}

TEST_F(PhysicMaterialsTest, CollidersTakeNamedMaterialsFromTemplatesAndScenes) {
    templates["Ball"] = SceneData::Parse(
        R"({"objects": [{"name": "Ball", "components": [{"type": "SphereCollider", "physicMaterial": "Rubber"}]}]})",
        "Prefabs/Ball.json");
    // Four cases in one scene: a material named in the scene, one inherited from a template, one
    // overridden by the instance, and a collider without the key.
    const auto roots = Build(R"({"objects": [
        {"name": "Wall", "components": [{"type": "BoxCollider", "physicMaterial": "Concrete"}]},
        {"prefab": "Ball"},
        {"name": "Plain", "prefab": "Ball", "components": [{"type": "SphereCollider", "physicMaterial": ""}]},
        {"name": "Box", "components": [{"type": "BoxCollider"}]}
    ]})");
    auto* wall = roots[0]->GetComponent<BoxCollider>();
    auto* ball = roots[1]->GetComponent<SphereCollider>();
    auto* plain = roots[2]->GetComponent<SphereCollider>();
    auto* box = roots[3]->GetComponent<BoxCollider>();
    EXPECT_EQ(wall->physicMaterial, "Concrete");
    EXPECT_EQ(ball->physicMaterial, "Rubber");
    EXPECT_EQ(plain->physicMaterial, "") << "an instance sets the default over its template's material";
    EXPECT_EQ(box->physicMaterial, "");
    // The values are in the world, not only on the component.
    PhysicsWorld& w = Physics::Simulation();
    // The handle finds the collider inside the simulation, so these values are read from there and
    // not from the component.
    ExpectMaterial(w.ColliderMaterial(wall->handle()), 0.8f, 0.9f, 0.05f);
    ExpectMaterial(w.ColliderMaterial(ball->handle()), 1.0f, 1.2f, 0.8f);
    ExpectMaterial(w.ColliderMaterial(plain->handle()), 0.6f, 0.6f, 0.0f);
    // A collider that names no material gets 0.6 for both frictions and no bounce.
    ExpectMaterial(w.ColliderMaterial(box->handle()), 0.6f, 0.6f, 0.0f);
    // Concrete and Rubber: two files for four colliders, although Rubber's template is used twice.
    EXPECT_EQ(PhysicMaterials::CachedCount(), 2u) << "each material file is read once";

    // A copy takes the same named material.
    GameObject* copy = Instantiate(*roots[1]);
    auto* copied = copy->GetComponent<SphereCollider>();
    EXPECT_EQ(copied->physicMaterial, "Rubber");
    ExpectMaterial(w.ColliderMaterial(copied->handle()), 1.0f, 1.2f, 0.8f);

    // Set by code on a live collider: the world follows at once.
    wall->SetPhysicMaterial("Rubber");
    ExpectMaterial(w.ColliderMaterial(wall->handle()), 1.0f, 1.2f, 0.8f);
    // The name has to be resolved before anything is changed, because both the field and the
    // world's values must still be Rubber's after the throw.
    EXPECT_THROW(wall->SetPhysicMaterial("Missing"), PhysicMaterialError);
    EXPECT_EQ(wall->physicMaterial, "Rubber") << "a refused name leaves the collider as it was";
    ExpectMaterial(w.ColliderMaterial(wall->handle()), 1.0f, 1.2f, 0.8f);
}

TEST_F(PhysicMaterialsTest, ABadMaterialNameIsASceneErrorAtItsKey) {
    struct Case {
        const char* component;
        const char* error;
    };
    // Messages run from the outside in: scene path, object, component, key, reason. For a broken
    // file the reason is the material's own error, with its own path.
    const Case cases[] = {
        {R"({"type": "BoxCollider", "physicMaterial": "Missing"})",
         R"(Scenes/T.json: Thing: component "BoxCollider": key "physicMaterial": no physics material "Missing")"},
        {R"({"type": "CapsuleCollider", "physicMaterial": "Broken"})",
         R"(Scenes/T.json: Thing: component "CapsuleCollider": key "physicMaterial": PhysicMaterials/Broken.json: )"
         R"(Broken: key 'bounciness': missing)"},
        {R"({"type": "MeshCollider", "physicMaterial": 3})",
         R"(Scenes/T.json: Thing: component "MeshCollider": key "physicMaterial": expected a string)"},
    };
    for (const Case& c : cases) {
        // Wraps the component in a scene with one object named Thing, the name that the messages
        // carry.
        const std::string error =
            ErrorOf(std::string(R"({"objects": [{"name": "Thing", "components": [)") + c.component + "]}]}");
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // Without a resolver even Rubber, which has a good file, is refused, and the error still
    // points at the key.
    PhysicMaterials::Reset();
    const std::string error = ErrorOf(
        R"({"objects": [{"name": "Thing", "components": [{"type": "BoxCollider", "physicMaterial": "Rubber"}]}]})");
    EXPECT_NE(error.find(R"(key "physicMaterial": no physics material resolver is set)"), std::string::npos)
        << error;
}

// A ball dropped onto a floor, both from templates with named materials; the height the ball's
// bottom rises to after its first bounce.
class PhysicMaterialsBounce : public PhysicMaterialsTest {
protected:
    // Builds a fresh world for each pair of materials. The result stays 0 if the ball never moves
    // upwards.
    float ApexAfterFirstBounce(const std::string& ballMaterial, const std::string& floorMaterial) {
        World::Reset();
        Physics::Reset();
        // Replaces the map entry from the run before; the material name is spliced into the JSON
        // text.
        templates["Ball"] = SceneData::Parse(
            R"({"objects": [{"name": "Ball", "components": [{"type": "Rigidbody"},
                {"type": "SphereCollider", "radius": 0.25, "physicMaterial": ")" +
                ballMaterial + R"("}]}]})",
            "Prefabs/Ball.json");
        // The box is one metre thick and centred at -0.5, so its top is at y = 0 and heights need
        // no correction.
        templates["Floor"] = SceneData::Parse(
            R"({"objects": [{"name": "Floor", "position": [0, -0.5, 0], "components": [
                {"type": "BoxCollider", "size": [20, 1, 20], "physicMaterial": ")" +
                floorMaterial + R"("}]}]})",
            "Prefabs/Floor.json");
        SceneData::ClearCache();  // the same names now stand for other templates
        // The centre starts at 2.25 and the radius is 0.25, so the bottom falls exactly 2 m.
        Build(R"({"objects": [{"prefab": "Floor"}, {"prefab": "Ball", "position": [0, 2.25, 0]}]})");
        Rigidbody* ball = GameObject::Find("Ball")->GetComponent<Rigidbody>();
        bool bounced = false;
        float apex = 0.0f;
        // The frame limit ends the loop for a ball that comes to rest without a clear bounce.
        for (int frame = 0; frame < 300; ++frame) {
            World::RunFrames(1);
            const float vy = ball->velocity().y;
            const float bottom = ball->transform()->position().y - 0.25f;
            // The first clearly upward speed marks the bounce. The margin of 0.05 keeps the small
            // jitter of a resting contact from counting.
            if (!bounced && vy > 0.05f) bounced = true;
            if (bounced) {
                // Tracked only after the bounce; otherwise the 2 m starting height would be the
                // highest value.
                apex = std::max(apex, bottom);
                if (vy < -0.05f) break;  // falling again: the apex is behind
            }
        }
        return apex;
    }
};

TEST_F(PhysicMaterialsBounce, ABouncyBallRisesHigherOffABouncyFloorThanOffConcrete) {
    const float rubber = ApexAfterFirstBounce("Rubber", "Rubber");
    const float concrete = ApexAfterFirstBounce("Rubber", "Concrete");
    const float plain = ApexAfterFirstBounce("", "");
    // Dropped from 2 m; the world multiplies the two bounciness values (0.64 and 0.04 here), and the
    // rise goes with its square.
    EXPECT_GT(rubber, 0.5f);
    // The expected rise is 2 * 0.64 * 0.64, about 0.82 m, and the limits leave room for the error
    // of discrete steps. For concrete it is 2 * 0.04 * 0.04, about 0.003 m.
    EXPECT_LT(rubber, 1.2f);
    EXPECT_LT(concrete, 0.05f);
    EXPECT_LT(plain, 0.05f);
    // The lower limit of 0.01 keeps the comparison meaningful when the ball does not rise off
    // concrete at all: rubber must then still pass 0.1 m.
    EXPECT_GT(rubber, 10.0f * std::max(concrete, 0.01f));
}

}  // namespace
}  // namespace kx
