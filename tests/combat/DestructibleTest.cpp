// Destructibles: the entry a name picks, breaking into debris with a report of kind and score, and
// a building's collapse from the killing hit to its end.
#include <gtest/gtest.h>

#include "combat/DestructibleBuilding.h"
#include "combat/DestructibleManager.h"
#include "core/GameLayers.h"
#include "core/InputSetup.h"
#include "platform/MeshShape.h"
#include "platform/Rigidbody.h"
#include "tests/combat/CombatFixture.h"

namespace kx::test {
namespace {

// Registers props with the destructibles registry on the headless combat world and checks what
// becomes of them: the layer and entry they get, how they break, what the mission is told and how
// a building collapses. Props go in singly or as a group, and are then hit through Damage or, for
// some buildings, put into a state and stepped by hand. Tests that read score or target progress
// call Running() before they register anything. World frames last 1/60 s, so the frame counts
// stand for times.
class DestructibleTest : public CombatFixture {
protected:
    // Collider and mesh both matter to group registration: the roof in the group test has only a
    // mesh and is passed over. The scale is local, so under a scaled parent the two multiply.
    static GameObject* Prop(const std::string& aName, GameObject* aParent, const Vec3& aPosition,
                            const Vec3& aScale = Vec3(1.0f)) {
        GameObject* object = GameObject::Create(aName, aParent);
        object->transform()->SetPosition(aPosition);
        object->transform()->SetLocalScale(aScale);
        object->AddComponent<BoxCollider>();
        object->AddComponent<MeshShape>();
        return object;
    }
    // A mission running, so reports count.
    void Running() {
        InputSetup::Start({});
        BuildScene(1);
        Start(1);
    }
    // Sets the damage alone and leaves the other fields at their defaults. Damage takes its data
    // by non-const reference, so each caller must keep the result in a named variable; a temporary
    // would not bind.
    static ProjectileData Shot(float aDamage) {
        ProjectileData d;
        d.damage = aDamage;
        return d;
    }
};

TEST_F(DestructibleTest, TheNamePicksTheEntry) {
    struct Case {
        const char* name;
        const char* type;
        const char* entry;
    };
    // The part before the underscore is tried first and wins over the type: Barrel_2 stays Barrel
    // even among buildings. Sign has no entry, so the type decides: Building gives Building, while
    // Dynamic and an unknown type both end at Default.
    for (const Case& c : {Case{"RedBarrel_3", "Dynamic", "RedBarrel"}, Case{"Crate", "Dynamic", "Crate"},
                          Case{"Sign_1", "Dynamic", "Default"}, Case{"Sign_1", "Building", "Building"},
                          Case{"Building_7", "Building", "Building"}, Case{"Barrel_2", "Building", "Barrel"},
                          Case{"Sign_1", "NoSuchType", "Default"}})
        EXPECT_EQ(DestructibleManager::EntryFor(c.name, c.type), c.entry) << c.name << " in " << c.type;
}

TEST_F(DestructibleTest, GroupsRegisterTheirMeshesByKind) {
    GameObject* street = GameObject::Create("StreetGroup");
    Prop("StreetRoad_1", street, Vec3(0.0f));  // excluded: its name says Street and it is Default
    GameObject* lamp = Prop("LampPost_1", street, Vec3(5.0f, 0.0f, 0.0f));
    // Resolves to Default just like the road, but its name lacks the excluded word, so it is
    // registered.
    GameObject* sign = Prop("Sign_1", street, Vec3(9.0f, 0.0f, 0.0f));
    GameObject* buildings = GameObject::Create("BuildingGroup");
    GameObject* tower = Prop("Building_1", buildings, Vec3(30.0f, 5.0f, 0.0f), Vec3(10.0f, 10.0f, 10.0f));
    GameObject* roof =
        GameObject::Create("Roof", tower);  // a mesh without a collider: not a thing of its own
    roof->AddComponent<MeshShape>();
    GameObject* kiosk = Prop("Kiosk_1", buildings, Vec3(50.0f, 1.0f, 0.0f));
    DestructibleManager& registry = gameLevel->destructibles;
    registry.AddDestructiblesFromChildren(street, "Dynamic", "Street");
    // The last argument asks for the building component, yet only Building_1 gets it; the kiosk in
    // the same group falls back to a plain Destructible.
    registry.AddDestructiblesFromChildren(buildings, "Building", "None", "DestructibleBuilding");
    EXPECT_EQ(GameObject::Find("StreetRoad_1")->GetComponent<Destructible>(), nullptr);
    ASSERT_NE(lamp->GetComponent<Destructible>(), nullptr);
    EXPECT_EQ(lamp->GetComponent<Destructible>()->destructible, "LampPost");
    // Registration also sets the layer, which Prop leaves alone. The projectile router goes by
    // layer, so a wrong one here would send hits elsewhere.
    EXPECT_EQ(lamp->layer(), GameLayers::Destructibles);
    EXPECT_EQ(sign->GetComponent<Destructible>()->destructible, "Default");
    ASSERT_NE(tower->GetComponent<DestructibleBuilding>(), nullptr);
    EXPECT_EQ(tower->layer(), GameLayers::Buildings);
    EXPECT_EQ(roof->GetComponent<Destructible>(), nullptr);
    // Not named a building: a plain destructible with the group's numbers.
    EXPECT_EQ(kiosk->GetComponent<DestructibleBuilding>(), nullptr);
    ASSERT_NE(kiosk->GetComponent<Destructible>(), nullptr);
    EXPECT_EQ(kiosk->GetComponent<Destructible>()->destructible, "Building");
    // The lamp, the sign, the tower and the kiosk; the excluded road and the roof do not count.
    EXPECT_EQ(registry.registered, 4);
    // Off in the settings: nothing more is registered.
    Scripts::gameData()->createDestructibles = false;
    // Crate has an entry of its own and is not excluded by name, so only the switch can keep it
    // from being registered.
    GameObject* later = Prop("Crate_9", street, Vec3(0.0f, 0.0f, 9.0f));
    registry.AddDestructiblesFromChildren(street);
    EXPECT_EQ(later->GetComponent<Destructible>(), nullptr);
}

TEST_F(DestructibleTest, ABarrelBreaksIntoDebrisAndReportsItsKindAndScore) {
    Running();
    // The floor's top lies at y = 0 and the barrel, 1 m high and centred at 0.6, starts 0.1 above
    // it. Box sizes the collider and not the transform, so the barrel keeps its own scale as a
    // child of the floor.
    GameObject* ground =
        Box("Floor", Vec3(0.0f, -0.5f, 0.0f), GameLayers::Default, Vec3(100.0f, 1.0f, 100.0f));
    GameObject* barrel = Prop("RedBarrel_77", ground, Vec3(0.0f, 0.6f, 0.0f));
    Destructible* d =
        gameLevel->destructibles.AddDestructible(barrel, "Dynamic", "None", "Destructible", true);
    ASSERT_NE(d, nullptr);
    const int scoreBefore = missions().missionData->score;
    HitData hit;
    hit.gameObject = barrel;
    ProjectileData weak = Shot(5.0f);
    d->Damage(weak, hit);
    EXPECT_FALSE(d->destructibleData.destroyed);
    // Asks with count() because operator[] would insert a zero entry and so change what is being
    // checked.
    EXPECT_EQ(missions().targetProgress.count("RedBarrel"), 0u);
    const int blasts = explosions();
    ProjectileData strong = Shot(50.0f);
    d->Damage(strong, hit);
    EXPECT_TRUE(d->destructibleData.destroyed);
    EXPECT_EQ(missions().targetProgress["RedBarrel"], 1);
    EXPECT_EQ(missions().missionData->score, scoreBefore + 50);
    EXPECT_EQ(explosions(), blasts + 1);
    // The barrel object itself becomes the debris: it moves under the shared holder and gains a
    // rigid body. That is why d can still be hit a second time below.
    EXPECT_EQ(barrel->transform()->parent(), gameLevel->destructibles.debrisHolder->transform());
    ASSERT_NE(barrel->GetComponent<Rigidbody>(), nullptr);
    // More hits on the debris report nothing more.
    d->Damage(strong, hit);
    EXPECT_EQ(missions().targetProgress["RedBarrel"], 1);
    // The debris flies up, then goes after its 4 s.
    Frames(20);
    EXPECT_GT(barrel->transform()->position().y, 0.6f);
    // Together with the 20 frames before, this is 260 frames or about 4.3 s, just past the debris'
    // life. The barrel and d pointers must not be used from here on, so the check looks the object
    // up by name.
    Frames(240);
    EXPECT_EQ(GameObject::Find("RedBarrel_77"), nullptr);
}

TEST_F(DestructibleTest, AReParentedPropStandsOnWhatIsBelowItNotOnItself) {
    GameObject* table = Box("Table", Vec3(0.0f, 0.5f, 0.0f), GameLayers::Default, Vec3(2.0f, 1.0f, 2.0f));
    GameObject* holder = GameObject::Create("MiscGroup");
    // The table's top is at y = 1 and the crate, 1 m high and centred at 1.5, rests exactly on it
    // while still belonging to MiscGroup.
    GameObject* crate = Prop("Crate_1", holder, Vec3(0.0f, 1.5f, 0.0f));
    World::RunFrame();
    gameLevel->destructibles.AddDestructible(crate, "Dynamic", "None", "Destructible", true);
    EXPECT_EQ(crate->transform()->parent(), table->transform());
    // Asked again with the crate in place: its own collider is also there at the spot searched and
    // has to be passed over, or the crate would become its own parent.
    EXPECT_EQ(Destructible::ParentBelow(crate), table);
}

TEST_F(DestructibleTest, ABuildingSinksAmongBlastsAndEnds) {
    Running();
    GameObject* group = GameObject::Create("BuildingGroup");
    GameObject* tower = Prop("Building_1", group, Vec3(0.0f, 6.0f, 0.0f), Vec3(10.0f, 12.0f, 8.0f));
    // The local scale of 0.1 under the tower's 10 x 12 x 8 makes a crate of 1 x 1.2 x 0.8 m. The
    // tower reaches from 0 to 12, so the crate sits on its roof, and the group call below
    // registers it too.
    GameObject* onRoof = Prop("Crate_1", tower, Vec3(0.0f, 12.5f, 0.0f), Vec3(0.1f));
    gameLevel->destructibles.AddDestructiblesFromChildren(group, "Building", "None", "DestructibleBuilding");
    auto* building = tower->GetComponent<DestructibleBuilding>();
    ASSERT_NE(building, nullptr);
    EXPECT_FLOAT_EQ(building->height, 12.0f);
    HitData hit;
    hit.gameObject = tower;
    ProjectileData small = Shot(100.0f);
    building->Damage(small, hit);
    EXPECT_EQ(building->state, DestructibleBuilding::State::INACTIVE);
    ProjectileData big = Shot(5000.0f);
    building->Damage(big, hit);
    // The killing hit only marks the building; the next frame starts the collapse. The blast count
    // is therefore taken between the two.
    EXPECT_EQ(building->state, DestructibleBuilding::State::HIT_DESTROY);
    const int blasts = explosions();
    World::RunFrame();
    EXPECT_EQ(building->state, DestructibleBuilding::State::DESTROY);
    // What stood on it broke when the collapse began.
    EXPECT_TRUE(onRoof->GetComponent<Destructible>()->destructibleData.destroyed);
    // Taken once the collapse is under way: the building is reported at its end, not at the
    // killing hit, so this number must hold for the next 60 frames.
    const int buildingsBefore =
        missions().targetProgress.count("Building") ? missions().targetProgress["Building"] : 0;
    // 12 m at 7.5 m/s: about 1.6 s.
    Frames(60);
    // One second at 7.5 m/s takes the centre from 6 to about -1.5, below the bound of 0. At one
    // blast in five frames that is some 12 blasts, so the bound of 10 leaves a little slack.
    EXPECT_LT(tower->transform()->position().y, 6.0f - 6.0f);
    EXPECT_GT(explosions(), blasts + 10);  // a small blast every fifth frame
    EXPECT_EQ(missions().targetProgress.count("Building") ? missions().targetProgress["Building"] : 0,
              buildingsBefore);
    Frames(60);
    EXPECT_EQ(missions().targetProgress["Building"], buildingsBefore + 1);
    EXPECT_EQ(GameObject::Find("Building_1"), nullptr);
    // Further frames after the end show that the report is made once and not repeated.
    Frames(10);
    EXPECT_EQ(missions().targetProgress["Building"], buildingsBefore + 1);
}

TEST_F(DestructibleTest, ALowBuildingsCollapseHasNoRangeToPickFrom) {
    // Under a metre tall: the heights the small blasts pick from are an empty range.
    GameObject* shed = Prop("Building_2", nullptr, Vec3(0.0f, 0.25f, 0.0f), Vec3(4.0f, 0.5f, 4.0f));
    // AddDestructible returns the base type; the cast gives null if a plain Destructible was made,
    // which the assertion then catches.
    auto* building = dynamic_cast<DestructibleBuilding*>(
        gameLevel->destructibles.AddDestructible(shed, "Building", "None", "DestructibleBuilding"));
    ASSERT_NE(building, nullptr);
    building->state = DestructibleBuilding::State::HIT_DESTROY;
    const int blasts = explosions();
    // Steps the building directly, without world frames. The limit of 30 stops the loop if the
    // state never reaches DEAD.
    for (int frame = 0; frame < 30 && building->state != DestructibleBuilding::State::DEAD; ++frame)
        building->Step(kFrame, frame);
    EXPECT_EQ(building->state, DestructibleBuilding::State::DEAD);
    EXPECT_GT(explosions(), blasts);
}

TEST_F(DestructibleTest, TheShakeCycleReturnsToItsStandingPlace) {
    GameObject* tower = Prop("Building_1", nullptr, Vec3(0.0f, 6.0f, 0.0f), Vec3(10.0f, 12.0f, 8.0f));
    auto* building = dynamic_cast<DestructibleBuilding*>(
        gameLevel->destructibles.AddDestructible(tower, "Building", "None", "DestructibleBuilding"));
    ASSERT_NE(building, nullptr);
    building->state = DestructibleBuilding::State::HIT_SHAKE;
    building->Step(kFrame, 1);
    EXPECT_FLOAT_EQ(building->shakeIntensity, 1.5f);
    // The first step only has its intensity checked; the displacement is looked for after the
    // second.
    building->Step(kFrame, 2);
    EXPECT_NE(tower->transform()->position(), Vec3(0.0f, 6.0f, 0.0f));
    for (int i = 0; i < 20 && building->state != DestructibleBuilding::State::INACTIVE; ++i)
        building->Step(kFrame, 3 + i);
    EXPECT_EQ(building->state, DestructibleBuilding::State::INACTIVE);
    // Compared with the starting position itself, so any offset left over from the shaking would
    // fail.
    EXPECT_EQ(tower->transform()->position(), Vec3(0.0f, 6.0f, 0.0f));
}

TEST_F(DestructibleTest, WithoutADefaultEntrySetUpFails) {
    // SetUp has already initialised the registry with a complete section, so the entry is removed
    // first and Initialize is run a second time.
    Scripts::data()->Shared->at("Destructibles").d().erase("Default");
    EXPECT_NE(DataErrorOf([&] { gameLevel->destructibles.Initialize(); }).find("Destructibles"),
              std::string::npos);
}

}  // namespace
}  // namespace kx::test
