// Templates and scenes as data: building objects from a document, binding fields, template
// instances, errors, copying objects, and scenes by name.
#include <gtest/gtest.h>

#include <string>

#include "WorldFixture.h"
#include "platform/SceneData.h"
#include "platform/SceneManager.h"
#include "platform/Storage.h"
#include "tests/TempFolder.h"

namespace kx {

enum class SceneProbeMode { Idle, Patrol, Chase };
// Gives the members their text form, which is how "Chase" in a document becomes
// SceneProbeMode::Chase while "Run" is refused.
KX_ENUM_NAMES(SceneProbeMode, Idle, Patrol, Chase);

// Every field kind, and what the fields held when the component woke.
class SceneDataProbe : public Behaviour {
public:
    // The defaults differ from the values that the binding test writes, so a field the binder
    // passed over would show.
    bool flag = false;
    int32_t count = 0;
    float speed = 0;
    std::string label;
    std::vector<std::string> names;
    glm::vec3 offset{0.0f};
    glm::vec2 size{0.0f};
    // Alpha starts at 0, so the 1 found after binding a tint of three numbers comes from the
    // binder and not from this default.
    glm::vec4 tint{0.0f};
    SceneProbeMode mode = SceneProbeMode::Idle;
    // Tells two failures apart: -1 means that Awake did not run, 0 that it ran before count was
    // bound.
    int32_t countAtAwake = -1;
    void Awake() override { countAtAwake = count; }
};
// countAtAwake is left out of the list because it is an observation, not data: its value has to
// come from Awake, on a loaded component and on a copied one alike.
KX_FIELDS(SceneDataProbe, flag, count, speed, label, names, offset, size, tint, mode);
// Makes the class available under its own name, the string that a document gives as "type".
KX_REGISTER_CLASS(SceneDataProbe);

// A second component type with a single field, used where a test needs several components on one
// object or a type that a template does not have. Its id tells the instances apart.
class SceneDataMarker : public Component {
public:
    int32_t id = 0;
};
KX_FIELDS(SceneDataMarker, id);
KX_REGISTER_CLASS(SceneDataMarker);

// Registered but not a Component, so the lookup by name succeeds and loading has to fail on the
// later check, with a message different from the one for an unknown class.
struct SceneDataNotComponent : Reflected {};
KX_REGISTER_CLASS(SceneDataNotComponent);

namespace {

// Gives each test an empty temporary folder for template files, clears the static state of
// SceneData and SceneManager on both sides of the test, and offers helpers that build from text or
// return the error text.
class SceneDataTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        SceneData::Reset();
        SceneManager::Reset();
        // Turns a reference such as "Cars/Sedan_Prefab" into Prefabs/Cars/Sedan_Prefab.json inside
        // the temporary folder. The relative name given to Load is the one that error messages
        // show, so they do not depend on where the folder lies. The lambda captures this and must
        // not be called once the fixture is gone.
        SceneData::SetTemplateResolver([this](std::string_view ref) -> std::shared_ptr<const SceneDocument> {
            const std::filesystem::path file = folder / ("Prefabs/" + std::string(ref) + ".json");
            // Null stands for "no such template"; the loader turns it into an error at the
            // "prefab" key of the object that asked.
            if (!std::filesystem::exists(file)) return nullptr;
            return SceneData::Load(file, "Prefabs/" + std::string(ref) + ".json");
        });
    }
    // The loader state goes first and the world last, the reverse of SetUp.
    void TearDown() override {
        SceneData::Reset();
        SceneManager::Reset();
        WorldTest::TearDown();
    }
    void Write(const std::string& relative, const std::string& text) {
        // Creates the parent folders first, so a test can name a nested path such as Prefabs/Cars
        // in a folder that starts empty.
        std::filesystem::create_directories((folder / relative).parent_path());
        Storage::WriteFileAtomic(folder / relative, text);
    }
    static std::vector<GameObject*> Build(const std::string& text) {
        // No file stands behind "Scenes/Test.json"; it is the name that errors in this text are
        // reported under. The parsed document is a temporary that lives until Instantiate has
        // returned, so the objects cannot rely on it afterwards.
        return SceneData::Instantiate(*SceneData::Parse(text, "Scenes/Test.json"));
    }
    // Returns an empty string when nothing is thrown, so a document that loads although it should
    // fail shows up as a message not found. Exceptions of other types pass through and fail the
    // test.
    static std::string ErrorOf(const std::string& text) {
        try {
            Build(text);
        } catch (const SceneDataError& e) {
            return e.what();
        }
        return "";
    }
    test::TempFolder folder;
};

TEST_F(SceneDataTest, BuildsObjectsChildrenAndTheirSettings) {
    const auto roots = Build(R"({"objects": [
        {"name": "Street", "tag": "Road", "layer": "Ignore Raycast", "static": true,
         "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
         "children": [
            {"name": "Lamp", "layer": 7, "children": [{"name": "Bulb"}]},
            {"name": "Lamp", "active": false}
         ]},
        {"name": "Street"}
    ]})");
    ASSERT_EQ(roots.size(), 2u);
    GameObject* street = roots[0];
    EXPECT_EQ(street->name(), "Street");
    EXPECT_EQ(street->tag(), "Road");
    // A layer may be given by name or by number: "Ignore Raycast" resolves to 2, while Lamp below
    // uses 7 directly.
    EXPECT_EQ(street->layer(), 2);
    EXPECT_TRUE(street->activeInHierarchy());
    EXPECT_EQ(street->transform()->localPosition(), Vec3(1, 2, 3));
    // The document gives Euler angles in degrees; reading them back from the stored rotation
    // rounds, hence the tolerance.
    EXPECT_NEAR(street->transform()->localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(street->transform()->localScale(), Vec3(2, 2, 2));
    ASSERT_EQ(street->transform()->childCount(), 2);
    GameObject* lamp = street->transform()->GetChild(0)->gameObject();
    GameObject* offLamp = street->transform()->GetChild(1)->gameObject();
    EXPECT_EQ(lamp->name(), "Lamp") << "names are kept exactly, duplicates included";
    EXPECT_EQ(offLamp->name(), "Lamp");
    EXPECT_EQ(lamp->layer(), 7);
    // Keys left out take fixed defaults and are not inherited: the parent has the tag Road and
    // scale 2, the child is Untagged with a local scale of 1.
    EXPECT_EQ(lamp->tag(), "Untagged");
    EXPECT_EQ(lamp->transform()->localScale(), Vec3(1, 1, 1));
    EXPECT_FALSE(offLamp->activeSelf());
    EXPECT_EQ(lamp->transform()->Find("Bulb")->gameObject()->name(), "Bulb");
    EXPECT_EQ(roots[1]->name(), "Street");
    // Children are not counted as roots, so the two top-level entries are all there is.
    EXPECT_EQ(World::Roots().size(), 2u);
}

TEST_F(SceneDataTest, BindsEveryFieldKindBeforeTheComponentWakes) {
    const auto roots = Build(R"({"objects": [{"name": "Probe", "components": [
        {"type": "SceneDataProbe", "flag": true, "count": 7, "speed": 2, "label": "hi",
         "names": ["a", "b"], "offset": [1, 2, 3], "size": [4, 5], "tint": [0.5, 0.25, 1], "mode": "Chase"},
        {"type": "SceneDataMarker", "id": 3, "enabled": false},
        {"type": "SceneDataMarker", "id": 4}
    ]}]})");
    auto* probe = roots[0]->GetComponent<SceneDataProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->count, 7);
    EXPECT_EQ(probe->countAtAwake, 7) << "fields are bound before Awake";
    EXPECT_FLOAT_EQ(probe->speed, 2.0f) << "an integer is a float here";
    EXPECT_EQ(probe->label, "hi");
    EXPECT_EQ(probe->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(probe->offset, glm::vec3(1, 2, 3));
    EXPECT_EQ(probe->size, glm::vec2(4, 5));
    EXPECT_EQ(probe->tint, glm::vec4(0.5f, 0.25f, 1, 1)) << "alpha defaults to 1";
    EXPECT_EQ(probe->mode, SceneProbeMode::Chase);
    // The components come back in document order, which the checks by index rely on. "enabled" is
    // accepted beside the class's own fields although KX_FIELDS does not list it.
    const auto markers = roots[0]->GetComponents<SceneDataMarker>();
    ASSERT_EQ(markers.size(), 2u) << "two components of one type stay two";
    EXPECT_EQ(markers[0]->id, 3);
    EXPECT_FALSE(markers[0]->enabled());
    EXPECT_EQ(markers[1]->id, 4);
    EXPECT_TRUE(markers[1]->enabled());
}

TEST_F(SceneDataTest, ErrorsNameTheFileTheObjectPathAndTheKey) {
    struct Case {
        const char* json;
        // A part that the error has to contain, not the whole text; most cases leave out the file
        // name that the first one checks.
        const char* message;
    };
    // An object is named by its path from the root, as in A/B, and one without a name by its index
    // among its siblings, as in A/[0]. Misspelt keys such as "speeed" and "positon" are errors and
    // are not skipped. The count 3000000000 is a valid JSON integer but lies above the 32-bit
    // limit of 2147483647.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
         "Scenes/Test.json: A/B: key \"type\": no component class named \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneDataProbe", "speeed": 1}]}]})",
         "Scenes/Test.json: A: component \"SceneDataProbe\": key \"speeed\": no such field"},
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneDataProbe", "flag": 1}]}]})",
         "A: component \"SceneDataProbe\": key \"flag\": expected a boolean, got an integer"},
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneDataProbe", "count": 1.5}]}]})",
         "key \"count\": expected an integer, got a number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneDataProbe", "count": 3000000000}]}]})",
         "key \"count\": integer out of the 32-bit range"},
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneDataProbe", "offset": [1, 2]}]}]})",
         "key \"offset\": expected 3 numbers, got an array of 2"},
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneDataProbe", "names": ["a", 1]}]}]})",
         "key \"names\": expected an array of strings"},
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneDataProbe", "mode": "Run"}]}]})",
         "key \"mode\": \"Run\" names no member of the enumeration"},
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneDataNotComponent"}]}]})",
         "A: component \"SceneDataNotComponent\": key \"type\": the class is not a component"},
        {R"({"objects": [{"name": "A", "layer": "Nowhere"}]})",
         "A: key \"layer\": no layer named \"Nowhere\""},
        {R"({"objects": [{"name": "A", "layer": 32}]})", "A: key \"layer\": layer number outside 0-31"},
        {R"({"objects": [{"name": "A", "children": [{"tag": "x"}]}]})", "A/[0]: key \"name\": missing"},
        {R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})", "A: key \"positon\": unknown key"},
        {R"({"objects": [{"name": "A", "position": [0, "0", 0]}]})",
         "A: key \"position\": expected 3 numbers"},
        {R"({"objects": [{"name": "A", "prefab": "Cars/Missing_Prefab"}]})",
         "A: key \"prefab\": no template \"Cars/Missing_Prefab\""},
        {R"({"object": []})", "Scenes/Test.json: key \"object\": unknown key"},
        {R"({"objects": [)", "Scenes/Test.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf(c.json);
        // Prints the document and the error actually received, since one loop runs all the cases
        // and the line number alone would not tell which one failed.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << "\n  got: " << error;
    }
}

TEST_F(SceneDataTest, TemplateInstancesOverrideTheRootAndAreParsedOnce) {
    Write("Prefabs/Cars/Sedan_Prefab.json", R"({"objects": [{"name": "Sedan_Prefab", "layer": 5,
        "position": [0, 1, 0],
        "components": [{"type": "SceneDataProbe", "count": 1, "label": "car"}],
        "children": [{"name": "Wheel", "components": [{"type": "SceneDataMarker", "id": 9}]}]}]})");
    // The first instance changes nothing and shows the template as it is; the second overrides
    // some settings. Both come from one cached template, so the changes made for Taxi must not
    // reach the plain one.
    const auto roots = Build(R"({"objects": [
        {"prefab": "Cars/Sedan_Prefab"},
        {"name": "Taxi", "prefab": "Cars/Sedan_Prefab", "position": [5, 0, 0], "active": false,
         "components": [{"type": "SceneDataProbe", "count": 2}, {"type": "SceneDataMarker", "id": 1}],
         "children": [{"name": "Sign"}]}
    ]})");
    ASSERT_EQ(roots.size(), 2u);
    GameObject* plain = roots[0];
    GameObject* taxi = roots[1];
    EXPECT_EQ(plain->name(), "Sedan_Prefab");
    EXPECT_EQ(plain->layer(), 5);
    EXPECT_EQ(plain->transform()->localPosition(), Vec3(0, 1, 0));
    EXPECT_EQ(plain->GetComponent<SceneDataProbe>()->count, 1);

    EXPECT_EQ(taxi->name(), "Taxi");
    EXPECT_FALSE(taxi->activeSelf());
    EXPECT_EQ(taxi->layer(), 5) << "what the instance leaves out comes from the template";
    // A vector is replaced as a whole and not added to the template's: [5, 0, 0] over [0, 1, 0]
    // gives y = 0.
    EXPECT_EQ(taxi->transform()->localPosition(), Vec3(5, 0, 0));
    ASSERT_EQ(taxi->GetComponents<SceneDataProbe>().size(), 1u) << "same type: fields set, not a second one";
    EXPECT_EQ(taxi->GetComponent<SceneDataProbe>()->count, 2);
    // The instance sets count only, so label keeps the template's value: components of the same
    // type are merged field by field.
    EXPECT_EQ(taxi->GetComponent<SceneDataProbe>()->label, "car");
    EXPECT_EQ(taxi->GetComponent<SceneDataMarker>()->id, 1) << "a new type is added";
    // The template's children come first and the instance's own are added after them, so Wheel is
    // at 0 and Sign at 1.
    ASSERT_EQ(taxi->transform()->childCount(), 2);
    EXPECT_EQ(taxi->transform()->GetChild(0)->gameObject()->name(), "Wheel");
    EXPECT_EQ(taxi->transform()->GetChild(0)->gameObject()->GetComponent<SceneDataMarker>()->id, 9);
    EXPECT_EQ(taxi->transform()->GetChild(1)->gameObject()->name(), "Sign");
    EXPECT_EQ(SceneData::CachedCount(), 1u) << "one parse for both instances";
}

TEST_F(SceneDataTest, AnErrorInsideATemplateNamesTheTemplateFile) {
    Write("Prefabs/Bad/Bad_Prefab.json", R"({"objects": [{"name": "Bad_Prefab", "children": [
        {"name": "Part", "components": [{"type": "SceneDataMarker", "id": "x"}]}]}]})");
    // The path starts again at the template's root, so the message leads to the file that has to
    // be edited and not to the scene that uses it.
    EXPECT_NE(
        ErrorOf(R"({"objects": [{"prefab": "Bad/Bad_Prefab"}]})")
            .find("Prefabs/Bad/Bad_Prefab.json: Bad_Prefab/Part: component \"SceneDataMarker\": key \"id\""),
        std::string::npos);
    // A template that holds an instance of itself would never finish loading; a limit on nesting
    // turns it into an error.
    Write("Prefabs/Loop/Loop_Prefab.json",
          R"({"objects": [{"name": "L", "children": [{"prefab": "Loop/Loop_Prefab"}]}]})");
    EXPECT_NE(ErrorOf(R"({"objects": [{"prefab": "Loop/Loop_Prefab"}]})").find("nested too deep"),
              std::string::npos);
    // An instance stands for a single object whose settings can be overridden, so a template with
    // two roots is refused.
    Write("Prefabs/Two/Two_Prefab.json", R"({"objects": [{"name": "A"}, {"name": "B"}]})");
    EXPECT_NE(ErrorOf(R"({"objects": [{"prefab": "Two/Two_Prefab"}]})").find("exactly one root"),
              std::string::npos);
}

TEST_F(SceneDataTest, InstantiateCopiesTheSubtreeWithFieldValues) {
    const auto roots = Build(R"({"objects": [{"name": "Source", "tag": "T", "layer": 3, "position": [1, 0, 0],
        "components": [{"type": "SceneDataProbe", "count": 5, "names": ["x"]}],
        "children": [{"name": "Off", "active": false, "components": [{"type": "SceneDataMarker", "id": 8}]}]}]})");
    GameObject* source = roots[0];
    source->GetComponent<SceneDataProbe>()->speed = 3.5f;  // a change made after loading is copied too
    // The new parent is the very object being copied, so its children have to be settled before
    // the copy is attached; otherwise the copy would find itself among them.
    GameObject* copy = Instantiate(*source, source->transform());
    EXPECT_EQ(copy->name(), "Source");
    EXPECT_EQ(copy->transform()->parent(), source->transform());
    EXPECT_EQ(copy->tag(), "T");
    EXPECT_EQ(copy->layer(), 3);
    // The local position is kept, not the world one: under a source at (1, 0, 0) the copy stands
    // at (2, 0, 0) in the world.
    EXPECT_EQ(copy->transform()->localPosition(), Vec3(1, 0, 0));
    auto* probe = copy->GetComponent<SceneDataProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_NE(probe, source->GetComponent<SceneDataProbe>());
    EXPECT_EQ(probe->count, 5);
    // 5 and not 0: a copy also gets its field values before it wakes, the same order as when
    // loading.
    EXPECT_EQ(probe->countAtAwake, 5);
    EXPECT_FLOAT_EQ(probe->speed, 3.5f);
    EXPECT_EQ(probe->names, std::vector<std::string>{"x"});
    ASSERT_EQ(copy->transform()->childCount(), 1) << "the copy under the source does not copy itself";
    GameObject* off = copy->transform()->GetChild(0)->gameObject();
    EXPECT_FALSE(off->activeSelf());
    EXPECT_EQ(off->GetComponent<SceneDataMarker>()->id, 8);
}

// Adds two small scene files to the folder, so scenes can be loaded by name: "One" stands for
// Scenes/One.json. The folder is set after the base SetUp because that one resets SceneManager.
class SceneManagerTest : public SceneDataTest {
protected:
    void SetUp() override {
        SceneDataTest::SetUp();
        SceneManager::SetSceneFolder(folder / "Scenes");
        Write("Scenes/One.json", R"({"objects": [{"name": "OneRoot"}]})");
        Write("Scenes/Two.json", R"({"objects": [{"name": "TwoRoot"}, {"name": "TwoOther"}]})");
    }
};

TEST_F(SceneManagerTest, LoadSceneReplacesTheSceneAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    SceneManager::LoadSceneNow("One");
    GameObject* kept = GameObject::Create("Kept");
    DontDestroyOnLoad(kept);
    // A Ref tests false once its object is destroyed, so it can be checked after the scene change,
    // when a plain pointer would dangle.
    Ref<GameObject> one = GameObject::Find("OneRoot");
    ASSERT_TRUE(one);
    SceneManager::LoadScene("Two");
    EXPECT_TRUE(one) << "nothing changes before the end of the frame";
    World::RunFrame();
    EXPECT_FALSE(one);
    EXPECT_NE(GameObject::Find("TwoRoot"), nullptr);
    EXPECT_NE(GameObject::Find("Kept"), nullptr);
    EXPECT_EQ(SceneManager::activeSceneName(), "Two");
    // Counts both ways of loading: LoadSceneNow at the start and the LoadScene that the frame
    // carried out.
    EXPECT_EQ(SceneManager::loadCount(), 2);
    EXPECT_TRUE(SceneManager::CanStreamedLevelBeLoaded("Two"));
    EXPECT_FALSE(SceneManager::CanStreamedLevelBeLoaded("Three"));
}

TEST_F(SceneManagerTest, AsyncLoadWaitsForActivation) {
    SceneManager::LoadSceneNow("One");
    auto op = SceneManager::LoadSceneAsync("Two");
    // Set before the first frame runs, since a load that is allowed to activate could switch
    // scenes as soon as it is ready.
    op->allowSceneActivation = false;
    EXPECT_EQ(op->progress(), 0.0f);
    World::RunFrame();
    // Loaded but held back: progress stays at 0.9 and goes to 1 only with the activation, so a
    // loop that waits for 1 before allowing it would never end.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    World::RunFrames(10);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(GameObject::Find("OneRoot"), nullptr) << "held back";
    op->allowSceneActivation = true;
    World::RunFrame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(GameObject::Find("OneRoot"), nullptr);
    EXPECT_NE(GameObject::Find("TwoOther"), nullptr);
}

TEST_F(SceneManagerTest, AFailedLoadIsRecordedAndLogged) {
    // The name is a number and cannot serve in the path, so the error refers to the object as [0].
    Write("Scenes/Broken.json", R"({"objects": [{"name": 3}]})");
    Log::StartCapture();
    SceneManager::LoadScene("Broken");
    World::RunFrame();
    auto op = SceneManager::LoadSceneAsync("Missing");
    World::RunFrame();
    const auto lines = Log::StopCapture();
    // Still describes Broken after the later async failure, which reports its own text through
    // op->error().
    EXPECT_NE(SceneManager::failure().find("Scenes/Broken.json: [0]: key \"name\""), std::string::npos)
        << SceneManager::failure();
    EXPECT_NE(op->error().find("no scene named \"Missing\""), std::string::npos) << op->error();
    // A failed load does not become done, so code that waits on isDone() has to look at error()
    // too.
    EXPECT_FALSE(op->isDone());
    // One line per failed load, in the order in which they failed.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
}

}  // namespace
}  // namespace kx
