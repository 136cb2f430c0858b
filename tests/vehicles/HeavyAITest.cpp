// The computer drivers of the tanks, turrets and aircraft: each one's states, in order, against a
// hero who moves, and what they fire.
#include <gtest/gtest.h>

#include "characters/Korvex.h"
#include "tests/vehicles/HeavyFixture.h"
#include "vehicles/F22AIController.h"
#include "vehicles/HelicopterAIController.h"
#include "vehicles/TankAIController.h"
#include "vehicles/TurretControllers.h"

namespace kx::test {
namespace {

// Puts computer-driven tanks, turrets and aircraft against a placed hero, runs the world a frame
// at a time, and compares the states each controller passes through with an expected list. Shots
// are checked as the difference between two readings of the fixture's projectile counter. Walk
// stores a velocity and States applies it, so Walk has to come before the States call it is meant
// for. Some tests run the frames themselves instead, to watch other fields or stop at a chosen
// state.
class HeavyAITest : public HeavyFixture {
protected:
    void SetUp() override {
        HeavyFixture::SetUp();
        Scripts::gameData()->godMode = true;  // the hero outlives the barrage
    }
    // The hero walks sideways at aSpeed m/s each frame while the world runs.
    void Walk(const Vec3& aVelocity) { walk_ = aVelocity; }
    // C names the controller class expected in the seat. The result holds changes of state, not
    // one entry per frame, so a rest of several seconds shows up once. The vehicle is read through
    // its plain pointer on each frame and must outlive the run.
    template <class C>
    std::vector<int> States(int aFrames, const Vehicle* v) {
        return Sequence(aFrames, [&] {
            // The hero is looked up afresh on each frame and the move is skipped if there is none.
            // A walk of 1 m/s shifts him 1/60 m per frame.
            if (Korvex* hero = Scripts::korvex())
                hero->transform()->SetPosition(hero->transform()->position() + walk_ / 60.0f);
            auto* c = dynamic_cast<C*>(v->controller.get());
            // A seat holding another kind of controller gives -1, which then shows in the sequence
            // instead of crashing the run.
            return c ? int(c->state) : -1;
        });
    }

private:
    // In metres per second; zero leaves the hero where he was put.
    Vec3 walk_{0.0f};
};

// Each controller has its own State enum, so expected lists are turned into plain ints to compare
// with what States returns.
template <class E>
std::vector<int> Of(std::initializer_list<E> states) {
    std::vector<int> out;
    for (E s : states) out.push_back(int(s));
    return out;
}

TEST_F(HeavyAITest, TankFiresFiveThenRocksForwardThenWaitsAndRocksBack) {
    using S = TankAIController::State;
    // Beside the tank's drive, walking along it.
    Hero({30.0f, 0.0f, 0.0f});
    Walk({0.0f, 0.0f, 1.0f});
    auto* tank = Make<Tank>("Tank", {0.0f, 0.5f, 0.0f}, VEHICLE_CONTROLLER::AI);
    ASSERT_NE(tank, nullptr);
    auto* ai = dynamic_cast<TankAIController*>(tank->controller.get());
    ASSERT_NE(ai, nullptr);
    const int fired0 = projectilesFired();
    // Five shots a rof apart, then 5 s of driving forward, then waiting for the target again.
    const float round = 5.0f * tank->tankData.rof + 5.0f + 6.0f;
    std::vector<int> seen = States<TankAIController>(int(60 * round), tank);
    // Five AIM and FIRE pairs, then COOLDOWN, IDLE and AIM: 13 entries. The fifth FIRE goes
    // straight to COOLDOWN, with no AIM between.
    const std::vector<int> firstRound = Of({S::AIM, S::FIRE, S::AIM, S::FIRE, S::AIM, S::FIRE, S::AIM,
                                            S::FIRE, S::AIM, S::FIRE, S::COOLDOWN, S::IDLE, S::AIM});
    // The next line copies the first 13 entries, so a shorter sequence must stop the test here or
    // the copy would read past its end.
    ASSERT_GE(seen.size(), firstRound.size());
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + firstRound.size()), firstRound);
    // At least five, because the time allowed has some slack and a shot of the second round may
    // fall inside it.
    EXPECT_GE(projectilesFired() - fired0, 5);
    EXPECT_EQ(ai->driveDirection, -1) << "the next drive goes backwards";
    EXPECT_GT(tank->transform()->position().z, 5.0f) << "the first drive went forwards";
}

TEST_F(HeavyAITest, TankHoldsFireAtATargetTooCloseOrTooFar) {
    struct Case {
        float distance;
        bool fires;
    };
    for (const Case c : {Case{6.0f, false}, Case{30.0f, true}, Case{90.0f, false}}) {
        SCOPED_TRACE(c.distance);
        // Each distance gets a fresh world, so the last case's tank and hero cannot affect it. The
        // order keeps the calls paired: this TearDown closes the framework's own SetUp, and the
        // framework's TearDown closes the last SetUp.
        TearDown();
        SetUp();
        Hero({0.0f, 0.0f, c.distance});
        auto* tank = Make<Tank>("Tank", {0.0f, 0.5f, 0.0f}, VEHICLE_CONTROLLER::AI);
        ASSERT_NE(tank, nullptr);
        const int fired0 = projectilesFired();
        Frames(int(60 * (tank->tankData.rof + 4.0f)));
        EXPECT_EQ(projectilesFired() > fired0, c.fires);
    }
}

TEST_F(HeavyAITest, GunTurretFiresThreePairsFromAlternatingMuzzlesThenRests) {
    using S = TurretAIController::State;
    Hero({0.0f, 0.0f, 25.0f});
    Walk({0.0f, 0.0f, 0.5f});
    auto* turret = Make<Turret>("Turret", {0.0f, 0.0f, 0.0f}, VEHICLE_CONTROLLER::AI);
    ASSERT_NE(turret, nullptr);
    auto* ai = dynamic_cast<TurretAIController*>(turret->controller.get());
    ASSERT_NE(ai, nullptr);
    const int fired0 = projectilesFired();
    std::vector<int> barrels;
    std::vector<int> seen;
    for (int i = 0; i < 60 * 30; ++i) {
        World::RunFrame();
        if (seen.empty() || seen.back() != int(ai->state)) seen.push_back(int(ai->state));
        // Only changes are noted. Seven entries in the expected list therefore mean six flips, one
        // for each of the six shots.
        if (barrels.empty() || barrels.back() != ai->currentBarrel) barrels.push_back(ai->currentBarrel);
        if (ai->state == S::COOLDOWN) break;
    }
    EXPECT_EQ(projectilesFired() - fired0, 6);
    // Fails if the loop ran out its 1800 frames without the turret ever coming to rest.
    EXPECT_EQ(seen.back(), int(S::COOLDOWN));
    // The counter flips each shot: first muzzle, second, first ...
    EXPECT_EQ(barrels, (std::vector<int>{-1, 1, -1, 1, -1, 1, -1}));
    // Resting: the turret swings back towards the world's forward for 1 s.
    Frames(58);
    // The two checks bracket the 1 s rest: 58 frames in it still holds, and at 62 frames it must
    // be over.
    EXPECT_EQ(ai->state, S::COOLDOWN);
    Frames(4);
    EXPECT_NE(ai->state, S::COOLDOWN);
    EXPECT_EQ(ai->cooldown, 3);
}

TEST_F(HeavyAITest, MissileTurretFiresFourPairsAtTheHero) {
    Hero({0.0f, 0.0f, 30.0f});
    auto* turret = Make<MissileTurret>("MissileTurret", {0.0f, 0.0f, 0.0f}, VEHICLE_CONTROLLER::AI);
    ASSERT_NE(turret, nullptr);
    auto* ai = dynamic_cast<MissileTurretAIController*>(turret->controller.get());
    ASSERT_NE(ai, nullptr);
    const int fired0 = projectilesFired();
    // The state is tested before each frame, so the run stops as soon as the rest begins, or after
    // 7200 frames (two minutes) at the latest.
    for (int i = 0; i < 60 * 120 && ai->state != TurretAIController::State::COOLDOWN; ++i) World::RunFrame();
    EXPECT_EQ(projectilesFired() - fired0, 8);
}

TEST_F(HeavyAITest, MammothTankSparesAHeroTenMetresAwayAndShellsOneAtTwenty) {
    struct Case {
        float distance;
        int shots;
    };
    for (const Case c : {Case{10.0f, 0}, Case{20.0f, 11}}) {
        SCOPED_TRACE(c.distance);
        TearDown();
        SetUp();
        Hero({0.0f, 0.0f, c.distance});
        auto* tank = Make<MammothTank>("MammothTank", {0.0f, 0.5f, 0.0f}, VEHICLE_CONTROLLER::AI);
        ASSERT_NE(tank, nullptr);
        auto* ai = dynamic_cast<MammothTankAIController*>(tank->controller.get());
        ASSERT_NE(ai, nullptr);
        using S = MammothTankAIController::State;
        const int fired0 = projectilesFired();
        int cannon = 0, launcher = 0;
        for (int i = 0; i < 60 * 120 && ai->state != S::COOLDOWN; ++i) {
            World::RunFrame();
            // Adds one for every frame spent in the state, so the totals of 5 and 6 below also
            // require each firing state to last a single frame per shot.
            cannon += ai->state == S::FIRE1;
            launcher += ai->state == S::FIRE2;
        }
        // At 20 m the 11 shots are 5 shells and 6 grenades. At 10 m the count must still be zero
        // when the loop ends.
        EXPECT_EQ(projectilesFired() - fired0, c.shots);
        if (c.shots > 0) {
            // Five cannon shells, then six grenades, then the rest.
            EXPECT_EQ(cannon, 5);
            EXPECT_EQ(launcher, 6);
            EXPECT_EQ(ai->state, S::COOLDOWN);
        }
    }
}

TEST_F(HeavyAITest, HelicopterSpinsUpRisesFiresAndMovesAfterEverySecondBurst) {
    using S = HelicopterAIController::State;
    Hero({0.0f, 0.0f, 40.0f});
    Walk({1.0f, 0.0f, 0.0f});
    auto* heli = Make<Helicopter>("Helicopter", {0.0f, 0.5f, 0.0f}, VEHICLE_CONTROLLER::AI);
    ASSERT_NE(heli, nullptr);
    auto* ai = dynamic_cast<HelicopterAIController*>(heli->controller.get());
    ASSERT_NE(ai, nullptr);
    const float y0 = heli->transform()->position().y;
    // 1200 / 6 = 200 frames of rotor before it leaves the ground.
    Frames(199);
    // One frame short of the 200, so it must still be on the ground with its rotor turning.
    EXPECT_EQ(ai->state, S::LIFTOFF);
    EXPECT_NEAR(heli->transform()->position().y, y0, 0.05f);
    std::vector<int> seen = States<HelicopterAIController>(60 * 60, heli);
    EXPECT_NEAR(heli->helicopterData.baseHeight, y0 + 25.0f, 0.1f);
    EXPECT_GE(heli->transform()->position().y, y0 + 24.0f);
    // Two bursts of five pairs, then it moves to the next clear point.
    auto moving = std::find(seen.begin(), seen.end(), int(S::MOVING));
    ASSERT_NE(moving, seen.end());
    // Each visit to FIRE is one entry, so ten of them before the first move are two bursts of
    // five. The single COOLDOWN checked next is the rest between those bursts.
    EXPECT_EQ(int(std::count(seen.begin(), moving, int(S::FIRE))), 10);
    EXPECT_EQ(int(std::count(seen.begin(), moving, int(S::COOLDOWN))), 1);
    EXPECT_GE(ai->currentPosition, 1);
}

TEST_F(HeavyAITest, ApacheRisesThenFiresGunBurstsAndRocketSalvoes) {
    using S = ApacheAIController::State;
    Hero({0.0f, 0.0f, 45.0f});
    auto* apache = Make<Apache>("Apache", {0.0f, 0.5f, 0.0f}, VEHICLE_CONTROLLER::AI);
    ASSERT_NE(apache, nullptr);
    const int fired0 = projectilesFired();
    std::vector<int> seen = States<ApacheAIController>(60 * 60, apache);
    EXPECT_EQ(seen.front(), int(S::LIFTOFF));
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), int(S::FIRE2)) != seen.end());
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), int(S::MOVING)) != seen.end());
    // Two gun bursts of five, then two rocket pairs twice.
    EXPECT_GE(projectilesFired() - fired0, 10 + 8);
}

TEST_F(HeavyAITest, JetClimbsPatrolsAttacksAndTurnsBackPastTheReturnDistance) {
    using S = F22AIController::State;
    Hero({0.0f, 0.0f, 0.0f});
    Entry("PlaneSettings", "F22",
          "[#baseHeight: 60.0, #idleToAimRange: 400.0, #aimSpeed: 1.0, #aimToFireAngle: 10.0, #rof: 100.0, "
          "#rof2: 2.0, "
          "#projectile: F22Missile, #projectile2: Bomb, #sound: MissileLaunch, #sound2: BombDrop]");
    // A slow rate of fire: one bomb per pass. The pass must still end.
    auto* jet = Make<F22>("F22", {0.0f, 30.0f, -300.0f}, VEHICLE_CONTROLLER::AI);
    ASSERT_NE(jet, nullptr);
    auto* ai = dynamic_cast<F22AIController*>(jet->controller.get());
    ASSERT_NE(ai, nullptr);
    std::vector<int> seen = States<F22AIController>(60 * 60, jet);
    ASSERT_GE(seen.size(), 4u);
    // The second PATROL is what shows that the attack pass ended. Later passes within the minute
    // are not compared.
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 4),
              Of({S::LIFTOFF, S::PATROL, S::FIRE, S::PATROL}));
    EXPECT_FALSE(jet->vehicleData.destroyed);
}

TEST_F(HeavyAITest, JetThatMeetsABuildingAheadCrashes) {
    Hero({0.0f, 0.0f, -400.0f});
    auto* jet = Make<F22>("F22", {0.0f, 30.0f, 0.0f}, VEHICLE_CONTROLLER::AI);
    ASSERT_NE(jet, nullptr);
    // Centred 60 m ahead and 200 m tall, it spans heights from -60 to 140, so a jet starting at 30
    // cannot clear it by climbing a little.
    Box("Tower", {0.0f, 40.0f, 60.0f}, 13, {80.0f, 200.0f, 4.0f});
    // By a handle: the frame that wrecks it takes its component away.
    const Ref<F22> held = jet;
    Frames(120);
    // The empty handle has to be tested first, since the flag can only be read while the component
    // still exists.
    EXPECT_TRUE(!held || held->vehicleData.destroyed);
}

TEST_F(HeavyAITest, EnemyUnitsWearDownAHeroInTheOpen) {
    // SetUp switched this on for the other tests; left on, the hero would not be worn down.
    Scripts::gameData()->godMode = false;
    Korvex* hero = Hero({0.0f, 0.0f, 0.0f});
    ASSERT_NE(hero, nullptr);
    Make("Turret", {0.0f, 0.0f, 30.0f}, VEHICLE_CONTROLLER::AI);
    // About 32 m from the hero, close to the 30 m at which the range test above expects a tank to
    // fire.
    Make("Tank", {25.0f, 0.5f, -20.0f}, VEHICLE_CONTROLLER::AI);
    const float health = hero->characterData.health;
    Frames(60 * 20);
    EXPECT_LT(hero->characterData.health, health);
}

}  // namespace
}  // namespace kx::test
