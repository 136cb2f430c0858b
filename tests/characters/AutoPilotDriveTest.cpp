// The autopilot with vehicles on a small headless world: the mission's vehicles as targets, a tank
// taken (parked or built) with one "Use", the tank driver's way to a point and its gunnery through
// the player's mouse axes, and getting out of a burning tank.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "characters/AutoPilotGroundSeats.h"
#include "characters/AutoPilotTargets.h"
#include "characters/CharacterAutoInput.h"
#include "characters/Korvex.h"
#include "core/InputSetup.h"
#include "platform/Collider.h"
#include "platform/Input.h"
#include "presentation/CameraManager.h"
#include "tests/missions/MissionFixture.h"
#include "vehicles/Tank.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleManager.h"

namespace kx {
namespace {

float Heading(const Vec3& d) {
    return std::atan2(d.x, d.z) * Math::Rad2Deg;
}

class AutoPilotDriveTest : public test::MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        Scripts::runState()->autoplay = true;
        Input::Reset();
        InputSetup::Start({});
        World::SetFrameTime(1.0f / 60.0f);
        BuildScene(1);
        GameObject* ground = GameObject::Create("Ground");
        ground->transform()->SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<BoxCollider>()->SetSize({600.0f, 1.0f, 600.0f});
        CameraManager& cameras = *Scripts::cameras();
        cameras.Initialize();
        cameras.AddCamera();
        Start(1);
        cameras.UpdateSettings("Korvex");
        hero = Scripts::korvex();
        ASSERT_NE(hero, nullptr);
        autopilot = dynamic_cast<CharacterAutoInput*>(hero->controller.get());
        ASSERT_NE(autopilot, nullptr);
        // Facing +z from the origin, with nothing to fight until a case asks for it.
        hero->transform()->SetPositionAndRotation(Vec3(0.0f), Math::Identity);
        Want("Nothing");
        World::RunFrame();
    }
    void TearDown() override {
        Input::Reset();
        Time::Reset();
        MissionFixture::TearDown();
    }
    void Want(const std::string& kind, int count = 1) {
        missions().missionData->target = kind;
        missions().missionData->targetAmount = count;
    }
    static VehicleManager& Registry() { return *Scripts::vehicleManager(); }
    // A vehicle of the built-in kind, switched on, facing `heading` degrees.
    static Vehicle* Make(const std::string& kind, const Vec3& at, VEHICLE_CONTROLLER seat,
                         float heading = 0.0f) {
        SpawnData spawn;
        spawn.position = at;
        spawn.rotation = Math::Euler(Vec3(0.0f, heading, 0.0f));
        Vehicle* v = Registry().AddVehicle(kind, seat, spawn, false);
        EXPECT_NE(v, nullptr) << kind;
        if (v) v->SetVehicleActive(true);
        return v;
    }
    // An enemy's vehicle whose computer driver sits still (switched off): a target that does
    // not fight back, and lasts.
    static Vehicle* Dummy(const std::string& kind, const Vec3& at) {
        Vehicle* v = Make(kind, at, VEHICLE_CONTROLLER::AI);
        if (!v) return nullptr;
        v->SetVehicleActive(false);
        v->vehicleData.health = 1.0e6f;
        return v;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) World::RunFrame();
    }
    // Frames until the hero sits in a vehicle (at most n); the frames it took, or -1.
    int UntilAboard(int n) {
        for (int i = 1; i <= n; ++i) {
            World::RunFrame();
            if (hero->vehicleData.isInVehicle) return i;
        }
        return -1;
    }

    Korvex* hero = nullptr;
    CharacterAutoInput* autopilot = nullptr;
};

TEST_F(AutoPilotDriveTest, VehiclesOfTheMissionsKindAreTargetsSaveTheOneHeDrives) {
    Vehicle* truck = Dummy("ArmyTruck", Vec3(30.0f, 0.0f, 0.0f));
    Vehicle* sedan = Dummy("TrafficSedan", Vec3(-30.0f, 0.0f, 0.0f));
    Vehicle* driven = Make("Tank", Vec3(0.0f, 0.0f, 30.0f), VEHICLE_CONTROLLER::Empty);
    // The hero's own, free to take: no target either.
    Vehicle* parked = Make("Van", Vec3(0.0f, 0.0f, -30.0f), VEHICLE_CONTROLLER::Empty);
    ASSERT_TRUE(truck && sedan && driven && parked);
    driven->vehicleInUseData.inUse = true;
    struct Case {
        const char* target;
        std::vector<const Vehicle*> found;
    };
    const Case cases[] = {
        {"Unit", {truck}},  // the tank and the van are units too: his own
        {"Traffic", {sedan}},
        {"TrafficSedan", {sedan}},
        {"Crate", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        AutoPilotTargets targets;
        targets.Refresh(c.target);
        std::vector<const Vehicle*> found;
        for (const AutoTarget& t : targets.targets()) {
            EXPECT_TRUE(t.vehicle);
            found.push_back(t.object->GetComponent<Vehicle>());
        }
        EXPECT_EQ(found, c.found);
    }
    // Aimed at the middle of the body, not at its root on the ground.
    AutoPilotTargets targets;
    targets.Refresh("Unit");
    ASSERT_EQ(targets.targets().size(), 1u);
    const Vec3 aim = targets.targets()[0].AimPoint(Vec3(0.0f, 1.6f, 0.0f));
    EXPECT_GT(aim.y, 0.5f);
    EXPECT_NEAR(aim.x, 30.0f, 1.0f);
    // A wreck is no target.
    truck->Kill();
    EXPECT_FALSE(targets.targets()[0].alive());
}

TEST_F(AutoPilotDriveTest, AgainstArmourATankIsTakenWithOneUse) {
    struct Case {
        const char* name;
        bool parked;  // a free tank stands 12 m off
        int builds;
    };
    const Case cases[] = {
        {"a parked tank is walked to", true, 0},
        {"none: one is built where the aim ray lands", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Vehicle* enemy = Dummy("Tank", Vec3(0.0f, 0.0f, 150.0f));
        ASSERT_NE(enemy, nullptr);
        Vehicle* parked =
            c.parked ? Make("Tank", Vec3(12.0f, 0.0f, 0.0f), VEHICLE_CONTROLLER::Empty, 90.0f) : nullptr;
        Want("Tank");
        const int frames = UntilAboard(900);
        ASSERT_GT(frames, 0) << "never got in";
        EXPECT_EQ(autopilot->usePresses, 1);
        EXPECT_EQ(autopilot->builds, c.builds);
        const GameObject* ride = autopilot->ride.get();
        ASSERT_NE(ride, nullptr);
        EXPECT_NE(ride, enemy->gameObject());  // an enemy's seat is not taken
        if (parked) {
            EXPECT_EQ(ride, parked->gameObject());
        }
        const Vehicle* v = ride->GetComponent<Vehicle>();
        EXPECT_EQ(v->vehicleInUseData.driver.get(), hero->gameObject());
        EXPECT_EQ(v->controller->type, "User");
        // The seat's own controls play it: five seconds on it has come nearer the enemy.
        const float before = Math::Distance(ride->transform()->position(), enemy->transform()->position());
        Frames(300);
        EXPECT_TRUE(hero->vehicleData.isInVehicle);
        EXPECT_TRUE(autopilot->driving);
        EXPECT_LT(Math::Distance(ride->transform()->position(), enemy->transform()->position()),
                  before - 10.0f);
        EXPECT_EQ(autopilot->usePresses, 1);
    }
}

TEST_F(AutoPilotDriveTest, TheTankDriverReachesAPointRoundAWall) {
    struct Case {
        const char* name;
        bool wall;
        float minSideways;  // how far off the straight line it went, at the least
    };
    const Case cases[] = {
        {"open ground: straight there", false, 0.0f},
        {"a wall across: round its end", true, 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.wall) {
            GameObject* wall = GameObject::Create("Wall");
            wall->transform()->SetPosition({0.0f, 2.0f, 25.0f});
            wall->AddComponent<BoxCollider>()->SetSize({24.0f, 4.0f, 1.0f});
        }
        Vehicle* tank = Make("Tank", Vec3(0.0f, 0.0f, 5.0f), VEHICLE_CONTROLLER::User);
        ASSERT_NE(tank, nullptr);
        TankAutoPilotSeat seat;
        const Vec3 goal(0.0f, 0.0f, 50.0f);
        float sideways = 0.0f;
        bool there = false;
        int frame = 0;
        for (; frame < 60 * 40 && !there; ++frame) {
            AutoPilotSeatInput in;
            there = seat.DriveTo(*tank, goal, 4.0f, 1.0f / 60.0f, in);
            in.Apply();
            World::RunFrame();
            sideways = std::max(sideways, std::abs(tank->transform()->position().x));
        }
        EXPECT_TRUE(there) << "at " << tank->transform()->position().x << ", "
                           << tank->transform()->position().z;
        EXPECT_LE(Math::Length(Vec3(goal.x, 0.0f, goal.z) -
                               Vec3(tank->transform()->position().x, 0.0f, tank->transform()->position().z)),
                  4.5f);
        EXPECT_GE(sideways, c.minSideways);
        EXPECT_GT(seat.routesPlanned, 0);
        // Nothing is left held once there.
        AutoPilotSeatInput rest;
        EXPECT_TRUE(seat.DriveTo(*tank, goal, 4.0f, 1.0f / 60.0f, rest));
        EXPECT_EQ(rest.vertical, 0.0f);
        EXPECT_EQ(rest.horizontal, 0.0f);
    }
}

TEST_F(AutoPilotDriveTest, ATankThatCannotMoveIsGivenUp) {
    // Walled in tight on every side: backing out and turning do nothing.
    Vehicle* tank = Make("Tank", Vec3(0.0f, 0.0f, 0.0f), VEHICLE_CONTROLLER::User);
    ASSERT_NE(tank, nullptr);
    for (const Vec3& at :
         {Vec3(0.0f, 2.0f, 4.6f), Vec3(0.0f, 2.0f, -4.6f), Vec3(2.6f, 2.0f, 0.0f), Vec3(-2.6f, 2.0f, 0.0f)}) {
        GameObject* wall = GameObject::Create("Pen");
        wall->transform()->SetPosition(at);
        wall->AddComponent<BoxCollider>()->SetSize(std::abs(at.x) > 0.0f ? Vec3(1.0f, 4.0f, 10.0f)
                                                                         : Vec3(6.0f, 4.0f, 1.0f));
    }
    TankAutoPilotSeat seat;
    int keptFor = 0;
    for (; keptFor < 60 * 30 && seat.KeepSeat(*tank); ++keptFor) {
        AutoPilotSeatInput in;
        seat.DriveTo(*tank, Vec3(0.0f, 0.0f, 60.0f), 4.0f, 1.0f / 60.0f, in);
        in.Apply();
        World::RunFrame();
    }
    EXPECT_GT(seat.reversals, 0);  // it tried backing out first
    EXPECT_GE(keptFor, int(60 * GroundAutoPilotSeat::kWedgedSeconds));
    EXPECT_LT(keptFor, 60 * 20) << "never given up";
    EXPECT_FALSE(tank->vehicleData.destroyed);  // a sound tank, only stuck
}

TEST_F(AutoPilotDriveTest, TheTurretTurnsOntoATargetAndTheCannonFires) {
    // The hull faces +z; the truck stands 25 m to its right, the turret points ahead.
    auto* tank = dynamic_cast<Tank*>(Make("Tank", Vec3(0.0f), VEHICLE_CONTROLLER::User));
    ASSERT_NE(tank, nullptr);
    GameObject* turret = tank->tankData.turret.get();
    ASSERT_NE(turret, nullptr);
    Scripts::cameras()->UpdateSettings("Tank", turret->transform());
    Vehicle* truck = Dummy("ArmyTruck", Vec3(25.0f, 0.0f, 0.0f));
    ASSERT_NE(truck, nullptr);
    const float health = truck->vehicleData.health;
    AutoPilotTargets targets;
    targets.Refresh("ArmyTruck");
    ASSERT_EQ(targets.targets().size(), 1u);
    const AutoTarget& target = targets.targets()[0];
    TankAutoPilotSeat seat;
    const float hullHeading = tank->transform()->eulerAngles().y;
    int aimedAt = -1;
    for (int frame = 0; frame < 60 * 8 && truck->vehicleData.health >= health; ++frame) {
        AutoPilotSeatInput in;
        seat.Drive({.vehicle = tank, .target = &target, .targets = &targets, .dt = 1.0f / 60.0f}, in);
        in.Apply();
        World::RunFrame();
        const Vec3 to = truck->transform()->position() - turret->transform()->position();
        if (aimedAt < 0 &&
            std::abs(Math::DeltaAngle(Heading(turret->transform()->forward()), Heading(to))) < 3.0f)
            aimedAt = frame;
    }
    // Turned within a second by the mouse axis alone: the hull stood (in range and in sight).
    EXPECT_GE(aimedAt, 0);
    EXPECT_LT(aimedAt, 60);
    EXPECT_NEAR(Math::DeltaAngle(hullHeading, tank->transform()->eulerAngles().y), 0.0f, 2.0f);
    EXPECT_GE(seat.firePresses, 1);
    EXPECT_LT(truck->vehicleData.health, health) << "the shell never hit";
    // A wall drops between them and lifts again every half second for seven seconds: the trigger
    // is let go and taken again, but the cannon's reload (5 s) still sets the pace.
    GameObject* wall = GameObject::Create("Screen");
    wall->transform()->SetPosition({12.0f, 2.0f, 0.0f});
    wall->AddComponent<BoxCollider>()->SetSize({1.0f, 6.0f, 8.0f});
    const int pressed = seat.firePresses;
    for (int frame = 0; frame < 60 * 7; ++frame) {
        wall->SetActive((frame / 30) % 2 == 0);
        AutoPilotSeatInput in;
        seat.Drive({.vehicle = tank, .target = &target, .targets = &targets, .dt = 1.0f / 60.0f}, in);
        in.Apply();
        World::RunFrame();
    }
    EXPECT_GE(seat.firePresses, pressed + 1);
    EXPECT_LE(seat.firePresses, pressed + 2);
}

TEST_F(AutoPilotDriveTest, GetsOutOfASmokingTankAndLeavesIt) {
    struct Case {
        const char* name;
        bool wreck;      // blown up under him (the wreck throws him out), else worn down to smoke
        int usePresses;  // in all, the one that got him in counted
    };
    const Case cases[] = {
        {"smoking: he gets out with Use", false, 2},
        {"wrecked: thrown out", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Dummy("Tank", Vec3(0.0f, 0.0f, 150.0f));
        Vehicle* parked = Make("Tank", Vec3(12.0f, 0.0f, 0.0f), VEHICLE_CONTROLLER::Empty, 90.0f);
        ASSERT_NE(parked, nullptr);
        // More than one: his own wreck counts as a tank, and must not end the mission here.
        Want("Tank", 3);
        ASSERT_GT(UntilAboard(900), 0);
        Frames(30);
        ASSERT_TRUE(hero->vehicleData.isInVehicle);
        // The sticks are held: turning and driving on towards the enemy.
        ASSERT_TRUE(Input::GetAxis("Vertical") != 0.0f || Input::GetAxis("Horizontal") != 0.0f);
        if (c.wreck) {
            parked->Kill();
        } else {
            ProjectileData shot;
            shot.damage =
                (parked->vehicleData.health - Vehicle::kSmokeHealth + 1.0f) / Vehicle::kDrivenDamageShare;
            parked->Damage(shot, HitData{});
            ASSERT_FALSE(parked->vehicleData.destroyed);
        }
        int frame = 0;
        for (; frame < 90 && hero->vehicleData.isInVehicle; ++frame) World::RunFrame();
        EXPECT_FALSE(hero->vehicleData.isInVehicle) << "still in after " << frame << " frames";
        // On foot again: none of the seat's inputs is left held.
        Frames(2);
        EXPECT_EQ(autopilot->usePresses, c.usePresses);
        EXPECT_EQ(autopilot->exits, 1);
        EXPECT_FALSE(autopilot->driving);
        for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"})
            EXPECT_EQ(Input::GetAxis(axis), 0.0f) << axis;
        for (const char* button : {"Fire1", "Use"}) EXPECT_FALSE(Input::GetButton(button)) << button;
        if (c.wreck) continue;
        // The smoking tank is not taken again (another one may be built).
        Frames(600);
        EXPECT_FALSE(parked->vehicleInUseData.inUse);
        EXPECT_NE(autopilot->ride.get(), parked->gameObject());
    }
}

}  // namespace
}  // namespace kx
