// The vehicle base and its registry: seats, entering and leaving, damage in stages, the wreck,
// crashes and the closest vehicle.
#include <gtest/gtest.h>

#include "combat/AreaDamageManager.h"
#include "combat/ProjectileManager.h"
#include "core/GameData.h"
#include "core/GameLayers.h"
#include "core/GenericFunctionsScript.h"
#include "missions/ShopItemManager.h"
#include "platform/PhysicsEvents.h"
#include "platform/render/Camera.h"
#include "tests/vehicles/VehicleFixture.h"
#include "vehicles/VehicleDamageEffect.h"

namespace kx {

// Seats of the "Probe" kind; the "Bare" kind has none of its own.
class ProbeUserController : public VehicleInputController {};
class ProbeAIController : public VehicleInputController {};
// The seat is picked by class name, put together from the kind, the seat and "Controller", as in
// "ProbeAIController". Both classes have to be registered under exactly these names, or a Probe
// would end up with the empty seat.
KX_REGISTER_CLASS(ProbeUserController);
KX_REGISTER_CLASS(ProbeAIController);

namespace test {
namespace {

// Gives each test two kinds to build by hand. Probe has seats of its own, a score, an explosion
// and a wreck that lasts 2 seconds; Bare has none of these and half the mass. The expected numbers
// in the tests follow from these entries, so changing a health, mass or score here changes them
// too.
class VehicleBaseTest : public VehicleFixture {
protected:
    // The base set-up has to come first, because Kind writes into the data and then initializes
    // the level's vehicle registry again.
    void SetUp() override {
        VehicleFixture::SetUp();
        Kind("Probe",
             "[#type: Tank, #prefab: Probe, #health: 100.0, #score: 40, #mass: 1000, #dynamic: true, "
             "#explosion: DefaultSmall, #lifeTime: 2.0]");
        Kind("Bare", "[#type: Turret, #prefab: Bare, #health: 100.0, #mass: 500, #dynamic: true]");
    }
};

TEST_F(VehicleBaseTest, TheSeatIsTheKindsControllerClassOrTheEmptyOne) {
    struct Case {
        const char* kind;
        VEHICLE_CONTROLLER seat;
        const char* type;
        const char* cls;
    };
    const Case cases[] = {
        {"Probe", VEHICLE_CONTROLLER::Empty, "Empty", "EmptyVehicleController"},
        {"Probe", VEHICLE_CONTROLLER::User, "User", "ProbeUserController"},
        {"Probe", VEHICLE_CONTROLLER::AI, "AI", "ProbeAIController"},
        // No "BareAIController": the empty seat, and it says so in its type.
        {"Bare", VEHICLE_CONTROLLER::AI, "Empty", "EmptyVehicleController"},
    };
    // Hand already gives the vehicle an empty seat, so each AddController call here replaces a
    // controller rather than adding the first one.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.cls);
        Vehicle* v = Hand(c.kind, Vec3(0.0f));
        v->AddController(c.seat);
        ASSERT_TRUE(v->controller);
        EXPECT_EQ(v->controller->type, c.type);
        EXPECT_EQ(v->controller->className(), c.cls);
        EXPECT_TRUE(v->allowInput);
        // One seat: the old controller is on its way out.
        int live = 0;
        // A replaced controller can still be listed among the components after its destruction was
        // requested, so only those without such a request are counted.
        for (VehicleInputController* s : v->gameObject()->GetComponents<VehicleInputController>())
            live += s->destroyRequested() ? 0 : 1;
        EXPECT_EQ(live, 1);
    }
}

// Switching off takes the AI seat away from the unit, and switching on has to bring it back from
// what the vehicle was made with, since by then its current seat is the empty one. The parked
// vehicle shows that an empty seat is not turned into an AI one on the way.
TEST_F(VehicleBaseTest, SwitchingVehiclesBackOnGivesEachTheSeatItWasMadeWith) {
    Vehicle* unit = Hand("Probe", Vec3(0.0f), VEHICLE_CONTROLLER::AI);
    Vehicle* parked = Hand("Probe", Vec3(10.0f, 0.0f, 0.0f), VEHICLE_CONTROLLER::Empty);
    Vehicle* driven = Hand("Probe", Vec3(20.0f, 0.0f, 0.0f), VEHICLE_CONTROLLER::Empty);
    // Only the flag is set and nobody enters, so the User seat expected below comes from the
    // switching itself, which gives a vehicle in use to the player even when vehicles are switched
    // off.
    driven->vehicleInUseData.inUse = true;
    vehicles().SetVehiclesActive(false);
    EXPECT_EQ(unit->controller->type, "Empty");
    EXPECT_FALSE(unit->vehicleActive);
    EXPECT_EQ(driven->controller->type, "User");
    vehicles().SetVehiclesActive(true);
    EXPECT_EQ(unit->controller->type, "AI");
    EXPECT_TRUE(unit->vehicleActive);
    EXPECT_EQ(parked->controller->type, "Empty");
    EXPECT_EQ(driven->controller->type, "User");
}

TEST_F(VehicleBaseTest, TheDrivenVehicleTakesATenthOfEveryHit) {
    struct Case {
        bool inUse;
        float hit, left;
    };
    // A hit of 50 on a free vehicle leaves 100 - 50 = 50. On a driven one it counts as 5 and
    // leaves 95.
    for (const Case c : {Case{false, 50.0f, 50.0f}, Case{true, 50.0f, 95.0f}}) {
        Vehicle* v = Hand("Probe", Vec3(0.0f));
        v->vehicleInUseData.inUse = c.inUse;
        ProjectileData shot = Shot(c.hit);
        v->Damage(shot, HitData{});
        EXPECT_FLOAT_EQ(v->vehicleData.health, c.left) << "in use " << c.inUse;
    }
}

TEST_F(VehicleBaseTest, DamageWearsItDownThroughSmokeAndFireToOneWreckReport) {
    Running();
    Vehicle* v = Hand("Probe", Vec3(0.0f));
    v->SetVehicleActive(true);
    // Health is set so that each hit lands in another stage: 11 - 2 = 9 smokes without burning,
    // and 9 - 4 = 5 burns.
    v->vehicleData.health = 11.0f;
    ProjectileData two = Shot(2.0f);
    v->Damage(two, HitData{});
    VehicleDamageEffect* effect = v->vehicleData.vehicleDamageEffect.get();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->smoke);
    EXPECT_FALSE(effect->onFire);
    // The smoke sits on the kind's anchor child.
    EXPECT_EQ(effect->smoke->transform()->parent()->gameObject()->name(), "ProbeSmoke");
    Frames(2);
    EXPECT_FALSE(effect->onFire) << "9 health only smokes";
    ProjectileData four = Shot(4.0f);
    v->Damage(four, HitData{});
    Frames(1);
    EXPECT_TRUE(effect->onFire);
    EXPECT_TRUE(effect->fire);
    // Burning costs 1 a second: 5 left now, 3 after two seconds (and a frame of slack).
    Frames(121);
    EXPECT_NEAR(v->vehicleData.health, 3.0f, 1e-4f);
    // Looked up with count, because indexing the map would insert an entry for "Probe" and hide
    // whether a report had been made.
    EXPECT_EQ(missions().targetProgress.count("Probe"), 0u);
    const int score = missions().missionData->score;
    ProjectileData big = Shot(100.0f);
    v->Damage(big, HitData{});
    EXPECT_TRUE(v->vehicleData.destroyed);
    EXPECT_EQ(v->controller->type, "Empty");
    // The vehicle is already destroyed, so neither another hit nor Kill may report again: the
    // progress stays at 1 and the score rises by 40 once, not three times.
    v->Damage(big, HitData{});
    v->Kill();
    EXPECT_EQ(missions().targetProgress["Probe"], 1);
    EXPECT_EQ(missions().missionData->score, score + 40);
    EXPECT_TRUE(vehicles().vehicles.empty());
}

// A positive lifeTime removes the wreck after that many seconds, while zero or a negative value
// leaves it standing. The loose door follows its own clock in all three cases.
TEST_F(VehicleBaseTest, TheWreckOutlivesItsRootForLifeTimeAndNoLonger) {
    struct Case {
        float lifeTime;
        bool stays;
    };
    for (const Case c : {Case{2.0f, false}, Case{0.0f, true}, Case{-1.0f, true}}) {
        SCOPED_TRACE(c.lifeTime);
        Vehicle* v = Hand("Probe", Vec3(0.0f, 5.0f, 0.0f));
        v->vehicleData.lifeTime = c.lifeTime;
        // These references are taken before the kill, while the parts still hang under the root.
        // They turn false once their object is gone, which is what the checks below read; plain
        // pointers would be left dangling.
        Ref<GameObject> root = v->gameObject();
        Ref<GameObject> model = v->vehicle;
        Ref<GameObject> door = GenericFunctionsScript::FindChild(model.get(), "ProbeDoor");
        v->Kill();
        Frames(1);
        EXPECT_FALSE(root) << "the root goes with its registry entry";
        ASSERT_TRUE(model) << "the wreck is detached before the root goes";
        EXPECT_EQ(model->transform()->parent(), gameLevel->destructibles.debrisHolder->transform());
        ASSERT_TRUE(door);
        EXPECT_EQ(door->transform()->parent(), gameLevel->destructibles.debrisHolder->transform());
        EXPECT_EQ(door->GetComponent<MeshShape>()->material, "Effects/Debris_Material");
        // 150 frames are 2.5 seconds: past the 2 second lifeTime of the first case, yet well
        // before the door may vanish.
        Frames(int(2.5f * 60));
        EXPECT_EQ(bool(model), c.stays);
        // The parts go after 5 to 6 s whatever the wreck does.
        EXPECT_TRUE(door);
        // Brings the total to about 6.5 seconds, beyond the latest moment at which the door goes.
        Frames(int(4.0f * 60));
        EXPECT_FALSE(door);
    }
}

// Damage is k / 100 and strength k / 50. For 800 kg at 10 m/s along the normal, k = 10 x 800 /
// 1000 = 8, giving 0.08 and 0.16. Dividing the mass as whole numbers would make 800 / 1000 zero,
// and light vehicles would do no damage at all.
TEST_F(VehicleBaseTest, CrashDamageDividesTheMassAsAFloat) {
    struct Case {
        float mass;
        Vec3 normal, relative;
        float damage, strength;
    };
    const Case cases[] = {
        // k = |n . v| x mass / 1000
        {800.0f, Vec3(0, 0, 1), Vec3(0, 0, -10), 0.08f, 0.16f},  // under a tonne still hurts
        {2000.0f, Vec3(1, 0, 0), Vec3(5, 0, 3), 0.1f, 0.2f},     // only the part along the normal
        {1500.0f, Vec3(0, 1, 0), Vec3(4, 0, 0), 0.0f, 0.0f},     // grazing: nothing
    };
    for (const Case& c : cases) {
        ProjectileData d;
        Vehicle::CrashDamage(c.mass, c.normal, c.relative, d);
        EXPECT_NEAR(d.damage, c.damage, 1e-6f) << c.mass;
        EXPECT_NEAR(d.strength, c.strength, 1e-6f) << c.mass;
    }
}

// A contact of v with anOther at 20 m/s head on.
Collision HeadOn(GameObject* anOther) {
    Collision hit;
    hit.gameObject = anOther;
    hit.transform = anOther->transform();
    hit.relativeVelocity = Vec3(0.0f, 0.0f, 20.0f);
    ContactPoint p;
    p.point = anOther->transform()->position();
    // The normal is parallel to the relative velocity, so the full 20 m/s counts in the crash
    // formula.
    p.normal = Vec3(0.0f, 0.0f, -1.0f);
    hit.contacts.push_back(p);
    return hit;
}

// The mass that counts is the rammer's 1000, not the 500 of the parked one, which would halve both
// losses. The collision names the parked vehicle's model rather than its root, so the vehicle has
// to be found from a child object.
TEST_F(VehicleBaseTest, RammingDamagesTheOtherVehicleAndAQuarterOfThatTheRammer) {
    Vehicle* rammer = Hand("Probe", Vec3(0.0f));
    Vehicle* parked = Hand("Bare", Vec3(0.0f, 0.0f, 4.0f));
    rammer->OnCollisionEnter(HeadOn(parked->vehicle.get()));
    // k = 20 x 1000 / 1000 = 20: the parked one loses 0.2, the rammer 0.05.
    EXPECT_NEAR(parked->vehicleData.health, 100.0f - 0.2f, 1e-4f);
    EXPECT_NEAR(rammer->vehicleData.health, 100.0f - 0.05f, 1e-4f);
}

// Being on the Vehicles layer does not make an object a vehicle. The part struck has a parent, but
// neither of them carries a Vehicle component, so there is nothing to damage and the rammer must
// not pay its quarter either.
TEST_F(VehicleBaseTest, RammingAWreckOnTheVehiclesLayerDamagesNothing) {
    Vehicle* rammer = Hand("Probe", Vec3(0.0f));
    GameObject* wreck = Box("WreckHull", Vec3(0.0f, 0.0f, 4.0f), GameLayers::Vehicles);
    GameObject* part = Box("WreckDoor", Vec3(0.0f, 0.0f, 5.0f), GameLayers::Vehicles);
    part->transform()->SetParent(wreck->transform());
    rammer->OnCollisionEnter(HeadOn(part));
    EXPECT_FLOAT_EQ(rammer->vehicleData.health, 100.0f);
}

TEST_F(VehicleBaseTest, TheDriverGetsInHiddenAndOutOnTheRoofAndTheSamePressDoesNotPutHimBack) {
    Vehicle* v = Hand("Probe", Vec3(3.0f, 0.0f, 0.0f));
    GameObject* driver = GameObject::Create("Driver");
    ASSERT_TRUE(vehicles().EnterVehicle(v->gameObject(), driver));
    EXPECT_FALSE(driver->activeSelf());
    EXPECT_TRUE(v->vehicleInUseData.inUse);
    EXPECT_EQ(v->controller->type, "User");
    // A taken seat is refused with false, and the driver inside stays where he is.
    EXPECT_FALSE(vehicles().EnterVehicle(v->gameObject(), driver)) << "the seat is taken";
    v->ExitVehicle();
    EXPECT_TRUE(driver->activeSelf());
    EXPECT_EQ(v->controller->type, "Empty");
    // The model is 1 m high, its door 0.8: the roof is 0.5 above the model's centre, + 0.1.
    EXPECT_NEAR(driver->transform()->position().y, 1.1f, 1e-4f);
    EXPECT_NEAR(driver->transform()->position().x, 3.0f, 1e-4f);
    EXPECT_FALSE(vehicles().EnterVehicle(v->gameObject(), driver)) << "the press that let him out";
    // The refusal lasts only for the frame in which he got out; one frame later the same call
    // succeeds.
    Frames(1);
    EXPECT_TRUE(vehicles().EnterVehicle(v->gameObject(), driver));
}

// Standing inside a vehicle's footprint is enough by itself. Outside of it, a vehicle counts only
// if the camera sees it, so the answer may be one that is much further away.
TEST_F(VehicleBaseTest, TheClosestVehicleCountsInsideItsFootprintElseOnlyInView) {
    Vehicle* near = Hand("Probe", Vec3(0.0f));
    Vehicle* far = Hand("Probe", Vec3(30.0f, 0.0f, 0.0f));
    // The model is 2 x 4: within 1 m sideways and 2 m lengthways of its centre.
    EXPECT_EQ(vehicles().GetClosestVehicle(Vec3(0.9f, 0.0f, 1.9f)), near->gameObject());
    EXPECT_EQ(vehicles().GetClosestVehicle(Vec3(1.1f, 0.0f, 0.0f)), nullptr) << "no camera sees one";
    GameObject* eye = GameObject::Create("Eye");
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    eye->transform()->SetPosition(Vec3(30.0f, 2.0f, -20.0f));  // looking along +z at the far one
    // The near vehicle is only 1.1 m away but 30 m to the side and 20 m ahead of the eye, about 56
    // degrees off its line of sight. The far one is straight ahead and wins.
    EXPECT_EQ(vehicles().GetClosestVehicle(Vec3(1.1f, 0.0f, 0.0f)), far->gameObject());
}

TEST_F(VehicleBaseTest, SceneChildrenBecomeVehiclesByNameAndOddNamesAreSkipped) {
    GameObject* group = GameObject::Create("PlayerUnitsMain");
    // Three names that give no vehicle: one with nothing before the suffix, one shorter than the
    // suffix, and one whose kind has no entry in the data. They must be passed over without an
    // error, unlike a direct AddVehicle with an unknown kind.
    for (const char* name : {"_Prefab", "ab", "Nothing_Prefab"}) GameObject::Create(name, group);
    GameObject* placed = GameObject::Create("Probe_Prefab", group);
    GameObject* model = GameObject::Create("Probe", placed);
    model->AddComponent<MeshShape>();
    placed->transform()->SetPosition(Vec3(5.0f, 0.0f, 5.0f));
    // The call below asks for AI seats, and this switch turns them into empty ones.
    Scripts::gameData()->AIController = false;
    vehicles().AddVehiclesFromChildren(group, VEHICLE_CONTROLLER::AI);
    ASSERT_EQ(vehicles().vehicles.size(), 1u);
    Vehicle* v = placed->GetComponent<Vehicle>();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->controller->type, "Empty") << "computer control is off";
    EXPECT_EQ(v->vehicle.get(), model);
    EXPECT_EQ(placed->layer(), GameLayers::Vehicles);
    EXPECT_EQ(model->layer(), GameLayers::Vehicles);
    // A vehicle placed in the scene stays where it was put; registering it must not move it to a
    // default spawn position.
    EXPECT_EQ(placed->transform()->position(), Vec3(5.0f, 0.0f, 5.0f));
    // Vehicles switched off: nothing more is registered.
    Scripts::gameData()->createVehicles = false;
    GameObject* later = GameObject::Create("Probe_Prefab", group);
    GameObject::Create("Probe", later);
    vehicles().AddVehiclesFromChildren(group, VEHICLE_CONTROLLER::Empty);
    EXPECT_EQ(later->GetComponent<Vehicle>(), nullptr);
}

TEST_F(VehicleBaseTest, AKindMissingFromTheDataIsADataErrorNamingIt) {
    try {
        vehicles().AddVehicle("Hovercraft", VEHICLE_CONTROLLER::Empty, SpawnData{});
        // Reached only when nothing was thrown. The message has to name both the data section and
        // the kind, so that the faulty entry can be found from it.
        FAIL() << "no error";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("Vehicles"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Hovercraft"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace test
}  // namespace kx

namespace kx::test {
namespace {

TEST_F(VehicleBaseTest, ShotsAndBlastsReachTheVehicleThroughItsPartsAndSpareTheSender) {
    struct Case {
        bool area;
        bool fromItself;
        float left;
    };
    // A shot of 30 leaves 100 - 30 = 70 whether it strikes directly or as a blast. When the
    // vehicle itself is the blast's sender, it keeps its 100.
    const Case cases[] = {{false, false, 70.0f}, {true, false, 70.0f}, {true, true, 100.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.area) + std::to_string(c.fromItself));
        Vehicle* v = Hand("Probe", Vec3(0.0f));
        v->transform()->SetParent(vehicles().vehicleHolder->transform());
        GameObject* door = GenericFunctionsScript::FindChild(v->gameObject(), "ProbeDoor");
        ProjectileData shot = Shot(30.0f);
        if (c.fromItself) shot.sender = v->gameObject();
        HitData hit;
        hit.result = true;
        // The hit names the door, a grandchild of the root, so both kinds of damage have to climb
        // from the part to the vehicle that owns it.
        hit.gameObject = door;
        if (c.area)
            AreaDamageManager::AreaDamage(shot, hit);
        else
            gameLevel->projectiles.ProjectileDamage(shot, hit);
        EXPECT_FLOAT_EQ(v->vehicleData.health, c.left);
    }
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

// The vehicle is built as a plain child of a hidden sign and carries no Vehicle component until
// the shop item is applied. Buying the sign has to do two things: show it and register what stands
// under it.
TEST_F(VehicleBaseTest, TheBoughtParkingSignBringsItsVehiclesToTheRegistry) {
    GameObject* signs = GameObject::Create("ParkingSigns");
    GameObject* sign = GameObject::Create("ParkingSign", signs);
    GameObject* parked = GameObject::Create("Probe_Prefab", sign);
    GameObject::Create("Probe", parked)->AddComponent<MeshShape>();
    sign->SetActive(false);
    // Set before the shop items are initialized, since that call is what applies the bought ones.
    Scripts::gameData()->boughtShopItems = {"ShopItem7"};
    ShopItemManager::InitializeShopItems();
    EXPECT_TRUE(sign->activeSelf());
    Vehicle* v = parked->GetComponent<Vehicle>();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->controller->type, "Empty");
    EXPECT_EQ(vehicles().vehicles.size(), 1u);
}

// Built step by step instead of with Hand, because the foot has to be in place before Initialize
// looks for something to ride on.
TEST_F(VehicleBaseTest, AVehicleThatRidesOnWhatIsBelowNeverRidesOnItsOwnPart) {
    Kind("Perched", "[#type: Turret, #prefab: Perched, #health: 50.0, #dynamic: false]");
    // The roof's top is at -1.5 + 0.5 = -1. The foot spans -0.5 to -0.1, so a search straight down
    // from the origin meets the foot first and has to pass over it to reach the roof.
    GameObject* roof = Box("Roof", Vec3(0.0f, -1.5f, 0.0f), GameLayers::Buildings, Vec3(10.0f, 1.0f, 10.0f));
    // Its own foot sticks out below its origin, between it and the roof.
    const VehicleData data = VehicleManager::BindVehicle("Perched");
    GameObject* root = GameObject::Create("Perched_Prefab");
    GameObject* model = GameObject::Create("Perched", root);
    model->AddComponent<MeshShape>();
    GameObject* foot = GameObject::Create("Foot", root);
    foot->transform()->SetLocalPosition(Vec3(0.0f, -0.3f, 0.0f));
    foot->AddComponent<BoxCollider>()->SetSize(Vec3(0.5f, 0.4f, 0.5f));
    auto* v = root->AddComponent<Vehicle>();
    SpawnData spawn;
    spawn.position = Vec3(0.0f, 0.0f, 0.0f);
    Frames(1);
    v->Initialize(data, VEHICLE_CONTROLLER::Empty, spawn);
    // Riding on something means becoming its child, so the root's parent tells what was chosen.
    Transform* parent = root->transform()->parent();
    EXPECT_EQ(parent, roof->transform())
        << "rides on " << (parent ? parent->gameObject()->name() : "nothing");
}

}  // namespace
}  // namespace kx::test
