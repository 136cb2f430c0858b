// Spawners: stock and interval near the hero, range, the character cap, random lists, switching with
// the mission's input, placement, and the report of the stock a destroyed carrier held.
#include <gtest/gtest.h>

#include <set>

#include "characters/CharacterManager.h"
#include "core/DataError.h"
#include "core/TextLoader.h"
#include "missions/PickUpManager.h"
#include "missions/Spawner.h"
#include "missions/SpawnerManager.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "tests/characters/HeroFixture.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleManager.h"

namespace kx::test {
namespace {

// Steps spawners through game frames near and far from the hero, and calls the manager's static
// placement, list and score functions directly. SetUp puts small entries into the shared spawner
// section; an entry has to be there before a spawner that names it starts. Near places a spawner
// through the manager, Seconds advances the game at 60 frames a second, and Made counts the
// pick-ups produced. The tests then compare the spawner's stock and timer with the manager's list
// and the mission's progress, all of which belong to the one running level.
class SpawnerTest : public HeroFixture {
protected:
    void SetUp() override {
        HeroFixture::SetUp();
        // Pick-up spawns need no soldier class; the test entries are small and quick.
        Add("Drops",
            "[#type: PickUp, #subType: CashSmall, #interval: 2.0, #amount: 3, #range: 30.0, "
            "#rotation: None]");
        Add("Endless",
            "[#type: PickUp, #subType: CashSmall, #interval: 2.0, #amount: 3, #unlimitedAmount: "
            "true, #range: 30.0, #rotation: None]");
        // A and B differ only in subtype and leave out interval and amount; they serve mainly to
        // tell which name a list yielded.
        Add("A", "[#type: PickUp, #subType: CashSmall]");
        Add("B", "[#type: PickUp, #subType: HealthSmall]");
        Add("Squad", "[#type: Enemy, #subType: EnemySoldier, #interval: 1.0, #amount: 4]");
        Add("Convoy", "[#type: Vehicle, #subType: TrafficVan, #interval: 1.0, #amount: 2]");
    }
    // Parses the entry as a line of data text, so it takes the same form as entries read by
    // TextLoader, then copies it into the live section. Add("A", "[...]") parses the text "A
    // [...]" and a line end.
    static void Add(const std::string& name, const std::string& body) {
        Dictionary parsed;
        TextLoader::LoadText(name + " " + body + "\n", parsed);
        Scripts::data()->Shared->at(SpawnerManager::kSection).d().set(name, parsed.at(name));
    }
    SpawnerManager& spawners() { return gameLevel->spawners; }
    // A spawner of entry aName at distance metres east of the hero.
    Spawner* Near(const std::string& aName, float distance = 10.0f) {
        // AddSpawner appends to the list, so the new spawner is the last one. The pointer returned
        // is a plain one; a test that runs until the spawner is gone keeps it in a Ref.
        spawners().AddSpawner(aName, Position() + Vec3(distance, 0.0f, 0.0f));
        return spawners().spawners.back()->GetComponent<Spawner>();
    }
    // Rounding keeps float error from losing a frame: 1.9 s is 114 frames and 0.2 s is 12, even if
    // the product falls just below.
    static void Seconds(float s) { Frames(int(std::lround(s * 60.0f))); }
    int Made() const { return gameLevel->pickUps.pickUpCounter; }
};

TEST_F(SpawnerTest, ThreeSpawnsTwoSecondsApartThenTheSpawnerIsGone) {
    // The checks stand 0.1 s either side of the two-second marks: none at 1.9 s, one at 2.1 and
    // 3.9, two at 4.1, three at 6.1. The Ref turns false once the spawner is destroyed, where a
    // plain pointer would dangle.
    Ref<Spawner> spawner = Near("Drops");
    Seconds(1.9f);
    EXPECT_EQ(Made(), 0);
    Seconds(0.2f);
    EXPECT_EQ(Made(), 1);
    Seconds(1.8f);
    EXPECT_EQ(Made(), 1);
    Seconds(0.2f);
    EXPECT_EQ(Made(), 2);
    ASSERT_TRUE(spawner);
    Seconds(2.0f);
    EXPECT_EQ(Made(), 3);
    Frames(1);
    EXPECT_FALSE(spawner);
    EXPECT_TRUE(spawners().spawners.empty());
}

TEST_F(SpawnerTest, AnUnlimitedSpawnerNeverRunsOut) {
    Ref<Spawner> spawner = Near("Endless");
    // Spawns fall due at about 2, 4, 6, 8 and 10 s. Five is more than the amount of 3, which must
    // stay as it was instead of counting down.
    Seconds(10.1f);
    EXPECT_EQ(Made(), 5);
    ASSERT_TRUE(spawner);
    EXPECT_EQ(spawner->spawnerData.amount, 3);
}

TEST_F(SpawnerTest, OutOfRangeNothingSpawnsAndTheTimerStands) {
    struct Case {
        float distance;
        bool inRange;
    };
    // The range is 30, so the two distances lie one metre either side of it. Half a second is too
    // short for the two-second interval, so neither spawns; the difference shows in the timer,
    // which starts at 2.0 and runs down only in range.
    for (const Case c : {Case{31.0f, false}, Case{29.0f, true}}) {
        Spawner* spawner = Near("Drops", c.distance);
        Frames(30);
        EXPECT_EQ(spawner->spawnerData.inRange, c.inRange) << c.distance;
        if (c.inRange)
            EXPECT_LT(spawner->spawnerData.intervalTimer, 2.0f);
        else
            EXPECT_FLOAT_EQ(spawner->spawnerData.intervalTimer, 2.0f);
        // The spawner is removed, with a frame for that to take effect, before the next distance
        // is tried.
        spawners().DestroySpawners(spawner->gameObject());
        Frames(1);
    }
    EXPECT_EQ(Made(), 0);
}

TEST_F(SpawnerTest, AFailedSoldierSpawnKeepsItsStock) {
    // The cap is reached (the hero is the one character held): no soldier, no stock used.
    gameLevel->characters.maximumAllowedCharacters = 1;
    Ref<Spawner> spawner = Near("Squad");
    // Three one-second intervals pass and each attempt fails. The stock stays at 4, and a timer
    // above zero shows that it was started again rather than left run out.
    Seconds(3.1f);
    ASSERT_TRUE(spawner);
    EXPECT_EQ(spawner->spawnerData.amount, 4);
    EXPECT_GT(spawner->spawnerData.intervalTimer, 0.0f);
}

TEST_F(SpawnerTest, AVehicleSpawnerMakesComputerDrivenVehiclesUntilItsStockIsSpent) {
    VehicleManager& vehicles = gameLevel->vehicles;
    // Vehicles may already be in the level, so counts are taken relative to this and the loop
    // below looks only at the new ones.
    const size_t before = vehicles.vehicles.size();
    Ref<Spawner> spawner = Near("Convoy");
    Seconds(1.1f);
    ASSERT_EQ(vehicles.vehicles.size(), before + 1);
    Seconds(1.0f);
    ASSERT_EQ(vehicles.vehicles.size(), before + 2);
    for (size_t i = before; i < vehicles.vehicles.size(); ++i) {
        const Vehicle* v = vehicles.vehicles[i]->GetComponent<Vehicle>();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(vehicles.vehicles[i]->name(), "TrafficVan_Prefab");
        EXPECT_EQ(v->controller->type, "AI");
        EXPECT_TRUE(v->vehicleActive);
    }
    // Two more intervals go by, enough for a third and fourth vehicle if the stock did not end the
    // spawner.
    Seconds(2.0f);
    EXPECT_EQ(vehicles.vehicles.size(), before + 2) << "two in stock";
    EXPECT_FALSE(spawner);
}

TEST_F(SpawnerTest, AWreckReportsTheMenItCarriedAndReleasesItsOwnSpawners) {
    SpawnData at;
    at.position = Position() + Vec3(0.0f, 0.5f, 200.0f);  // far from the hero: nothing spawns
    Vehicle* truck = Scripts::vehicleManager()->AddVehicle("ArmyTruck", VEHICLE_CONTROLLER::Empty, at);
    ASSERT_NE(truck, nullptr);
    // The carried spawner must hang below the object that truck->spawner refers to. If the truck
    // has none, one is made and assigned.
    GameObject* holder = truck->spawner.get();
    if (!holder) {
        holder = GameObject::Create("Spawners", truck->gameObject());
        truck->spawner = holder;
    }
    auto* carried = GameObject::Create("Spawner", holder)->AddComponent<Spawner>();
    carried->spawner = "Squad";
    // This list is separate from the carried spawner: its entry is placed when the truck is
    // wrecked. With "Random" taken out only "A" is left, so the pick is certain.
    truck->vehicleData.spawners = {"Random", "A"};
    // The carried spawner gets its stock from the entry during this frame, so its name has to be
    // set before it.
    Frames(1);
    ASSERT_EQ(carried->spawnerData.amount, 4);
    missions().targetProgress.clear();
    truck->Kill();
    EXPECT_EQ(missions().targetProgress["EnemySoldier"], 4);
    ASSERT_FALSE(spawners().spawners.empty());
    EXPECT_EQ(spawners().spawners.back()->GetComponent<Spawner>()->spawner, "A");
    EXPECT_EQ(truck->vehicleData.spawners, (std::vector<std::string>{"A"}));
}

TEST_F(SpawnerTest, ARandomListMakesOneOfTheOthersAndLosesRandom) {
    std::set<std::string> made;
    // If both names are equally likely, forty draws miss one of them about once in 5e11 runs.
    for (int i = 0; i < 40; ++i) {
        // The list is built anew each time because AddSpawners changes it. Without "Random", a
        // second call with the same list would place both A and B.
        std::vector<std::string> names = {"Random", "A", "B"};
        const size_t before = spawners().spawners.size();
        spawners().AddSpawners(Vec3(0.0f, 0.0f, 500.0f), names);
        ASSERT_EQ(spawners().spawners.size(), before + 1);
        made.insert(spawners().spawners.back()->GetComponent<Spawner>()->spawner);
        EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
    }
    EXPECT_EQ(made, (std::set<std::string>{"A", "B"}));
    // Without "Random", one per name; "None" makes nothing but is counted.
    std::vector<std::string> each = {"A", "None", "B"};
    // The list and the counter part ways here: three names add two spawners to the list but three
    // to the counter.
    const int counted = spawners().spawnerCounter;
    const size_t before = spawners().spawners.size();
    spawners().AddSpawners(Vec3(0.0f), each);
    EXPECT_EQ(spawners().spawners.size(), before + 2);
    EXPECT_EQ(spawners().spawnerCounter, counted + 3);
    // "Random" alone leaves nothing to pick.
    std::vector<std::string> lone = {"Random"};
    // "None" is also the name that places nothing, so a caller can use the result without a
    // special case.
    EXPECT_EQ(SpawnerManager::GetRandomSpawnerFromList(lone), "None");
}

TEST_F(SpawnerTest, BoundListsAreCopies) {
    // Taking "Random" out of one soldier's drops leaves the kind's data and the next soldier alone.
    CharacterData first = CharacterManager::BindCharacter("EnemySoldier");
    CharacterData second = CharacterManager::BindCharacter("EnemySoldier");
    ASSERT_EQ(first.pickUps.front(), "Random");
    // The picked name is ignored; what matters is that the call removes "Random" from the list it
    // is given. If bound characters shared that list, the second one and a fresh bind would lose
    // it too.
    PickUpManager::GetRandomPickupFromList(first.pickUps);
    EXPECT_EQ(std::count(first.pickUps.begin(), first.pickUps.end(), "Random"), 0);
    EXPECT_EQ(second.pickUps.front(), "Random");
    EXPECT_EQ(CharacterManager::BindCharacter("EnemySoldier").pickUps.front(), "Random");
}

TEST_F(SpawnerTest, SceneSpawnersWaitForTheMissionsInput) {
    // The mission is running: its input is on. A spawner placed now takes that state, and the
    // mission's input switches it off and on again.
    GameObject* placed = GameObject::Create("Placed");
    placed->transform()->SetPosition(Position() + Vec3(5.0f, 0.0f, 0.0f));
    auto* spawner = placed->AddComponent<Spawner>();
    // The name must be set before the first frame, when the spawner looks up its entry and joins
    // the manager's list.
    spawner->spawner = "Drops";
    Frames(1);
    ASSERT_EQ(spawners().spawners.back().get(), placed);
    EXPECT_TRUE(spawner->spawnerActive);
    missions().MissionInput(false);
    EXPECT_FALSE(spawner->spawnerActive);
    const float timer = spawner->spawnerData.intervalTimer;
    // Three seconds is longer than the two-second interval, so a timer that kept running would
    // have produced a pick-up.
    Seconds(3.0f);
    EXPECT_EQ(Made(), 0);
    EXPECT_FLOAT_EQ(spawner->spawnerData.intervalTimer, timer);
    missions().MissionInput(true);
    // The timer resumes from at most 2.0 s, so 2.1 s is enough for exactly one spawn.
    Seconds(2.1f);
    EXPECT_EQ(Made(), 1);
    // Inactive input: a new scene spawner waits, except the boss's escort.
    missions().MissionInput(false);
    Add("BigBoss", "[#type: PickUp, #subType: CashSmall]");
    struct Case {
        const char* entry;
        bool active;
        bool registered;
    };
    // An unknown entry on a scene spawner is logged and leaves it inactive and out of the list,
    // while the same name passed to AddSpawner raises a data error.
    for (const Case c :
         {Case{"Drops", false, true}, Case{"BigBoss", true, true}, Case{"NoSuchEntry", false, false}}) {
        GameObject* o = GameObject::Create(c.entry);
        auto* s = o->AddComponent<Spawner>();
        s->spawner = c.entry;
        Log::StartCapture();
        Frames(1);
        const auto lines = Log::StopCapture();
        EXPECT_EQ(s->spawnerActive, c.active) << c.entry;
        EXPECT_EQ(spawners().spawners.back().get() == o, c.registered) << c.entry;
        EXPECT_EQ(!lines.empty() && lines.front().message.starts_with("[Spawner]"), !c.registered) << c.entry;
    }
    // A mission's end empties the list; the spawners stay.
    missions().ResetManagers();
    EXPECT_TRUE(spawners().spawners.empty());
    EXPECT_EQ(spawners().spawnerCounter, 0);
    EXPECT_NE(GameObject::Find("Placed"), nullptr);
}

TEST_F(SpawnerTest, AnUnknownEntryIsADataError) {
    EXPECT_NE(DataErrorOf([&] { spawners().AddSpawner("NoSuchEntry", Vec3(0.0f)); }).find("NoSuchEntry"),
              std::string::npos);
}

TEST_F(SpawnerTest, ADestroyedCarrierReportsTheStockItHeld) {
    struct Case {
        bool score;
        int reports;
    };
    // The flag decides whether the remaining stock counts. With it, four unspawned soldiers add 4
    // to the progress and 4 * 100 = 400 to the score; without it both stay unchanged.
    for (const Case c : {Case{false, 0}, Case{true, 4}}) {
        missions().targetProgress.clear();
        const int scoreBefore = missions().missionData->score;
        GameObject* truck = GameObject::Create("Truck");
        truck->transform()->SetPosition(Vec3(0.0f, 0.0f, 300.0f));  // far from the hero: no spawns
        GameObject* holder = GameObject::Create("Spawners", truck);
        auto* spawner = GameObject::Create("Spawner", holder)->AddComponent<Spawner>();
        spawner->spawner = "Squad";
        Frames(1);
        ASSERT_EQ(spawner->spawnerData.amount, 4);
        // The holder is passed, not the spawner itself: the call works on the spawners below the
        // given object.
        spawners().DestroySpawners(holder, c.score);
        EXPECT_EQ(missions().targetProgress["EnemySoldier"], c.reports) << c.score;
        EXPECT_EQ(missions().missionData->score, scoreBefore + c.reports * 100) << c.score;
        // Once gone, a second destruction reports nothing more.
        spawners().DestroySpawners(holder, c.score);
        EXPECT_EQ(missions().targetProgress["EnemySoldier"], c.reports);
        // The children are checked after a frame, once their destruction has gone through.
        Frames(1);
        EXPECT_EQ(holder->transform()->childCount(), 0);
        EXPECT_TRUE(spawners().spawners.empty() || spawners().spawners.back().get() != spawner->gameObject());
        World::DestroyImmediate(truck);
    }
}

TEST_F(SpawnerTest, PlacementFollowsTheRotationMode) {
    GameObject* spawner = GameObject::Create("Placer");
    spawner->transform()->SetPosition(Vec3(10.0f, 0.0f, 20.0f));
    spawner->transform()->SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f));  // forward is +x, right is -z
    SpawnerData data;
    data.rotation = SpawnerManager::ROTATION::GameObject;
    // In this mode the pair is not a ring. The first value limits the sideways shift to 2 either
    // way, and the second bounds the whole steps ahead, from 0 to 4 with 5 left out. The spawner's
    // quarter turn makes ahead show up on x and sideways on z.
    data.minMaxOffset = Vec2(2.0f, 5.0f);
    std::set<int> ahead;
    // There are enough draws for all five steps ahead to turn up, as the set comparison demands.
    for (int i = 0; i < 400; ++i) {
        const Vec3 d = SpawnerManager::GetPosition(spawner, Vec3(0.0f), data) - Vec3(10.0f, 0.0f, 20.0f);
        EXPECT_LE(std::abs(d.z), 2.0f + 1e-4f);
        EXPECT_NEAR(d.x, std::round(d.x), 1e-4f);
        ahead.insert(int(std::lround(d.x)));
    }
    EXPECT_EQ(ahead, (std::set<int>{0, 1, 2, 3, 4}));
    // The other modes stand at the offset, which lies between the radii.
    for (int i = 0; i < 100; ++i) {
        const Vec3 offset = SpawnerManager::GetOffset(Vec2(1.0f, 3.0f));
        EXPECT_EQ(offset.y, 0.0f);
        EXPECT_LE(glm::length(offset), 3.0f + 1e-4f);
    }
    data.rotation = SpawnerManager::ROTATION::Offset;
    // The offset is added along the world's axes and the spawner's turn is ignored: 10 + 1 and 20
    // + 2.
    EXPECT_EQ(SpawnerManager::GetPosition(spawner, Vec3(1.0f, 0.0f, 2.0f), data), Vec3(11.0f, 0.0f, 22.0f));
    // Turning: towards and away from the spawner along the offset; a zero offset keeps identity.
    const Vec3 east(3.0f, 0.0f, 0.0f);
    struct Case {
        SpawnerManager::ROTATION mode;
        Vec3 offset;
        Vec3 forward;
    };
    using R = SpawnerManager::ROTATION;
    // The offset points east, the way the turned spawner faces, so the GameObject and Offset rows
    // expect the same forward. A zero offset has no direction to turn to, hence the unturned
    // result.
    for (const Case& c :
         {Case{R::None, east, Math::Forward}, Case{R::GameObject, east, Vec3(1, 0, 0)},
          Case{R::Offset, east, Vec3(1, 0, 0)}, Case{R::InverseOffset, east, Vec3(-1, 0, 0)},
          Case{R::Offset, Vec3(0.0f), Math::Forward}, Case{R::InverseOffset, Vec3(0.0f), Math::Forward}}) {
        const Vec3 f = SpawnerManager::GetRotation(c.mode, spawner, c.offset) * Math::Forward;
        EXPECT_NEAR(glm::distance(f, c.forward), 0.0f, 1e-4f) << int(c.mode);
    }
    // A thing already placed keeps its own place and turn, as one of its parent's group.
    GameObject* group = GameObject::Create("Units");
    // The group becomes the spawn's gameObject, while place and turn come from the spawner. The
    // zero offset keeps it from being shifted off its spot.
    const SpawnData existing = SpawnerManager::GetExistingSpawnData(group, spawner);
    EXPECT_EQ(existing.gameObject.get(), group);
    EXPECT_EQ(existing.position, Vec3(10.0f, 0.0f, 20.0f));
    EXPECT_EQ(existing.offset, Vec3(0.0f));
    EXPECT_NEAR(glm::distance(existing.rotation * Math::Forward, Vec3(1, 0, 0)), 0.0f, 1e-4f);
}

TEST_F(SpawnerTest, TheScoreOfASpawnIsItsKinds) {
    struct Case {
        SPAWNER_TYPES type;
        const char* subType;
        int score;
    };
    for (const Case& c :
         {Case{SPAWNER_TYPES::Enemy, "EnemySoldier", 100}, Case{SPAWNER_TYPES::Enemy, "EnemyArmored", 200},
          Case{SPAWNER_TYPES::PickUp, "CashSmall", 0}}) {
        // Type and subtype are the only fields set, and they are enough for the score. The 100 for
        // an EnemySoldier is the figure the destroyed carrier's test multiplies by its stock.
        SpawnerData data;
        data.type = c.type;
        data.subType = c.subType;
        EXPECT_EQ(SpawnerManager::GetScore(data), c.score) << c.subType;
    }
}

}  // namespace
}  // namespace kx::test
