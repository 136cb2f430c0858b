// Cars on a flat ground: the ray-wheel springs, throttle, brakes, drift and skid marks, parking,
// the traffic's driver, and the hero getting in and out.
#include <gtest/gtest.h>

#include <cmath>

#include "characters/Korvex.h"
#include "core/GameLayers.h"
#include "platform/Input.h"
#include "platform/input/InputTimeline.h"
#include "platform/render/Camera.h"
#include "platform/render/Lines.h"
#include "tests/vehicles/VehicleFixture.h"
#include "vehicles/Car.h"
#include "vehicles/CarAIController.h"
#include "vehicles/CarSound.h"
#include "vehicles/CarUserController.h"
#include "vehicles/Skidmarks.h"

namespace kx::test {
namespace {

constexpr float kGravity = 9.81f;

class CarTest : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        ground = Box("Ground", Vec3(0.0f, -0.5f, 0.0f), GameLayers::Default, Vec3(800.0f, 1.0f, 800.0f));
    }
    // A car of aKind put down at aPosition, facing +z, awake and driven by whatever the test writes
    // into its (empty) seat.
    Car* Driven(const std::string& aKind, const Vec3& aPosition = Vec3(0.0f, 0.3f, 0.0f)) {
        SpawnData spawn;
        spawn.position = aPosition;
        auto* car = dynamic_cast<Car*>(vehicles().AddVehicle(aKind, VEHICLE_CONTROLLER::Empty, spawn));
        EXPECT_NE(car, nullptr);
        car->SetVehicleActive(true);
        car->vehicleInUseData.inUse = true;
        car->Unfreeze();
        return car;
    }
    static void Seconds(float s) { Frames(int(std::lround(s * 60.0f))); }
    GameObject* ground = nullptr;
};

TEST_F(CarTest, ItRestsOnItsSpringsWhereItsWeightBalancesThem) {
    struct Case {
        const char* kind;
        float radius, hover, strength;
        int wheels;
    };
    // Each wheel carries 1/n of the weight: strength x (hover - d) = g / n.
    const Case cases[] = {{"TrafficSedan", 0.35f, 0.08f, 80.0f, 4}, {"TrafficBus", 0.5f, 0.12f, 60.0f, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Car* car = Driven(c.kind, Vec3(0.0f, 0.3f, 0.0f));
        ASSERT_EQ(int(car->wheelList.size()), c.wheels);
        EXPECT_NEAR(car->wheelRadiusList[0], c.radius, 1e-4f);
        Seconds(4.0f);
        const float d = c.radius + c.hover - kGravity / (float(c.wheels) * c.strength);
        for (float offset : car->wheelOffsetList) EXPECT_NEAR(offset, d, 0.004f);
        // The wheel centres sit d above the ground, the root that much below them.
        EXPECT_NEAR(car->transform()->position().y, d - c.radius, 0.005f);
        EXPECT_LT(glm::length(car->rigidBody->velocity()), 0.02f);
        World::DestroyImmediate(car->gameObject());
        Frames(1);
    }
}

TEST_F(CarTest, FullThrottleClosesOnTopSpeedExponentially) {
    Car* car = Driven("TrafficSedan");
    Seconds(1.0f);
    car->controller->verAxis = 1.0f;
    // The pull is (maxSpeed - v) x gain: v(t) = 30 (1 - exp(-0.35 t)).
    Seconds(5.0f);
    EXPECT_NEAR(car->ForwardSpeed(), 30.0f * (1.0f - std::exp(-0.35f * 5.0f)), 0.6f);
    Seconds(25.0f);
    EXPECT_GT(car->ForwardSpeed(), 0.98f * 30.0f);
    EXPECT_LE(car->ForwardSpeed(), 30.0f);
    EXPECT_NEAR(car->transform()->position().x, 0.0f, 0.05f) << "straight on";
}

TEST_F(CarTest, BrakingFrom20StopsInTheDistanceOfItsBrakeAndRollingDrag) {
    Car* car = Driven("TrafficSedan");
    Seconds(1.0f);
    car->rigidBody->SetVelocity(Vec3(0.0f, 0.0f, 20.0f));
    car->controller->verAxis = -1.0f;
    const float z0 = car->transform()->position().z;
    // a = 0.7 (15 + v) + 0.15 v: from 20 m/s it needs (20 - (10.5/0.85) ln(27.5/10.5)) / 0.85.
    const float expected = (20.0f - 10.5f / 0.85f * std::log(27.5f / 10.5f)) / 0.85f;
    int frames = 0;
    while (car->ForwardSpeed() > 0.0f && frames < 600) {
        World::RunFrame();
        ++frames;
    }
    EXPECT_NEAR(car->transform()->position().z - z0, expected, 0.05f * expected);
    // Held on, it reverses towards half top speed backwards.
    // Held on, it reverses until the brake's pull towards -15 m/s meets the rolling drag:
    // 0.7 (15 + v) = -0.15 v.
    Seconds(20.0f);
    EXPECT_NEAR(car->ForwardSpeed(), -10.5f / 0.85f, 0.1f);
}

TEST_F(CarTest, DriftingDropsTheGripAndLaysSkidMarksUntilReleased) {
    Car* car = Driven("TrafficSedan");
    car->CreateSkidMarks();
    Seconds(1.0f);
    car->rigidBody->SetVelocity(Vec3(0.0f, 0.0f, 15.0f));
    car->controller->verAxis = 0.5f;
    car->controller->drift = true;
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(car->vehicleAdjGrip, car->carData.driftGrip + Car::kGripRecovery);
    ASSERT_EQ(car->pSkidMarkScript.size(), car->wheelList.size());
    for (size_t i = 0; i < car->wheelList.size(); ++i) {
        Skidmarks* marks = car->pSkidMarkScript[i].get();
        ASSERT_NE(marks, nullptr);
        EXPECT_GE(marks->numMarks, 25) << "a mark each frame";
        EXPECT_NE(car->pSkidMarkLastIndex[i], -1);
        // A strip: each mark joins the one before it, on the ground under its wheel.
        const markSection& last = marks->Section(marks->numMarks - 1);
        EXPECT_EQ(last.lastIndex, marks->numMarks - 2);
        EXPECT_NEAR(last.pos.y, Skidmarks{}.groundOffset, 0.02f);
        EXPECT_NEAR(glm::length(last.posl - last.posr), marks->markWidth, 1e-4f);
    }
    car->controller->drift = false;
    Frames(1);
    for (int index : car->pSkidMarkLastIndex) EXPECT_EQ(index, -1) << "the next drift starts a new strip";
    // The grip climbs back by 0.1 a step: 4.0 from 0.6 in 34 steps.
    Seconds(0.75f);
    EXPECT_FLOAT_EQ(car->vehicleAdjGrip, car->carData.grip);
    EXPECT_FALSE(car->vehicleSlip);
}

TEST_F(CarTest, TheSkidMarkRingKeepsTheNewest) {
    GameObject* o = GameObject::Create("Marks");
    auto* marks = o->AddComponent<Skidmarks>();
    marks->maxMarks = 8;
    int last = -1;
    for (int i = 0; i < 11; ++i) last = marks->AddSkidMark(Vec3(0.0f, 0.0f, float(i)), Math::Up, 0.5f, last);
    EXPECT_EQ(last, 10);
    EXPECT_EQ(marks->Section(10).pos.z, 10.0f);
    EXPECT_EQ(marks->Section(2).pos.z, 10.0f) << "slot 2 was overwritten by mark 10";
    EXPECT_EQ(marks->AddSkidMark(Vec3(0.0f), Math::Up, -0.1f, last), -1);
    EXPECT_EQ(marks->numMarks, 11);
    o->AddComponent<DynamicMesh>();
    marks->Rebuild();
    // Marks 3 to 10 are in the ring; a quad needs its predecessor after the oldest (3): 5 to 10.
    EXPECT_EQ(o->GetComponent<DynamicMesh>()->mesh.vertices.size(), 6u * 4u);
}

TEST_F(CarTest, AnEmptyCarParksOnlyWhenItHasStoppedOnItsWheels) {
    struct Case {
        const char* what;
        Vec3 velocity;
        float height;
        bool parked;
    };
    const Case cases[] = {
        {"stopped", Vec3(0.0f), 0.05f, true},
        {"rolling backwards", Vec3(0.0f, 0.0f, -3.0f), 0.05f, false},
        {"in the air", Vec3(0.0f), 6.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Car* car = Driven("TrafficSedan", Vec3(0.0f, c.height, 0.0f));
        Frames(3);  // on its wheels, or falling
        car->vehicleInUseData.inUse = false;
        car->rigidBody->SetVelocity(c.velocity);
        Frames(2);
        EXPECT_EQ(car->frozen, c.parked);
        World::DestroyImmediate(car->gameObject());
        Frames(1);
    }
}

TEST_F(CarTest, SteeringFadesBelowAQuarterOfTopSpeedAndStopsAtACrawl) {
    Car* car = Driven("TrafficSedan");
    car->carData.maxSpeed = 30.0f;
    car->carData.turnGain = 1.6f;
    // Top speed 30: full turn gain 1.6 from 6.75 m/s on; linear below; nothing under 0.05.
    struct Case {
        float forward, factor;
    };
    for (const Case c : {Case{20.0f, 1.6f}, Case{-20.0f, 1.6f}, Case{6.75f, 1.6f}, Case{3.375f, 0.8f},
                         Case{0.2f, 0.0f}, Case{0.0f, 0.0f}})
        EXPECT_NEAR(car->SteerFactor(c.forward), c.factor, 1e-5f) << c.forward;
}

TEST_F(CarTest, ItDrivesToAPoint) {
    Car* car = Driven("TrafficSedan");
    Seconds(0.5f);
    const Vec3 goal(40.0f, 0.0f, 60.0f);
    int frames = 0;
    for (; frames < 60 * 20; ++frames) {
        const Vec3 local = car->transform()->InverseTransformPoint(goal);
        if (glm::length(Vec2(local.x, local.z)) < 3.0f) break;
        const float angle = glm::degrees(std::atan2(local.x, local.z));
        car->controller->horAxis = std::clamp(angle / 30.0f, -1.0f, 1.0f);
        car->controller->verAxis = std::clamp((12.0f - car->ForwardSpeed()) * 0.5f, -1.0f, 1.0f);
        World::RunFrame();
    }
    EXPECT_LT(frames, 60 * 20) << "never got there: " << car->transform()->position().x << ", "
                               << car->transform()->position().z;
}

TEST_F(CarTest, TheWreckOfATrafficCarCountsOnceAndItsHullStaysForItsLifeTime) {
    Running();
    Car* car = Driven("TrafficTaxi");
    Seconds(0.5f);
    Ref<GameObject> hull = car->vehicle;
    Ref<GameObject> wheel = car->wheelList[0];
    ProjectileData shot = Shot(1000.0f);
    car->Damage(shot, HitData{});
    car->Damage(shot, HitData{});
    Frames(1);
    EXPECT_EQ(missions().targetProgress["TrafficTaxi"], 1);
    ASSERT_TRUE(hull);
    EXPECT_TRUE(hull->GetComponent<Rigidbody>());
    EXPECT_NE(wheel->transform()->parent(), hull->transform()) << "the wheels fly off";
    Seconds(7.0f);
    EXPECT_FALSE(wheel);
    EXPECT_TRUE(hull) << "lifeTime 30";
}

// ---- the traffic's driver ----

TEST_F(CarTest, TheTrafficDriverFleesAnApproachingHeroAndCalmsDownWhenHeIsGone) {
    GameObject* block = GameObject::Create("Traffic");
    SpawnData spawn{.gameObject = block,
                    .position = Vec3(0.0f, 0.3f, -30.0f),
                    .offset = Vec3(0.0f),
                    .rotation = Math::Euler(Vec3(0.0f, 90.0f, 0.0f))};
    auto* car = dynamic_cast<Car*>(vehicles().AddVehicle("TrafficSedan", VEHICLE_CONTROLLER::AI, spawn));
    ASSERT_NE(car, nullptr);
    auto* ai = dynamic_cast<CarAIController*>(car->controller.get());
    ASSERT_NE(ai, nullptr);
    EXPECT_FALSE(car->frozen) << "the driver wakes it";
    EXPECT_FLOAT_EQ(ai->ringHalf, 30.0f);
    EXPECT_EQ(ai->direction, 1.0f) << "facing +x on the ring's south side: counter-clockwise";
    using S = CarAIController::State;
    const float dt = 1.0f / 60.0f;
    // The hero closes in from 60 m to 10 m at 5 m/s wherever the car goes, stays 2 s, then falls
    // back to 100 m at 10 m/s. The seat is switched off (the vehicle is not active), so only these
    // steps drive.
    std::vector<S> seen;
    auto note = [&] {
        if (seen.empty() || seen.back() != ai->state) seen.push_back(ai->state);
    };
    float d = 60.0f;
    auto frame = [&] {
        World::RunFrame();
        ai->Step(dt, true, car->transform()->position() + Vec3(d, 0.0f, 0.0f));
        note();
    };
    for (; d > 10.0f; d -= 5.0f * dt) frame();
    EXPECT_EQ(ai->state, S::FLEE);
    for (int f = 0; f < 60 * 2; ++f) frame();
    // Calm 3 s after he is past 45 m: at 10 m/s that is 6.5 s after he turned.
    int calm = 0;
    for (; d < 100.0f; d += 10.0f * dt, ++calm) {
        frame();
        if (ai->state == S::CRUISE) break;
    }
    EXPECT_NEAR(calm * dt, 3.5f + 3.0f, 0.1f);
    EXPECT_EQ(seen, (std::vector<S>{S::CRUISE, S::FLEE, S::CRUISE}));
    // A hit alone scares it too.
    car->vehicleData.health -= 1.0f;
    ai->Step(dt, false, Vec3(0.0f));
    EXPECT_EQ(ai->state, S::FLEE);
}

TEST_F(CarTest, TheTrafficDriverBacksOutWhenStuckAndGoesOnAsBefore) {
    SpawnData spawn{.gameObject = nullptr,
                    .position = Vec3(0.0f, 0.3f, 0.0f),
                    .offset = Vec3(0.0f),
                    .rotation = Math::Identity};
    auto* car = dynamic_cast<Car*>(vehicles().AddVehicle("TrafficSedan", VEHICLE_CONTROLLER::AI, spawn));
    auto* ai = dynamic_cast<CarAIController*>(car->controller.get());
    ASSERT_NE(ai, nullptr);
    // A wall 3 m ahead.
    Box("Wall", Vec3(0.0f, 1.0f, 4.5f), GameLayers::Default, Vec3(10.0f, 2.0f, 1.0f));
    car->SetVehicleActive(true);
    using S = CarAIController::State;
    std::vector<S> seen;
    float reversed = 0.0f;
    for (int f = 0; f < 300; ++f) {
        World::RunFrame();
        if (seen.empty() || seen.back() != ai->state) seen.push_back(ai->state);
        if (ai->state == S::REVERSE) reversed = std::min(reversed, car->ForwardSpeed());
    }
    // The crash hurts it (a scare), it pushes on for 1.5 s, backs out, and flees on as before.
    EXPECT_EQ(seen, (std::vector<S>{S::CRUISE, S::FLEE, S::REVERSE, S::FLEE}));
    EXPECT_LT(reversed, -3.0f);
}

TEST_F(CarTest, TrafficCruisesRoundItsBlockInItsLane) {
    GameObject* block = GameObject::Create("Traffic");
    SpawnData spawn{.gameObject = block,
                    .position = Vec3(0.0f, 0.3f, -30.0f),
                    .offset = Vec3(0.0f),
                    .rotation = Math::Euler(Vec3(0.0f, 90.0f, 0.0f))};
    auto* car = dynamic_cast<Car*>(vehicles().AddVehicle("TrafficSedan", VEHICLE_CONTROLLER::AI, spawn));
    auto* ai = dynamic_cast<CarAIController*>(car->controller.get());
    car->SetVehicleActive(true);
    float worst = 0.0f, travelled = 0.0f;
    Vec3 last = car->transform()->position();
    for (int f = 0; f < 60 * 40; ++f) {
        World::RunFrame();
        const Vec3 p = car->transform()->position();
        travelled += glm::length(p - last);
        last = p;
        // Off the square's edge (away from its corners, which it rounds).
        const float edge = std::max(std::abs(p.x), std::abs(p.z));
        if (std::min(std::abs(p.x), std::abs(p.z)) < 22.0f) worst = std::max(worst, std::abs(edge - 30.0f));
    }
    EXPECT_EQ(ai->state, CarAIController::State::CRUISE);
    EXPECT_GT(travelled, 240.0f) << "once round the 240 m block";
    EXPECT_LT(worst, 2.5f);
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

TEST_F(CarTest, TheEngineShiftsUpThroughFiveGearsOnTheThrottleAndDownAsItSlows) {
    GameObject* o = GameObject::Create("Engine");
    auto* engine = o->AddComponent<CarSound>();
    struct Case {
        float speedPerc, throttle;
        float gear;
    };
    // Up a gear past gear/5 of top speed on the throttle; down below (gear - 1) x 20 %.
    const Case cases[] = {{0.1f, 1.0f, 1.0f},  {0.25f, 1.0f, 2.0f}, {0.45f, 1.0f, 3.0f}, {0.65f, 1.0f, 4.0f},
                          {0.85f, 1.0f, 5.0f}, {1.0f, 1.0f, 5.0f},  {0.7f, 0.0f, 4.0f},  {0.7f, 0.0f, 4.0f},
                          {0.5f, 0.0f, 3.0f},  {0.3f, 0.0f, 2.0f},  {0.1f, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        engine->Step(c.speedPerc, c.speedPerc * 30.0f, c.throttle);
        EXPECT_EQ(engine->currentGear, c.gear) << c.speedPerc << " " << c.throttle;
    }
    // In fifth at 85 %: rpm = 0.85 / (5 / 5) x 1.2 (the gear ratio read before the shift).
    engine->currentGear = 5.0f;
    engine->Step(0.85f, 25.5f, 1.0f);
    EXPECT_NEAR(engine->rpm, 1.02f, 1e-5f);
}

}  // namespace
}  // namespace kx::test
