// The tanks, aircraft and turrets as vehicles: their seats, their driving and flight on a flat
// ground, their guns' limits, and their wreck.
#include <gtest/gtest.h>

#include "combat/ProjectileManager.h"
#include "core/GameData.h"
#include "platform/Input.h"
#include "tests/vehicles/HeavyFixture.h"
#include "vehicles/AimMath.h"
#include "vehicles/Aircraft.h"
#include "vehicles/AircraftUserControllers.h"
#include "vehicles/HeavyParts.h"
#include "vehicles/Tank.h"
#include "vehicles/TankUserController.h"
#include "vehicles/Turret.h"
#include "vehicles/TurretControllers.h"
#include "vehicles/VehicleBounds.h"
#include "vehicles/VehicleDamageEffect.h"

namespace kx::test {
namespace {

// Puts real vehicles into a simulated world and checks what they do over a run of frames. Each
// test spawns through Make, then acts on the vehicle by seating the hero, writing axes straight
// into its controller, moving the camera or sending touches, and finally reads back position,
// speed, angles or flags. Entering and leaving swap the controller object, so a test that needs
// the user controller fetches it after EnterVehicle. Tests that seat the hero call Hero first,
// because that also starts the mission. Most expectations are bounds, since the physics settles
// towards a value instead of landing on it.
class HeavyKindsTest : public HeavyFixture {};

// Each name does three jobs in the test below: the key to spawn by, the start of the user
// controller's class name ("Tank" gives "TankUserController") and the key of the mission's target
// count. A new kind has to agree in all three places.
const char* const kKinds[] = {"Tank",   "MammothTank", "Helicopter", "Hind",
                              "Apache", "F22",         "Turret",     "MissileTurret"};

// The vehicles stand in a row 30 m apart, from x = -120 to x = 90, so that one kind's wreck does
// not disturb the next. The hero is reused for each of them, which works only because leaving a
// vehicle makes him active again.
TEST_F(HeavyKindsTest, EveryKindSeatsTheHeroAndWearsDownToOneReport) {
    Korvex* hero = Hero({0.0f, 0.0f, -30.0f});
    ASSERT_NE(hero, nullptr);
    float x = -120.0f;
    for (const char* kind : kKinds) {
        SCOPED_TRACE(kind);
        Vehicle* v = Make(kind, {x, 0.0f, 40.0f});
        x += 30.0f;
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->controller->className(), "EmptyVehicleController");
        v->EnterVehicle(VEHICLE_CONTROLLER::User, hero->gameObject());
        // The class name is compared, not just the type, so a kind that falls back to another
        // kind's user controller fails here.
        EXPECT_EQ(v->controller->className(), std::string(kind) + "UserController");
        EXPECT_FALSE(hero->gameObject()->activeSelf());
        Frames(2);
        v->ExitVehicle();
        EXPECT_EQ(v->controller->type, "Empty");
        EXPECT_TRUE(hero->gameObject()->activeSelf());
        Frames(1);

        // Health is set by hand to bring the damage stages within reach. The first two shots add
        // up to 6 of the 11 points, so smoke and fire can be seen one after the other before the
        // big shot wrecks the vehicle.
        v->vehicleData.health = 11.0f;
        ProjectileData two = Shot(2.0f), four = Shot(4.0f), big = Shot(1000.0f);
        v->Damage(two, HitData{});
        ASSERT_NE(v->vehicleData.vehicleDamageEffect.get(), nullptr);
        EXPECT_TRUE(v->vehicleData.vehicleDamageEffect->smoke);
        v->Damage(four, HitData{});
        // Smoke is expected straight after the hit, but fire is looked for only once a frame has
        // run.
        Frames(1);
        EXPECT_TRUE(v->vehicleData.vehicleDamageEffect->onFire);
        v->Damage(big, HitData{});
        // The second big shot hits a vehicle that is already destroyed. It must not report again:
        // the count for this kind has to be 1, not 2.
        v->Damage(big, HitData{});
        EXPECT_TRUE(v->vehicleData.destroyed);
        EXPECT_EQ(missions().targetProgress[kind], 1);
    }
}

TEST_F(HeavyKindsTest, TankRestsOnItsSuspensionDrivesAndTurnsOnTheSpot) {
    auto* tank = Make<Tank>("Tank", {0.0f, 0.5f, 0.0f});
    ASSERT_NE(tank, nullptr);
    Frames(120);
    // Six springs of strength x mass each hold the hull up: they give 9.81 / (6 strength) m of the
    // ray below the wheels' rest height (their radius above the root).
    const TankCarData& car = tank->tankCarData;
    // Mass cancels out, as both the springs' force and the weight are proportional to it. With the
    // built-in numbers the wheels' rest height is 0.35 m and the springs give 9.81 / 150 = 0.065
    // m, so the root should settle at about 0.285 m.
    const float rest = car.hoverOffset - tank->wheelRadiusList[0] - 9.81f / (6.0f * car.strength);
    EXPECT_NEAR(tank->transform()->position().y, rest, 0.02f);
    EXPECT_NEAR(rest, 0.35f - 9.81f / 150.0f, 1e-4f) << "the built-in tank's numbers";
    EXPECT_EQ(tank->wheelList.size(), 6u);
    EXPECT_NEAR(tank->wheelRadiusList[0], 0.45f, 1e-4f);

    // Nobody is seated, so this is the empty controller, and the axes written into it stay as the
    // test left them. The pointer holds for the whole test because nobody enters or leaves.
    VehicleInputController* seat = tank->controller.get();
    seat->horAxis = 1.0f;  // steering at standstill: on the spot
    const float yaw0 = tank->transform()->eulerAngles().y;
    Frames(60);
    // DeltaAngle gives the signed shortest turn, so the check still works if the yaw passes from
    // 360 back to 0.
    EXPECT_GT(Math::DeltaAngle(yaw0, tank->transform()->eulerAngles().y), 10.0f);
    EXPECT_LT(Math::Length(Vec3(tank->transform()->position().x, 0.0f, tank->transform()->position().z)),
              0.3f);

    // Let the turn die out before the start point is taken, or leftover spin would bend the
    // straight run measured next.
    seat->horAxis = 0.0f;
    Frames(60);
    const Vec3 start = tank->transform()->position();
    const float trackBefore = tank->trackLeft->uvOffset.y;
    seat->verAxis = 1.0f;
    Frames(180);
    const Vec3 moved = tank->transform()->position() - start;
    EXPECT_GT(Math::Length(Vec3(moved.x, 0.0f, moved.z)), 10.0f);
    EXPECT_LT(tank->trackLeft->uvOffset.y, trackBefore) << "tracks scroll as it drives";
    const float cruising = tank->tankCarData.currentSpeed;
    EXPECT_GT(cruising, 5.0f);
    EXPECT_LT(cruising, 12.5f) << "never past maxSpeed";
    seat->verAxis = 0.0f;
    Frames(120);
    EXPECT_LT(tank->tankCarData.currentSpeed, cruising * 0.5f) << "drag with the throttle at rest";
}

TEST_F(HeavyKindsTest, TankWithoutMassNeitherDrivesNorHoldsItselfUp) {
    // The entry has speeds, gains and grip but no mass. It has to be in place before Make, since
    // the tank is built from these settings.
    Entry("CarSettings", "Tank",
          "[#maxSpeed: 12.0, #accelerationGain: 0.3, #turnGain: 60.0, #grip: 3.0, #hoverOffset: 0.3]");
    auto* tank = Make<Tank>("Tank", {0.0f, 0.5f, 0.0f});
    ASSERT_NE(tank, nullptr);
    tank->controller->verAxis = 1.0f;
    Frames(120);
    // It sits on its hull's collider (0.1 m above the root) instead of the springs.
    EXPECT_LT(tank->transform()->position().y, 0.0f);
    // The throttle was held for the whole 120 frames, so anything beyond a small slide would mean
    // a drive force is acting without mass.
    EXPECT_LT(std::abs(tank->transform()->position().z), 0.5f);
}

// The timer counts time spent on the roof. Once past 2 s it goes back to zero and the tank is
// stopped, but nothing turns it upright again.
TEST_F(HeavyKindsTest, TankOnItsRoofIsStoppedAfterTwoSecondsAndStaysThere) {
    auto* tank = Make<Tank>("Tank", {0.0f, 3.0f, 0.0f});
    ASSERT_NE(tank, nullptr);
    tank->transform()->SetRotation(Math::Euler(0.0f, 0.0f, 180.0f));
    // Start from rest: the upside-down timer does not advance while the tank flies forward fast.
    tank->rigidBody->SetVelocity(Vec3(0.0f));
    Frames(60);
    EXPECT_GT(tank->upsideDownTimer, 0.0f);
    Frames(90);
    EXPECT_LT(Math::Dot(tank->transform()->up(), Math::Up), 0.0f);
    // After 150 frames on its roof a timer that only counted up would be past the limit. A value
    // below 2 shows that it restarted.
    EXPECT_LT(tank->upsideDownTimer, 2.0f);
}

TEST_F(HeavyKindsTest, TankLoopsFallQuietWhenTheDriverLeaves) {
    Korvex* hero = Hero({0.0f, 0.0f, -20.0f});
    auto* tank = Make<Tank>("Tank", {0.0f, 0.5f, 0.0f});
    ASSERT_NE(tank, nullptr);
    tank->EnterVehicle(VEHICLE_CONTROLLER::User, hero->gameObject());
    // Both loops are switched on by hand and no frame runs before the exit, so the silence checked
    // below can only come from ExitVehicle itself.
    HeavyParts::SetLoop(tank->tankData.drivingSound.get(), true);
    HeavyParts::SetLoop(tank->tankData.aimingSound.get(), true);
    ASSERT_TRUE(HeavyParts::LoopOn(tank->tankData.drivingSound.get()));
    tank->ExitVehicle();
    EXPECT_FALSE(HeavyParts::LoopOn(tank->tankData.drivingSound.get()));
    EXPECT_FALSE(HeavyParts::LoopOn(tank->tankData.aimingSound.get()));
}

TEST_F(HeavyKindsTest, TankBarrelStopsAtTwentyDegreesUpAndIgnoresItsOwnHull) {
    auto* tank = Make<Tank>("Tank", {0.0f, 0.5f, 0.0f});
    ASSERT_NE(tank, nullptr);
    Frames(30);
    GameObject* barrel = tank->tankData.barrel.get();
    // Looking almost straight up: the barrel would point 80 degrees up.
    Camera({0.0f, 4.0f, -6.0f}, {0.0f, 60.0f, 4.0f});
    AimTankBarrel(*tank, true);
    // Up is a negative pitch and the angles read 0 to 360, so 20 degrees up shows as 360 - 20 =
    // 340.
    EXPECT_NEAR(barrel->transform()->localEulerAngles().x, 340.0f, 0.01f);
    // A little up is kept as it is.
    Camera({0.0f, 4.0f, -6.0f}, {0.0f, 8.0f, 40.0f});
    AimTankBarrel(*tank, true);
    const float x = barrel->transform()->localEulerAngles().x;
    // This also fails for a barrel that is level or dips, because those angles read as 0 or a
    // small positive number.
    EXPECT_GT(x, 340.0f);
    // Looking down at its own hull: the point 1000 m along the view instead.
    Camera({0.0f, 12.0f, -3.0f}, {0.0f, 0.0f, 1.0f});
    const Vec3 aim = AimTankBarrel(*tank, true);
    // The view falls 12 m for every 4 m forward, so 1000 m along it lies about 949 m below the
    // camera, near y = -937. A point on the hull would be close to y = 0.
    EXPECT_LT(aim.y, -500.0f);
}

TEST_F(HeavyKindsTest, MachineGunForgetsItsAimWhenTheRayMisses) {
    Korvex* hero = Hero({0.0f, 0.0f, -20.0f});
    auto* turret = Make<Turret>("Turret", {0.0f, 0.0f, 0.0f});
    ASSERT_NE(turret, nullptr);
    // The wall reaches from y = -3 to y = 7. The level view at 2.5 m meets it, while the second
    // view climbs at about 80 degrees and passes far above it.
    Box("Wall", {0.0f, 2.0f, 30.0f}, 13, {20.0f, 10.0f, 1.0f});
    turret->EnterVehicle(VEHICLE_CONTROLLER::User, hero->gameObject());
    Frames(2);
    auto* seat = dynamic_cast<TurretUserController*>(turret->controller.get());
    ASSERT_NE(seat, nullptr);
    Camera({0.0f, 2.5f, -4.0f}, {0.0f, 2.5f, 30.0f});
    // The hit is refreshed by the controller's frame, so one frame has to run after each camera
    // move before hitData is read.
    Frames(1);
    EXPECT_TRUE(seat->hitData.result);
    EXPECT_EQ(seat->hitData.gameObject->name(), "Wall");
    Camera({0.0f, 2.5f, -4.0f}, {0.0f, 200.0f, 30.0f});
    Frames(1);
    EXPECT_FALSE(seat->hitData.result) << "a shot at the sky must not land on the wall";
    EXPECT_FALSE(seat->hitData.gameObject);
    turret->ExitVehicle();
    EXPECT_FALSE(seat->primaryFire) << "leaving clears the automatic fire";
}

// On a phone a finger dragged across the screen turns the machine gun's emplacement (and tilts it,
// never past 40 degrees) and the tank's turret; a finger on the move stick's quarter leaves the
// tank's turret alone.
TEST_F(HeavyKindsTest, OnAPhoneMovingFingersTurnTheMachineGunAndTheTankTurret) {
    Korvex* hero = Hero({0.0f, 0.0f, -20.0f});
    Scripts::gameData()->mobile = true;
    // The width fixes where aiming starts: a quarter of 1280 is 320 pixels. The drag from x = 100
    // ends at 220 and stays on the stick's side, and the one from 700 ends at 640, well inside the
    // aiming area.
    Input::Devices().SetScreenSize(1280, 720);
    // Sends one touch event per frame so that each step is seen as movement. Positions are counted
    // from the start point, and the finger lifts where it last was, so the release adds no
    // movement of its own.
    const auto drag = [](Vec2 from, Vec2 step, int frames) {
        Input::Devices().OnTouch(1, 0, TouchEvent::Down, from);
        World::RunFrame();
        for (int i = 1; i <= frames; ++i) {
            Input::Devices().OnTouch(1, 0, TouchEvent::Move, from + step * float(i));
            World::RunFrame();
        }
        Input::Devices().OnTouch(1, 0, TouchEvent::Up, from + step * float(frames));
        World::RunFrame();
    };
    auto* turret = Make<Turret>("Turret", {0.0f, 0.0f, 0.0f});
    ASSERT_NE(turret, nullptr);
    turret->EnterVehicle(VEHICLE_CONTROLLER::User, hero->gameObject());
    Frames(2);
    auto* gun = dynamic_cast<TurretUserController*>(turret->controller.get());
    ASSERT_NE(gun, nullptr);
    EXPECT_FALSE(gun->continuesX);
    // Right and up: it turns right, and its tilt stops at 40 degrees up. The emplacement follows
    // only while a finger moves: once lifted it stays where it got to.
    drag({800, 300}, {6, 12}, 40);
    EXPECT_GT(gun->rotationX, 100.0f) << "240 pixels at sensitivity 1 and the noise";
    // The finger climbs 40 x 12 = 480 pixels, far more than the limit allows, so the tilt must sit
    // exactly on the limit.
    EXPECT_FLOAT_EQ(gun->rotationY, AimMath::kTouchTiltLimit);
    const Vec3 e = turret->transform()->eulerAngles();
    EXPECT_GT(Math::DeltaAngle(0.0f, e.y), 45.0f) << "turned right";
    // The signs differ: rotationY grows upwards, while the transform's pitch is negative when
    // tilted up.
    EXPECT_LT(Math::DeltaAngle(0.0f, e.x), -20.0f) << "tilted up";
    EXPECT_GE(Math::DeltaAngle(0.0f, e.x), -AimMath::kTouchTiltLimit - 0.01f);
    Frames(30);
    EXPECT_LT(Math::Angle(turret->transform()->rotation(), Math::Euler(e)), 0.01f);
    turret->ExitVehicle();
    Frames(2);
    // The tank: a drag on the move stick's quarter leaves the turret; one on the right turns it.
    hero = Scripts::korvex();
    auto* tank = Make<Tank>("Tank", {20.0f, 0.5f, 0.0f});
    ASSERT_NE(tank, nullptr);
    tank->EnterVehicle(VEHICLE_CONTROLLER::User, hero->gameObject());
    Frames(2);
    auto* driver = dynamic_cast<TankUserController*>(tank->controller.get());
    ASSERT_NE(driver, nullptr);
    GameObject* top = tank->tankData.turret.get();
    ASSERT_NE(top, nullptr);
    const float heading = top->transform()->eulerAngles().y;
    drag({100, 200}, {6, 0}, 20);
    EXPECT_FLOAT_EQ(top->transform()->eulerAngles().y, heading) << "the left quarter is the move stick's";
    drag({700, 300}, {-3, 0}, 20);
    // The finger goes 20 x 3 = 60 pixels to the left. Only 40 degrees are asked for, because the
    // smoothed heading trails the finger.
    EXPECT_LT(driver->rotationX, heading - 40.0f) << "60 pixels left";
    EXPECT_LT(Math::DeltaAngle(heading, top->transform()->eulerAngles().y), -20.0f) << "turned left";
}

TEST_F(HeavyKindsTest, MissileTurretNeverLocksOntoAnotherMissileTurret) {
    Korvex* hero = Hero({0.0f, 0.0f, -20.0f});
    auto* own = Make<MissileTurret>("MissileTurret", {0.0f, 0.0f, 0.0f});
    Make<MissileTurret>("MissileTurret", {0.0f, 0.0f, 40.0f});
    Box("Crate", {20.0f, 1.0f, 40.0f}, 14, {2.0f, 2.0f, 2.0f});
    ASSERT_NE(own, nullptr);
    own->EnterVehicle(VEHICLE_CONTROLLER::User, hero->gameObject());
    Frames(2);
    auto* seat = dynamic_cast<MissileTurretUserController*>(own->controller.get());
    ASSERT_NE(seat, nullptr);
    Camera({0.0f, 3.0f, 3.0f}, {0.0f, 1.3f, 40.0f});
    EXPECT_EQ(seat->GetTarget(), nullptr);
    // The crate shows that locking works from this same spot, so the null result above comes from
    // what was aimed at. GetTarget looks through the camera when called, and no frame is needed in
    // between.
    Camera({0.0f, 3.0f, 3.0f}, {20.0f, 1.0f, 40.0f});
    ASSERT_NE(seat->GetTarget(), nullptr);
    EXPECT_EQ(seat->GetTarget()->name(), "Crate");
}

TEST_F(HeavyKindsTest, HelicopterClimbsTowardsItsSpeedAndFliesToAPoint) {
    auto* heli = Make<Helicopter>("Helicopter", {0.0f, 20.0f, 0.0f});
    ASSERT_NE(heli, nullptr);
    // Starts the flight without a pilot, so the empty controller's inputs can be set by hand.
    heli->TakeControls();
    VehicleInputController* seat = heli->controller.get();
    seat->up = true;
    Frames(240);
    // Pull 1.4 (50 - v) against damping 0.95 v: it settles at 29.8 m/s.
    EXPECT_NEAR(heli->rigidBody->velocity().y, 1.4f * 50.0f / 2.35f, 1.5f);
    seat->up = false;
    Frames(240);
    EXPECT_NEAR(heli->rigidBody->velocity().y, 0.0f, 0.5f) << "gravity is off: damping stops the climb";
    const Vec3 start = heli->transform()->position();
    seat->verAxis = 1.0f;
    Frames(180);
    EXPECT_GT(heli->transform()->position().z - start.z, 40.0f);
    // Flying forward it pitches nose down, towards 25 degrees at full speed.
    const float pitch = heli->helicopterData.body->transform()->localEulerAngles().x;
    // Forward pull and damping of 0.9 v balance near 70 / 2.3 = 30 m/s. At 25 degrees for 50 m/s
    // that is a pitch of about 15. A raised nose would read close to 360 and fail the upper bound.
    EXPECT_GT(pitch, 10.0f);
    EXPECT_LE(pitch, 25.01f);
}

TEST_F(HeavyKindsTest, JetMissilesLockOntoWhatTheViewCoversNotTheJet) {
    Korvex* hero = Hero({0.0f, 0.0f, -20.0f});
    auto* jet = Make<F22>("F22", {0.0f, 40.0f, 0.0f});
    ASSERT_NE(jet, nullptr);
    jet->EnterVehicle(VEHICLE_CONTROLLER::User, hero->gameObject());
    Frames(2);
    auto* seat = dynamic_cast<F22UserController*>(jet->controller.get());
    ASSERT_NE(seat, nullptr);
    // The view from behind the jet, through it, onto something ahead.
    Vec3 lo, hi;
    ASSERT_TRUE(VehicleBounds::Of(jet->vehicle.get(), lo, hi));
    // The line of sight goes through the middle of the jet's bounds, not its root, so the hull
    // really does stand between the camera and the box.
    const Vec3 middle = (lo + hi) * 0.5f;
    Box("Ahead", middle + Vec3(0.0f, 0.0f, 200.0f), 15, Vec3(8.0f));
    Camera(middle + Vec3(0.0f, 0.0f, -22.0f), middle + Vec3(0.0f, 0.0f, 200.0f));
    GameObject* locked = seat->GetMissileTarget();
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->name(), "Ahead");
}

TEST_F(HeavyKindsTest, JetLeftInFlightFallsWithDrag) {
    Korvex* hero = Hero({0.0f, 0.0f, -20.0f});
    auto* jet = Make<F22>("F22", {0.0f, 120.0f, 0.0f});
    ASSERT_NE(jet, nullptr);
    jet->EnterVehicle(VEHICLE_CONTROLLER::User, hero->gameObject());
    Frames(3);
    EXPECT_FALSE(jet->rigidBody->useGravity);
    EXPECT_TRUE(jet->rearThrust());
    jet->ExitVehicle();
    Frames(60);
    // In flight the jet has gravity off, so leaving must switch it back on, or the empty jet would
    // hang in the air.
    EXPECT_TRUE(jet->rigidBody->useGravity);
    EXPECT_FLOAT_EQ(jet->rigidBody->drag, 0.5f);
    EXPECT_FALSE(jet->rearThrust());
    EXPECT_LT(jet->rigidBody->velocity().y, -3.0f);
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

TEST_F(HeavyKindsTest, PutWithItsBaseInTheGroundItStandsUpInsteadOfBeingThrown) {
    struct Case {
        const char* kind;
        float depth;  // m the root starts below the ground's top
    };
    float x = 0.0f;
    for (const Case c :
         {Case{"Tank", 0.3f}, Case{"MammothTank", 0.3f}, Case{"Helicopter", 0.2f}, Case{"F22", 0.2f}}) {
        SCOPED_TRACE(c.kind);
        // The ground's box is 1 m thick and centred at y = -0.5, so its top is y = 0 and -depth
        // puts the root that far under it.
        Vehicle* v = Make(c.kind, {x, -c.depth, 0.0f});
        x += 40.0f;
        ASSERT_NE(v, nullptr);
        Frames(60);
        // A body pushed out of the ground too hard would still be moving or lying tilted after 60
        // frames. The height range leaves room for the tank's rest height of about 0.285 m, and an
        // up component of 0.99 allows a lean of about 8 degrees.
        EXPECT_LT(Math::Length(v->rigidBody->velocity()), 1.0f);
        EXPECT_GT(v->transform()->position().y, -0.05f);
        EXPECT_LT(v->transform()->position().y, 0.6f);
        EXPECT_GT(Math::Dot(v->transform()->up(), Math::Up), 0.99f);
    }
}

}  // namespace
}  // namespace kx::test
