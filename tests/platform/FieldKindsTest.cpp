// The wider field kinds: unsigned and 64-bit integers, double, nested records, lists of records,
// curves, keys named apart from their members, and object references; set and got by name, bound
// from scene and template JSON, and copied with their objects.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "WorldFixture.h"
#include "platform/GameObject.h"
#include "platform/Rigidbody.h"
#include "platform/SceneData.h"
#include "platform/Storage.h"
#include "tests/TempFolder.h"

namespace kx {

// The defaults are mostly not zero, so a test can tell a field left alone from one that was
// cleared.
struct KindsLimits {
    uint32_t ammo = 30;
    int64_t cash = 0;
    uint64_t seed = 1;
    double scale = 1.0;
};
// The order given here is the order in which GetField lists the values of the record, so cash
// comes second.
KX_FIELDS(KindsLimits, ammo, cash, seed, scale);

// Defaults of 0.4 and -1 differ from zero and from the values the tests set, which shows whether a
// new list element started from its defaults.
struct KindsWheel {
    float radius = 0.4f;
    int32_t index = -1;
};
KX_FIELDS(KindsWheel, radius, index);

struct KindsCar {
    KindsLimits limits;
    std::vector<KindsWheel> wheels;
    float sfx = 1.0f;
    AnimationCurve grip;
};
// The member sfx is known only by the key "SFX", both to SetField and to scene JSON; its own name
// is refused there as no such field.
KX_FIELDS(KindsCar, limits, wheels, KX_KEY(sfx, "SFX"), grip);

// Puts a reference inside a record of a list, so references must be resolved at any depth, and
// errors must name a path such as "mounts[1].point".
struct KindsMount {
    std::string name;
    Ref<GameObject> point;
};
KX_FIELDS(KindsMount, name, point);

// References of each form, and whether they were bound before the component woke.
class KindsProbe : public Behaviour {
public:
    Ref<GameObject> target;
    Ref<Rigidbody> body;
    std::vector<KindsMount> mounts;
    KindsCar car;
    bool targetAtAwake = false;
    // The state is noted here because a look at target after the build could not tell whether it
    // was bound before or after waking.
    void Awake() override { targetAtAwake = bool(target); }
};
KX_FIELDS(KindsProbe, target, body, mounts, car);
KX_REGISTER_CLASS(KindsProbe);

namespace {

TEST(FieldKinds, TablesKnowEachKindAndTheKeyOfEachMember) {
    const FieldTable& limits = FieldsOf<KindsLimits>::Table();
    EXPECT_EQ(limits.Find("ammo")->kind, FieldKind::UInt);
    EXPECT_EQ(limits.Find("cash")->kind, FieldKind::Int64);
    EXPECT_EQ(limits.Find("seed")->kind, FieldKind::UInt64);
    EXPECT_EQ(limits.Find("scale")->kind, FieldKind::Double);
    const FieldTable& car = FieldsOf<KindsCar>::Table();
    EXPECT_EQ(car.Find("limits")->kind, FieldKind::Record);
    // Addresses are compared, so a nested record must point at the very table of its type and not
    // at an equal copy.
    EXPECT_EQ(&car.Find("limits")->recordTable(), &limits);
    EXPECT_EQ(car.Find("wheels")->kind, FieldKind::RecordList);
    EXPECT_EQ(&car.Find("wheels")->recordTable(), &FieldsOf<KindsWheel>::Table());
    // A curve has no kind of its own: it is seen as a list of records, one for each key, with
    // "time" and "value" among the fields.
    EXPECT_EQ(car.Find("grip")->kind, FieldKind::RecordList);
    ASSERT_NE(car.Find("SFX"), nullptr);
    EXPECT_EQ(car.Find("sfx"), nullptr) << "the key replaces the member's name";
    const FieldTable& probe = FieldsOf<KindsProbe>::Table();
    EXPECT_EQ(probe.Find("target")->kind, FieldKind::Ref);
    EXPECT_EQ(RefTypeName(*probe.Find("target")), "GameObject");
    EXPECT_EQ(RefTypeName(*probe.Find("body")), "Rigidbody");
}

// Builds a partial record from key and value pairs. The value types must match the fields exactly,
// since SetField does not convert between number kinds.
FieldRecord Record(std::vector<std::pair<std::string, FieldValue>> values) {
    return FieldRecord{std::move(values)};
}

// Each kind set by name and read back, by name and from the member.
TEST(FieldKinds, SetByNameAndGetBackEachKind) {
    KindsCar car;
    SetField(car, "SFX", FieldValue(0.25f));
    EXPECT_EQ(car.sfx, 0.25f);
    EXPECT_EQ(std::get<float>(GetField(car, "SFX")), 0.25f);

    KindsLimits l;
    // Each number is chosen to be beyond a narrower type: 4,000,000,000 is over the signed 32-bit
    // maximum of 2,147,483,647, -9,000,000,000 needs 64 bits, and the seed is the largest unsigned
    // 64-bit value.
    SetField(l, "ammo", FieldValue(uint32_t(4'000'000'000u)));
    SetField(l, "cash", FieldValue(int64_t(-9'000'000'000)));
    SetField(l, "seed", FieldValue(std::numeric_limits<uint64_t>::max()));
    SetField(l, "scale", FieldValue(0.1));
    EXPECT_EQ(l.ammo, 4'000'000'000u);
    EXPECT_EQ(l.cash, -9'000'000'000);
    EXPECT_EQ(l.seed, std::numeric_limits<uint64_t>::max());
    // Exact equality is meant: 0.1 passed through a float would come back as a different double.
    EXPECT_EQ(l.scale, 0.1);
    EXPECT_EQ(std::get<uint32_t>(GetField(l, "ammo")), 4'000'000'000u);
    EXPECT_EQ(std::get<int64_t>(GetField(l, "cash")), -9'000'000'000);
    EXPECT_EQ(std::get<uint64_t>(GetField(l, "seed")), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(std::get<double>(GetField(l, "scale")), 0.1);

    // A record sets only the keys it names; the rest keep their values.
    SetField(car, "limits", FieldValue(FieldBox<FieldRecord>(Record({{"cash", FieldValue(int64_t(7))}}))));
    EXPECT_EQ(car.limits.cash, 7);
    EXPECT_EQ(car.limits.ammo, 30u);
    // GetField gives the whole record, all four fields, although only cash was set by name.
    const FieldRecord got = *std::get<FieldBox<FieldRecord>>(GetField(car, "limits"));
    ASSERT_EQ(got.values.size(), 4u);
    EXPECT_EQ(got.values[1].first, "cash");
    EXPECT_EQ(std::get<int64_t>(*got.Find("cash")), 7);
    EXPECT_EQ(std::get<uint32_t>(*got.Find("ammo")), 30u);

    // A list replaces the list; every element starts from the defaults.
    car.wheels = {KindsWheel{9.0f, 9}, KindsWheel{9.0f, 9}, KindsWheel{9.0f, 9}};
    // The list held three wheels of 9 before this. Two elements come out, and the fields they
    // leave unnamed read 0.4 and -1, so neither the old length nor the old values show through.
    SetField(car, "wheels",
             FieldValue(std::vector<FieldRecord>{Record({{"radius", FieldValue(0.5f)}}),
                                                 Record({{"index", FieldValue(int32_t(3))}})}));
    ASSERT_EQ(car.wheels.size(), 2u);
    EXPECT_EQ(car.wheels[0].radius, 0.5f);
    EXPECT_EQ(car.wheels[0].index, -1);
    EXPECT_EQ(car.wheels[1].radius, 0.4f);
    EXPECT_EQ(car.wheels[1].index, 3);
    const auto wheels = std::get<std::vector<FieldRecord>>(GetField(car, "wheels"));
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_EQ(std::get<int32_t>(*wheels[1].Find("index")), 3);

    // A curve is its keys, in any order.
    SetField(car, "grip",
             FieldValue(std::vector<FieldRecord>{
                 Record({{"time", FieldValue(1.0f)}, {"value", FieldValue(3.0f)}}),
                 Record({{"time", FieldValue(0.0f)}, {"value", FieldValue(1.0f)}})}));
    ASSERT_EQ(car.grip.keys().size(), 2u);
    // The keys are (0, 1) and (1, 3), so the curve is at 2 halfway between them.
    EXPECT_FLOAT_EQ(car.grip.Evaluate(0.5f), 2.0f);
    const auto keys = std::get<std::vector<FieldRecord>>(GetField(car, "grip"));
    // The keys were given with time 1 first, yet they read back sorted by time.
    EXPECT_EQ(std::get<float>(*keys[0].Find("time")), 0.0f);

    // Whole records round-trip into another object.
    KindsCar copy;
    // What GetField returns must be accepted by SetField as it is, for each kind in the table. The
    // loop uses the table's names, so "SFX" is passed here and not the member's name.
    for (const FieldInfo& f : FieldsOf<KindsCar>::Table().fields)
        SetField(copy, f.name, GetField(car, f.name));
    EXPECT_EQ(copy.limits.cash, 7);
    ASSERT_EQ(copy.wheels.size(), 2u);
    EXPECT_EQ(copy.wheels[1].index, 3);
    EXPECT_EQ(copy.sfx, 0.25f);
    EXPECT_FLOAT_EQ(copy.grip.Evaluate(0.5f), 2.0f);
}

TEST(FieldKinds, SetByNameRefusesAValueOfAnotherKindAndLeavesTheObjectAsItWas) {
    struct Case {
        const char* key;
        FieldValue value;
        const char* message;
    };
    // Numbers must be of the exact kind: the double 0.5 is refused for a float, and a signed 5 for
    // an unsigned field. Messages carry the path down to the fault, with the index for list
    // elements, as in "KindsCar.wheels[1].radius".
    const Case cases[] = {
        {"SFX", FieldValue(0.5), "KindsCar.SFX takes a float"},
        {"sfx", FieldValue(0.5f), "KindsCar has no field \"sfx\""},
        {"limits", FieldValue(int32_t(1)), "KindsCar.limits takes a record"},
        {"limits", FieldValue(FieldBox<FieldRecord>(Record({{"ammo", FieldValue(int32_t(5))}}))),
         "KindsCar.limits.ammo takes a unsigned integer"},
        {"limits",
         FieldValue(FieldBox<FieldRecord>(
             Record({{"cash", FieldValue(int64_t(5))}, {"bullets", FieldValue(1.0f)}}))),
         "KindsCar.limits: KindsLimits has no field \"bullets\""},
        {"wheels",
         FieldValue(std::vector<FieldRecord>{Record({}), Record({{"radius", FieldValue(int32_t(1))}})}),
         "KindsCar.wheels[1].radius takes a float"},
        {"grip", FieldValue(FieldBox<FieldRecord>()), "KindsCar.grip takes a list of records"},
    };
    for (const Case& c : cases) {
        KindsCar car;
        // If SetField does not throw, this stays empty and the comparison below fails, so no
        // separate check for the exception is needed.
        std::string message;
        try {
            SetField(car, c.key, c.value);
        } catch (const std::invalid_argument& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.message) << c.key;
        // This matters for the row that sets cash to 5 next to the unknown "bullets": the valid
        // key comes first, and still must not be written.
        EXPECT_EQ(car.limits.cash, 0) << c.key;  // nothing applied
    }
}

// Gives each test a world, a temporary folder for templates, and helpers that build scenes from
// JSON text.
class FieldKindsScene : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        SceneData::Reset();
        // Maps a template's name to a file, so "Car" is read from Prefabs/Car.json in the test's
        // folder; a null result means there is no such template. The lambda holds this fixture's
        // pointer, so it must not be called once the fixture is gone.
        SceneData::SetTemplateResolver([this](std::string_view ref) -> std::shared_ptr<const SceneDocument> {
            const std::filesystem::path file = folder / ("Prefabs/" + std::string(ref) + ".json");
            if (!std::filesystem::exists(file)) return nullptr;
            return SceneData::Load(file, "Prefabs/" + std::string(ref) + ".json");
        });
    }
    void TearDown() override {
        // Drops the resolver while the fixture it points to still exists, and before the world is
        // taken down.
        SceneData::Reset();
        WorldTest::TearDown();
    }
    void Write(const std::string& relative, const std::string& text) {
        // The parent folder may not exist yet, as for the first file written under Prefabs.
        std::filesystem::create_directories((folder / relative).parent_path());
        Storage::WriteFileAtomic(folder / relative, text);
    }
    static std::vector<GameObject*> Build(const std::string& text) {
        return SceneData::Instantiate(*SceneData::Parse(text, "Scenes/Test.json"));
    }
    // The scene of one object "Car" with a KindsProbe holding these keys.
    static std::string CarWith(const std::string& keys) {
        // The keys are pasted in after the type and a comma, so they must be one or more JSON
        // members without a trailing comma.
        return R"({"objects": [{"name": "Car", "components": [{"type": "KindsProbe", )" + keys + "}]}]}";
    }
    // Returns the message of the SceneDataError, or an empty string when the scene builds, which
    // then differs from the message a test expects. Other exceptions pass through and fail the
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

TEST_F(FieldKindsScene, BindsTheWiderKindsNestedRecordsListsAndCurves) {
    // The seed is the largest unsigned 64-bit number, which fits neither a signed 64-bit integer
    // nor, exactly, a double, so the JSON reader must keep it as unsigned all the way.
    const auto roots = Build(CarWith(R"("car": {
        "limits": {"ammo": 4000000000, "cash": -9000000000, "seed": 18446744073709551615, "scale": 0.1},
        "wheels": [{"radius": 0.5}, {"index": 3}],
        "SFX": 0.25,
        "grip": [{"time": 1, "value": 3}, {"time": 0, "value": 1}]})"));
    const KindsCar& car = roots[0]->GetComponent<KindsProbe>()->car;
    EXPECT_EQ(car.limits.ammo, 4'000'000'000u);
    EXPECT_EQ(car.limits.cash, -9'000'000'000);
    EXPECT_EQ(car.limits.seed, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(car.limits.scale, 0.1) << "a double keeps what a float would round";
    ASSERT_EQ(car.wheels.size(), 2u);
    EXPECT_EQ(car.wheels[0].radius, 0.5f);
    EXPECT_EQ(car.wheels[0].index, -1);
    EXPECT_EQ(car.wheels[1].radius, 0.4f);
    EXPECT_EQ(car.wheels[1].index, 3);
    EXPECT_EQ(car.sfx, 0.25f);
    EXPECT_FLOAT_EQ(car.grip.Evaluate(0.5f), 2.0f);
}

TEST_F(FieldKindsScene, AnInstanceOverridesSomeKeysOfATemplatesRecordAndKeepsTheRest) {
    Write("Prefabs/Car.json", R"({"objects": [{"name": "Car", "components": [
        {"type": "KindsProbe", "car": {"limits": {"ammo": 5, "scale": 2}, "wheels": [{"index": 1}, {"index": 2}]}}]}]})");
    // Records merge key by key, also when nested: ammo 5 and scale 2 come from the template and
    // cash 7 from the instance. Lists do not merge, so the two wheels of the template give way to
    // the single one here.
    const auto roots = Build(R"({"objects": [{"prefab": "Car", "components": [
        {"type": "KindsProbe", "car": {"limits": {"cash": 7}, "wheels": [{"index": 9}]}}]}]})");
    const KindsCar& car = roots[0]->GetComponent<KindsProbe>()->car;
    EXPECT_EQ(car.limits.ammo, 5u);
    EXPECT_EQ(car.limits.scale, 2.0);
    EXPECT_EQ(car.limits.cash, 7);
    ASSERT_EQ(car.wheels.size(), 1u) << "a list is replaced whole";
    EXPECT_EQ(car.wheels[0].index, 9);
}

TEST_F(FieldKindsScene, ErrorsNameTheFileTheObjectAndTheWholeKey) {
    struct Case {
        const char* keys;
        const char* message;
    };
    // Every message starts with the file, the object and the component; the rows below hold only
    // what follows.
    const std::string at = "Scenes/Test.json: Car: component \"KindsProbe\": ";
    // The range rows sit right at the edges: -1 is just below an unsigned range, and 4294967296 is
    // one more than 32 bits can hold. The rows for "body" and "target" differ in kind: for "body"
    // the object "Car" is found but lacks the component, while the names given to "target" find
    // nothing.
    const Case cases[] = {
        {R"("car": {"limits": {"ammo": -1}})",
         "key \"car.limits.ammo\": integer out of the unsigned 32-bit range"},
        {R"("car": {"limits": {"ammo": 4294967296}})",
         "key \"car.limits.ammo\": integer out of the unsigned 32-bit range"},
        {R"("car": {"limits": {"cash": 1.5}})", "key \"car.limits.cash\": expected an integer, got a number"},
        {R"("car": {"limits": {"seed": -1}})",
         "key \"car.limits.seed\": integer out of the unsigned 64-bit range"},
        {R"("car": {"limits": {"scale": "big"}})",
         "key \"car.limits.scale\": expected a number, got a string"},
        {R"("car": {"limits": {"bullets": 1}})", "key \"car.limits.bullets\": no such field"},
        {R"("car": {"limits": 3})",
         "key \"car.limits\": expected an object of KindsLimits keys, got an integer"},
        {R"("car": {"wheels": {"radius": 1}})",
         "key \"car.wheels\": expected an array of objects, got an object"},
        {R"("car": {"wheels": [{}, {"radius": "big"}]})",
         "key \"car.wheels[1].radius\": expected a number, got a string"},
        {R"("car": {"sfx": 1})", "key \"car.sfx\": no such field"},
        {R"("car": {"grip": [{"time": 0, "value": true}]})",
         "key \"car.grip[0].value\": expected a number, got a boolean"},
        {R"("target": 3)", "key \"target\": expected the name or path of an object, got an integer"},
        {R"("target": "Nowhere")", "key \"target\": no object named \"Nowhere\""},
        {R"("target": "Car/Nowhere")", "key \"target\": no object named \"Car/Nowhere\""},
        {R"("body": "Car")", "key \"body\": \"Car\" has no Rigidbody component"},
        {R"("mounts": [{"name": "gun", "point": "Car"}, {"name": "gun", "point": "Missing/Child"}])",
         "key \"mounts[1].point\": no object named \"Missing/Child\""},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(CarWith(c.keys)), at + c.message) << c.keys;
}

// Names and paths find objects of the document being built (before any of it wakes, later roots
// included), else active objects of the world.
TEST_F(FieldKindsScene, ReferencesResolveByNameAndByPathOnceBeforeTheComponentWakes) {
    // These two exist in the world before the scene is built, so "/Sun/Ray" and "Sun" can only be
    // found outside the document.
    GameObject* sun = GameObject::Create("Sun");
    GameObject::Create("Ray", sun);
    // "Turret/Muzzle" is a path and "Muzzle" a bare name for the same object deeper down. "Hull"
    // is a root that comes after Car, so references can be bound only once all objects of the
    // document exist.
    const auto roots = Build(R"({"objects": [
        {"name": "Car", "components": [{"type": "KindsProbe", "target": "Turret/Muzzle", "body": "Hull",
            "mounts": [{"name": "gun", "point": "Muzzle"}, {"name": "light", "point": "/Sun/Ray"},
                       {"name": "sky", "point": "Sun"}]}],
         "children": [{"name": "Turret", "children": [{"name": "Muzzle"}]}]},
        {"name": "Hull", "components": [{"type": "Rigidbody"}]}]})");
    ASSERT_EQ(roots.size(), 2u);
    auto* probe = roots[0]->GetComponent<KindsProbe>();
    GameObject* muzzle = roots[0]->transform()->GetChild(0)->GetChild(0)->gameObject();
    EXPECT_EQ(muzzle->name(), "Muzzle");
    EXPECT_EQ(probe->target, muzzle);
    EXPECT_TRUE(probe->targetAtAwake);
    // The scene names an object, but the field holds a component, so binding looks up the
    // Rigidbody on Hull.
    EXPECT_EQ(probe->body, roots[1]->GetComponent<Rigidbody>());
    ASSERT_EQ(probe->mounts.size(), 3u);
    EXPECT_EQ(probe->mounts[0].name, "gun");
    EXPECT_EQ(probe->mounts[0].point, muzzle);
    EXPECT_EQ(probe->mounts[1].point, sun->transform()->GetChild(0)->gameObject());
    EXPECT_EQ(probe->mounts[2].point, sun);
    // Handles: the reference reads as none once its object is gone.
    World::DestroyImmediate(muzzle);
    EXPECT_FALSE(probe->target);
}

// A name written in a template means an object of that instance: two instances, two muzzles.
TEST_F(FieldKindsScene, ATemplatesReferencesNameObjectsOfItsOwnInstance) {
    Write("Prefabs/Gun.json", R"({"objects": [{"name": "Gun", "components": [
        {"type": "KindsProbe", "target": "Muzzle"}], "children": [{"name": "Muzzle"}]}]})");
    // The third root is also called Muzzle. It is there to catch a search that goes over the whole
    // document rather than the instance the reference was written in.
    const auto roots =
        Build(R"({"objects": [{"prefab": "Gun", "name": "GunA"}, {"prefab": "Gun", "name": "GunB"},
        {"name": "Muzzle"}]})");
    ASSERT_EQ(roots.size(), 3u);
    // Only the two guns are checked; the third root has no probe.
    for (int i = 0; i < 2; ++i) {
        auto* probe = roots[i]->GetComponent<KindsProbe>();
        EXPECT_EQ(probe->target, roots[i]->transform()->GetChild(0)->gameObject()) << roots[i]->name();
    }
}

TEST_F(FieldKindsScene, SetByNameTakesObjectsOfTheWantedClassOnly) {
    GameObject* g = GameObject::Create("Crate");
    auto* body = g->AddComponent<Rigidbody>();
    auto* probe = g->AddComponent<KindsProbe>();
    // A value carries a reference to any class as Ref<Object>, and SetField checks it against the
    // class the field wants.
    SetField(*probe, "body", FieldValue(Ref<Object>(body)));
    EXPECT_EQ(probe->body, body);
    EXPECT_EQ(std::get<Ref<Object>>(GetField(*probe, "body")), body);
    SetField(*probe, "target", FieldValue(Ref<Object>(g)));
    EXPECT_EQ(probe->target, g);
    // The crate does have a Rigidbody, but here the object itself is not exchanged for its
    // component, as it would be for a name in scene JSON.
    EXPECT_THROW(SetField(*probe, "body", FieldValue(Ref<Object>(g))), std::invalid_argument);
    // A name is resolved only while a scene is being built; set directly, it is refused even
    // though an object "Crate" exists.
    EXPECT_THROW(SetField(*probe, "target", FieldValue(FieldRefName{"Crate"})), std::invalid_argument);
    // Neither refused call may have cleared or changed the reference set before.
    EXPECT_EQ(probe->body, body);
}

TEST_F(FieldKindsScene, ACopyOfAnObjectCarriesItsRecordsListsAndReferences) {
    const auto roots = Build(CarWith(R"("target": "Car", "mounts": [{"name": "a", "point": "Car"}],
        "car": {"limits": {"cash": 12}, "wheels": [{"index": 1}, {"index": 2}]})"));
    // The car refers to itself by name, which makes it visible whether copying redirects
    // references to the copy.
    GameObject* copy = Instantiate(*roots[0]);
    auto* probe = copy->GetComponent<KindsProbe>();
    EXPECT_EQ(probe->car.limits.cash, 12);
    ASSERT_EQ(probe->car.wheels.size(), 2u);
    EXPECT_EQ(probe->car.wheels[1].index, 2);
    ASSERT_EQ(probe->mounts.size(), 1u);
    EXPECT_EQ(probe->mounts[0].point, roots[0]);  // the same object, as the original holds
    // The copy's target is still the original and not the copy.
    EXPECT_EQ(probe->target, roots[0]);
}

TEST_F(FieldKindsScene, RigidbodyConstraintsBindByFlagName) {
    const auto roots = Build(R"({"objects": [{"name": "Crate", "components": [
        {"type": "Rigidbody", "mass": 3, "constraints": ["FreezePositionY", "FreezeRotation"]}]}]})");
    const auto* body = roots[0]->GetComponent<Rigidbody>();
    // FreezeRotation stands for all three rotation axes, so the two names in the scene set four
    // flags. Reading the field back gives the single flags, and the combined name does not return.
    EXPECT_EQ(body->constraints, uint32_t(kFreezePositionY | kFreezeRotation));
    EXPECT_EQ(std::get<std::vector<std::string>>(GetField(*body, "constraints")),
              (std::vector<std::string>{"FreezePositionY", "FreezeRotationX", "FreezeRotationY",
                                        "FreezeRotationZ"}));
    // An unknown flag name fails the build with an error naming it; it is not skipped.
    EXPECT_EQ(ErrorOf(R"({"objects": [{"name": "Crate", "components": [
        {"type": "Rigidbody", "constraints": ["FreezeUp"]}]}]})"),
              "Scenes/Test.json: Crate: component \"Rigidbody\": key \"constraints\": \"FreezeUp\" is no "
              "constraint (FreezePositionX ... FreezeAll)");
}

}  // namespace
}  // namespace kx
