// The autopilot flying a helicopter on a flat headless ground: its sticks against the flight
// model, the take-off and a point reached at height, a target turned onto and shot down, a wall
// ahead flown over, and the way down once worn out. It plays the seat's own inputs each frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "characters/AutoPilotFlight.h"
#include "characters/AutoPilotTargets.h"
#include "core/GameData.h"
#include "core/GameLayers.h"
#include "platform/Input.h"
#include "presentation/CameraManager.h"
#include "presentation/CameraScript.h"
#include "tests/vehicles/HeavyFixture.h"
#include "vehicles/Aircraft.h"

namespace kx::test {
namespace {

// Shot down: the frame that wrecks it takes its Helicopter component away.
bool Down(const Ref<Helicopter>& aCraft) {
    return !aCraft || aCraft->vehicleData.destroyed;
}

class AutoPilotFlightTest : public HeavyFixture {
protected:
    void SetUp() override {
        HeavyFixture::SetUp();
        Input::Reset();
        // The view the guns follow: the game's own camera, following the craft by its set.
        Scripts::cameras()->AddCamera();
        hero = Hero({0.0f, 0.0f, -8.0f});
        ASSERT_NE(hero, nullptr);
    }
    void TearDown() override {
        Input::Reset();
        HeavyFixture::TearDown();
    }

    // The hero in a helicopter of the kind at aPosition.
    Helicopter* Board(const Vec3& aPosition, const char* aKind = "Helicopter") {
        auto* heli = Make<Helicopter>(aKind, aPosition);
        if (!heli) return nullptr;
        heli->EnterVehicle(VEHICLE_CONTROLLER::User, hero->gameObject());
        World::RunFrame();
        return heli;
    }
    // One frame of the seat's driving (fly: its own steering instead of Drive).
    template <class F>
    void Play(F&& fly) {
        AutoPilotSeatInput in;
        fly(in);
        in.Apply();
        World::RunFrame();
    }
    static AutoPilotSeatFrame Frame(Vehicle* v, const AutoTarget* t) {
        return AutoPilotSeatFrame{.vehicle = v, .target = t, .targets = nullptr, .dt = kFrame};
    }

    Korvex* hero = nullptr;
    HelicopterAutoPilotSeat seat;
};

TEST(AutoPilotFlightStick, TheStickHoldsTheWantedSpeedInTheFlightModel) {
    const FlightModel::Rotorcraft r;
    // At the wanted speed the stick's pull cancels the damping; a speed beyond reach is full stick.
    struct Case {
        float wanted;
        float stick;  // NaN: only checked to hold the speed
    };
    const Case cases[] = {{0.0f, 0.0f},  {5.0f, NAN},   {20.0f, NAN},   {-12.0f, NAN},
                          {-29.0f, NAN}, {45.0f, 1.0f}, {-45.0f, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        const float s = HelicopterAutoPilotSeat::Stick(r, c.wanted, c.wanted, 2.5f);
        if (!std::isnan(c.stick)) {
            EXPECT_FLOAT_EQ(s, c.stick);
            continue;
        }
        EXPECT_EQ(s > 0.0f, c.wanted > 0.0f);
        const Vec3 f =
            FlightModel::HelicopterForce(r, Vec3(0.0f, 0.0f, c.wanted), 0.0f, s, false, false, 1.0f);
        EXPECT_NEAR(f.z, 0.0f, 1e-3f);
    }
    // Slower than wanted it pushes on, faster it holds back.
    EXPECT_GT(HelicopterAutoPilotSeat::Stick(r, 10.0f, 20.0f, 2.5f),
              HelicopterAutoPilotSeat::Stick(r, 20.0f, 20.0f, 2.5f));
    EXPECT_LT(HelicopterAutoPilotSeat::Stick(r, 25.0f, 20.0f, 2.5f),
              HelicopterAutoPilotSeat::Stick(r, 20.0f, 20.0f, 2.5f));
}

TEST_F(AutoPilotFlightTest, TakesOffFirstAndReachesAPointAtHeight) {
    Helicopter* heli = Board({0.0f, 0.0f, 0.0f});
    ASSERT_NE(heli, nullptr);
    const Vec3 goal(120.0f, 0.0f, 80.0f);
    const float height = 40.0f;
    float climbedBeforeLeaving = -1.0f;
    for (int i = 0; i < 60 * 20; ++i) {
        Play([&](AutoPilotSeatInput& in) { seat.FlyTo(*heli, goal, height, NAN, kFrame, in); });
        const Vec3 p = heli->transform()->position();
        if (climbedBeforeLeaving < 0.0f && Math::Length(Vec3(p.x, 0.0f, p.z)) > 2.0f)
            climbedBeforeLeaving = p.y;
    }
    const Vec3 p = heli->transform()->position();
    EXPECT_GE(climbedBeforeLeaving, HelicopterAutoPilotSeat::kLiftOff - 0.5f)
        << "it moved off while on the ground";
    EXPECT_NEAR(p.x, goal.x, 2.0f);
    EXPECT_NEAR(p.z, goal.z, 2.0f);
    EXPECT_NEAR(p.y, height, 1.5f);
    EXPECT_LT(Math::Length(heli->rigidBody->velocity()), 2.0f);
    EXPECT_FALSE(heli->vehicleData.destroyed);
}

TEST_F(AutoPilotFlightTest, EachRotorcraftTurnsOntoAndShootsDownATargetHelicopter) {
    struct Case {
        const char* kind;
        const char* seat;  // the driver the registry gives it
        bool rockets;
    };
    const Case cases[] = {{"Helicopter", "HelicopterAutoPilotSeat", false},
                          {"Hind", "HelicopterAutoPilotSeat", false},
                          {"Apache", "ApacheAutoPilotSeat", true}};
    float x = -200.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Vehicle* craft = Make(c.kind, {x, 0.0f, 0.0f});
        ASSERT_NE(craft, nullptr);
        craft->EnterVehicle(VEHICLE_CONTROLLER::User, hero->gameObject());
        World::RunFrame();
        const std::unique_ptr<AutoPilotSeat> made = AutoPilotSeat::Make(*craft);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(ClassRegistry::NameOf(*made), c.seat);
        auto* pilot = dynamic_cast<HelicopterAutoPilotSeat*>(made.get());
        ASSERT_NE(pilot, nullptr);
        // Off to the right and high: it must turn, climb and come round to it.
        auto* enemy = Make<Helicopter>("Helicopter", {x + 90.0f, 30.0f, 60.0f});
        ASSERT_NE(enemy, nullptr);
        enemy->TakeControls();  // hovering where it is
        const Ref<Helicopter> foe = enemy;
        const AutoTarget target{.object = enemy->gameObject(), .kind = "Helicopter"};
        float nearest = 1e9f, worstTurn = 0.0f;
        bool rockets = false;
        for (int frames = 0; frames < 60 * 40 && !Down(foe); ++frames) {
            bool firing = false;
            Play([&](AutoPilotSeatInput& in) {
                pilot->Drive(Frame(craft, &target), in);
                firing = in.fire1;
                rockets = rockets || in.fire2;
            });
            if (Down(foe)) break;
            const Vec3 to = foe->transform()->position() - craft->transform()->position();
            nearest = std::min(nearest, Math::Length(Vec3(to.x, 0.0f, to.z)));
            if (firing)
                worstTurn =
                    std::max(worstTurn, Math::Angle(craft->transform()->forward(), Vec3(to.x, 0.0f, to.z)));
        }
        EXPECT_TRUE(Down(foe)) << "health left " << (foe ? foe->vehicleData.health : 0.0f);
        EXPECT_GT(pilot->shots, 0);
        EXPECT_EQ(rockets, c.rockets);
        // Fired only while turned onto it, from outside its reach.
        EXPECT_LT(worstTurn, 20.0f);
        EXPECT_GT(nearest, 25.0f);
        EXPECT_FALSE(craft->vehicleData.destroyed);
        craft->ExitVehicle();
        x += 200.0f;
    }
}

TEST_F(AutoPilotFlightTest, ComesRoundATowerThatHidesTheTarget) {
    Helicopter* heli = Board({0.0f, 0.0f, 0.0f});
    ASSERT_NE(heli, nullptr);
    auto* enemy = Make<Helicopter>("Helicopter", {0.0f, 30.0f, 70.0f});
    ASSERT_NE(enemy, nullptr);
    enemy->TakeControls();
    const Ref<Helicopter> foe = enemy;
    // A tower between the craft and the target, taller than both.
    Box("Block", {0.0f, 22.5f, 50.0f}, GameLayers::Buildings, {16.0f, 45.0f, 16.0f});
    const AutoTarget target{.object = enemy->gameObject(), .kind = "Helicopter"};
    for (int frames = 0; frames < 60 * 40 && !Down(foe); ++frames)
        Play([&](AutoPilotSeatInput& in) { seat.Drive(Frame(heli, &target), in); });
    EXPECT_TRUE(Down(foe)) << "health left " << (foe ? foe->vehicleData.health : 0.0f);
    EXPECT_FALSE(heli->vehicleData.destroyed);
}

TEST_F(AutoPilotFlightTest, OnAPhoneItTurnsAndAimsWithTheTouchSticks) {
    // The touch sticks steer to an offset from where they were let go, not by steps.
    Scripts::gameData()->mobile = true;
    Helicopter* heli = Board({0.0f, 0.0f, 0.0f});
    ASSERT_NE(heli, nullptr);
    auto* enemy = Make<Helicopter>("Helicopter", {-100.0f, 30.0f, -40.0f});  // behind, to the left
    ASSERT_NE(enemy, nullptr);
    enemy->TakeControls();
    const Ref<Helicopter> foe = enemy;
    const AutoTarget target{.object = enemy->gameObject(), .kind = "Helicopter"};
    for (int frames = 0; frames < 60 * 40 && !Down(foe); ++frames)
        Play([&](AutoPilotSeatInput& in) {
            seat.Drive(Frame(heli, &target), in);
            EXPECT_LE(std::fabs(in.mouseX), 1.0f);
            EXPECT_LE(std::fabs(in.mouseY), 1.0f);
        });
    EXPECT_TRUE(Down(foe)) << "health left " << (foe ? foe->vehicleData.health : 0.0f);
}

TEST_F(AutoPilotFlightTest, TheViewPitchesOntoAnAngleWithTheMouseOrTheTouchStick) {
    Helicopter* heli = Board({0.0f, 30.0f, 0.0f});
    ASSERT_NE(heli, nullptr);
    heli->TakeControls();
    GameObject* camera = Scripts::cameras()->activeCamera.get();
    ASSERT_NE(camera, nullptr);
    const CameraScript* script = camera->GetComponent<CameraScript>();
    ASSERT_NE(script, nullptr);
    const auto elevation = [&] {
        const Vec3 f = camera->transform()->forward();
        return std::atan2(f.y, std::sqrt(f.x * f.x + f.z * f.z)) * Math::Rad2Deg;
    };
    struct Case {
        bool phone, inverted;
        float wanted;  // degrees above the horizon, within the view's reach
    };
    for (const Case c : {Case{false, false, -5.0f}, Case{false, true, -25.0f}, Case{true, false, -5.0f},
                         Case{true, false, -30.0f}, Case{false, false, -15.0f}}) {
        SCOPED_TRACE(std::string(c.phone ? "touch" : "mouse") + (c.inverted ? " inverted " : " ") +
                     std::to_string(c.wanted));
        Scripts::gameData()->mobile = c.phone;
        Scripts::gameData()->invertMouse = c.inverted;
        for (int i = 0; i < 120; ++i)
            Play([&](AutoPilotSeatInput& in) {
                in.mouseY = HelicopterAutoPilotSeat::ViewPitch(*script, c.wanted - elevation());
            });
        EXPECT_NEAR(elevation(), c.wanted, 0.5f);
    }
}

TEST_F(AutoPilotFlightTest, FliesOverAWallAheadInsteadOfIntoIt) {
    Helicopter* heli = Board({0.0f, 0.0f, 0.0f});
    ASSERT_NE(heli, nullptr);
    // A building's wall across the way, taller than the height asked for.
    const Vec3 wallCentre(0.0f, 20.0f, 60.0f), wallSize(80.0f, 40.0f, 4.0f);
    Box("Wall", wallCentre, GameLayers::Buildings, wallSize);
    const Vec3 goal(0.0f, 0.0f, 130.0f);
    const float health = heli->vehicleData.health;
    float closest = 1e9f;
    for (int i = 0; i < 60 * 25; ++i) {
        Play([&](AutoPilotSeatInput& in) { seat.FlyTo(*heli, goal, 10.0f, NAN, kFrame, in); });
        const Vec3 p = heli->transform()->position();
        // The distance from the craft's centre to the wall's box.
        const Vec3 d = glm::max(glm::abs(p - wallCentre) - wallSize * 0.5f, Vec3(0.0f));
        closest = std::min(closest, Math::Length(d));
    }
    EXPECT_GT(closest, 3.0f);
    EXPECT_FLOAT_EQ(heli->vehicleData.health, health) << "it touched the wall";
    EXPECT_GT(heli->transform()->position().z, 120.0f);
}

TEST_F(AutoPilotFlightTest, WornDownItLandsBeforeGettingOut) {
    Helicopter* heli = Board({0.0f, 0.0f, 0.0f});
    ASSERT_NE(heli, nullptr);
    for (int i = 0; i < 60 * 4; ++i)
        Play([&](AutoPilotSeatInput& in) { seat.FlyTo(*heli, Vec3(0.0f), 30.0f, NAN, kFrame, in); });
    ASSERT_GT(heli->transform()->position().y, 25.0f);
    EXPECT_TRUE(seat.KeepSeat(*heli));
    heli->vehicleData.health = HelicopterAutoPilotSeat::kLandHealth + 1.0f;
    EXPECT_TRUE(seat.KeepSeat(*heli));
    heli->vehicleData.health = HelicopterAutoPilotSeat::kLandHealth;
    EXPECT_TRUE(seat.KeepSeat(*heli)) << "getting out up there is a fall";
    int frames = 0;
    for (; frames < 60 * 15 && seat.KeepSeat(*heli); ++frames)
        Play([&](AutoPilotSeatInput& in) { seat.Drive(Frame(heli, nullptr), in); });
    EXPECT_EQ(seat.phase, HelicopterAutoPilotSeat::Phase::Land);
    EXPECT_FALSE(seat.KeepSeat(*heli));
    EXPECT_LT(heli->transform()->position().y, HelicopterAutoPilotSeat::kLanded + 0.5f);
    heli->vehicleData.destroyed = true;
    EXPECT_FALSE(seat.KeepSeat(*heli));
}

}  // namespace
}  // namespace kx::test
