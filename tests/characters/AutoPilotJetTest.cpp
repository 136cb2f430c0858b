// The autopilot flying the jet on a flat headless ground: the keys it presses to bring the nose
// round, the climb off the runway, and a hovering helicopter off to one side shot down in passes.
#include <gtest/gtest.h>

#include <algorithm>

#include "characters/AutoPilotJet.h"
#include "characters/AutoPilotTargets.h"
#include "platform/Input.h"
#include "presentation/CameraManager.h"
#include "tests/vehicles/HeavyFixture.h"
#include "vehicles/Aircraft.h"

namespace kx::test {
namespace {

// Shot down: the frame that wrecks it takes its Helicopter component away.
bool Down(const Ref<Helicopter>& aCraft) {
    return !aCraft || aCraft->vehicleData.destroyed;
}

class AutoPilotJetSteer : public HeavyFixture {};

TEST_F(AutoPilotJetSteer, RollsUntilTheWayLiesAboveTheNoseThenPulls) {
    Transform& jet = *GameObject::Create("Jet")->transform();
    struct Case {
        const char* name;
        float roll;  // degrees the jet is rolled right
        Vec3 way;    // in the world; the jet faces +z
        float horizontal, vertical;
    };
    const Case cases[] = {
        // S pulls the nose up, W pushes it down; D rolls right, A left.
        {"level, ahead", 0.0f, {0.0f, 0.0f, 1.0f}, 0.0f, 0.0f},
        {"level, up ahead", 0.0f, {0.0f, 0.3f, 1.0f}, 0.0f, -1.0f},
        {"level, a little down", 0.0f, {0.0f, -0.05f, 1.0f}, 0.0f, 1.0f},
        {"level, far right: rolls first", 0.0f, {1.0f, 0.0f, 0.3f}, 1.0f, 0.0f},
        {"level, far left: rolls first", 0.0f, {-1.0f, 0.0f, 0.3f}, -1.0f, 0.0f},
        {"level, right and up: rolls first", 0.0f, {0.83f, 0.5f, 0.25f}, 1.0f, 0.0f},
        {"rolled onto it: pulls", 90.0f, {1.0f, 0.0f, 0.3f}, 0.0f, -1.0f},
        {"a little right: banks first", 0.0f, {0.1f, 0.0f, 1.0f}, 1.0f, 0.0f},
        {"a little right, banked: pulls", 30.0f, {0.1f, 0.0f, 1.0f}, 0.0f, -1.0f},
        {"rolled, on the nose: wings level", 30.0f, {0.0f, 0.0f, 1.0f}, -1.0f, 0.0f},
        {"upside down, below the nose: pushes", 180.0f, {0.0f, 0.4f, 1.0f}, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rolled right: the right wing down, a turn of -roll about the nose.
        jet.SetRotation(Math::AngleAxis(-c.roll, Math::Forward));
        AutoPilotSeatInput in;
        PlaneAutoPilotSeat::Steer(jet, Math::SafeNormalize(c.way), in);
        EXPECT_EQ(in.horizontal, c.horizontal);
        EXPECT_EQ(in.vertical, c.vertical);
    }
}

class AutoPilotJetTest : public HeavyFixture {
protected:
    void SetUp() override {
        HeavyFixture::SetUp();
        Input::Reset();
        // Room for the jet's passes.
        GameObject* field = GameObject::Create("Airfield");
        field->transform()->SetPosition({0.0f, -0.5f, 0.0f});
        field->AddComponent<BoxCollider>()->SetSize({3000.0f, 1.0f, 3000.0f});
        Scripts::cameras()->AddCamera();  // the view the missiles lock through
        hero = Hero({0.0f, 0.0f, -20.0f});
        ASSERT_NE(hero, nullptr);
        jet = Make<F22>("F22", {0.0f, 0.0f, 0.0f});
        ASSERT_NE(jet, nullptr);
        Frames(5);  // parked on its wheels
        jet->EnterVehicle(VEHICLE_CONTROLLER::User, hero->gameObject());
    }
    void TearDown() override {
        Input::Reset();
        HeavyFixture::TearDown();
    }
    void Play(const AutoTarget* target) {
        AutoPilotSeatInput in;
        seat.Drive({.vehicle = jet, .target = target, .targets = nullptr, .dt = kFrame}, in);
        in.Apply();
        World::RunFrame();
    }

    Korvex* hero = nullptr;
    F22* jet = nullptr;
    PlaneAutoPilotSeat seat;
};

TEST_F(AutoPilotJetTest, ClimbsOffTheRunwayWingsLevelBeforeItTurns) {
    // The target far off to the right: it still climbs straight out first.
    auto* enemy = Make<Helicopter>("Helicopter", {600.0f, 60.0f, 300.0f});
    ASSERT_NE(enemy, nullptr);
    enemy->TakeControls();
    const Ref<Helicopter> foe = enemy;
    const AutoTarget target{.object = enemy->gameObject(), .kind = "Helicopter"};
    float worstBank = 0.0f;
    int frames = 0;
    for (; frames < 60 * 10 && seat.phase == PlaneAutoPilotSeat::Phase::TakeOff; ++frames) {
        // Before the frame: the one that ends the climb may start the turn.
        worstBank = std::max(worstBank, std::fabs(jet->transform()->right().y));
        Play(&target);
    }
    EXPECT_EQ(seat.phase, PlaneAutoPilotSeat::Phase::Attack);
    EXPECT_GE(jet->transform()->position().y, PlaneAutoPilotSeat::kFloor);
    EXPECT_LT(worstBank, 0.02f) << "it rolled on the way up";
    EXPECT_LT(std::fabs(jet->transform()->position().x), 1.0f) << "it turned on the way up";
    EXPECT_FALSE(jet->vehicleData.destroyed);
}

TEST_F(AutoPilotJetTest, ShootsDownAHelicopterOffToOneSideAboveTheFloor) {
    auto* enemy = Make<Helicopter>("Helicopter", {300.0f, 60.0f, 700.0f});
    ASSERT_NE(enemy, nullptr);
    enemy->TakeControls();
    const Ref<Helicopter> foe = enemy;
    const AutoTarget target{.object = enemy->gameObject(), .kind = "Helicopter"};
    float lowest = 1e9f;
    for (int frames = 0; frames < 60 * 60 && !Down(foe); ++frames) {
        Play(&target);
        if (seat.phase != PlaneAutoPilotSeat::Phase::TakeOff)
            lowest = std::min(lowest, jet->transform()->position().y);
    }
    EXPECT_TRUE(Down(foe)) << "health left " << (foe ? foe->vehicleData.health : 0.0f);
    EXPECT_GT(seat.shots, 0);
    EXPECT_GT(lowest, PlaneAutoPilotSeat::kFloor - 5.0f);
    EXPECT_FALSE(jet->vehicleData.destroyed);
}

TEST_F(AutoPilotJetTest, DivesAtAGroundTargetNoLowerThanItsFloor) {
    auto* tank = Make("Tank", {0.0f, 0.5f, 500.0f});
    ASSERT_NE(tank, nullptr);
    tank->vehicleData.health = 1.0e6f;  // it stays to be dived at again
    const AutoTarget target{.object = tank->gameObject(), .kind = "Tank"};
    float lowest = 1e9f;
    for (int frames = 0; frames < 60 * 40; ++frames) {
        Play(&target);
        if (seat.phase != PlaneAutoPilotSeat::Phase::TakeOff)
            lowest = std::min(lowest, jet->transform()->position().y);
    }
    EXPECT_GE(seat.passes, 2);
    EXPECT_GT(lowest, PlaneAutoPilotSeat::kFloor - 10.0f);
    EXPECT_FALSE(jet->vehicleData.destroyed);
}

}  // namespace
}  // namespace kx::test
