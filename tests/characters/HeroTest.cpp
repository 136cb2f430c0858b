// The hero on a small headless world under scripted input.
#include <cmath>

#include "characters/CharacterAnimationEventCatcher.h"
#include "characters/CharacterUserInput.h"
#include "characters/EnemySuitPublically.h"
#include "characters/Jetpack.h"
#include "characters/VehicleAccess.h"
#include "core/GameLayers.h"
#include "platform/Rigidbody.h"
#include "tests/characters/HeroFixture.h"

namespace kx {
namespace {

using test::HeroFixture;

// Drives the hero through whole frames of a headless world: a test scripts axes and buttons by
// frame number, counted from the Script call, runs that many frames and reads his position, motor,
// data and the global time scale. Damage, gadgets, skins and mission input are called on him
// directly instead. The vehicle tests swap the level's vehicle service for a fake, so that only
// the hero's own checks decide whether he may get in. The time powers run without any hero, since
// they work on the time scale alone. Expected values are worked out from frame counts at 60 frames
// a second.
class HeroTest : public HeroFixture {};

TEST_F(HeroTest, SetUpPlacesHimUnderTheHolderOnHisLayerFacingAwayFromTheSpawn) {
    EXPECT_EQ(hero->gameObject()->name(), "Korvex_Prefab");
    EXPECT_EQ(hero->transform()->parent()->gameObject()->name(), "Characters");
    EXPECT_EQ(hero->gameObject()->layer(), GameLayers::Korvex);
    // The spine is checked as well as the root, because the layer has to reach his child objects
    // and not just the top one.
    EXPECT_EQ(hero->spine->layer(), GameLayers::Korvex);
    // Turned -90 degrees from the spawn point's rotation (the identity here): facing -x.
    EXPECT_NEAR(hero->transform()->forward().x, -1.0f, 1e-4f);
    EXPECT_EQ(hero->characterData.weapon, "Magnum");
    EXPECT_EQ(hero->weapon->type, "Magnum");
    EXPECT_EQ(hero->amountOfWeapons, 1);
    EXPECT_EQ(hero->power->type, "PowerSuperJump");
    EXPECT_TRUE(hero->allowInput);
    EXPECT_TRUE(hero->controller->enabled());
}

TEST_F(HeroTest, WalksForwardAtHisSpeedAndStrafes) {
    const Vec3 start = Position();
    Script("frame 0\naxis Vertical 1\nframe 60\naxis Vertical 0\n");
    // The axis is up for frames 0 to 59, one second; the ten frames after it let him come to rest
    // before the position is read.
    Frames(70);
    const Vec3 moved = Position() - start;
    // One second at 7.5 m/s along his facing (-x); the first physics step comes a frame late.
    EXPECT_NEAR(moved.x, -7.5f, 0.3f);
    EXPECT_NEAR(moved.z, 0.0f, 0.05f);
    EXPECT_NEAR(moved.y, 0.0f, 0.05f);

    const Vec3 before = Position();
    // Thirty frames are half a second, so 3.75 m means that he strafes at the same 7.5 m/s as he
    // walks.
    Script("frame 0\naxis Horizontal 1\nframe 30\naxis Horizontal 0\n");
    Frames(40);
    // His right is +z while he faces -x.
    EXPECT_NEAR((Position() - before).z, 3.75f, 0.3f);
}

TEST_F(HeroTest, JumpsToHisJumpHeightAndLands) {
    const float ground = Position().y;
    Script("frame 0\nbutton Jump tap\n");
    float peak = ground;
    bool flagged = false;
    for (int i = 0; i < 90; ++i) {
        World::RunFrame();
        peak = std::max(peak, Position().y);
        // The flag is gathered over all 90 frames because it is up only during the jump; read once
        // after the loop it would already be down.
        flagged = flagged || hero->animator->GetBool("Jump");
    }
    // One frame step of the motor overshoots the height by v dt / 2.
    const float h = hero->characterMotor->jumping.baseHeight;
    EXPECT_NEAR(h, hero->characterData.jumpHeight, 0.002f);  // the super jump's floor adds 0.001
    // sqrt(2 h g) is the take-off speed that just reaches h. Moving in whole frames adds half a
    // frame at that speed, so the expected peak lies above h by that much.
    EXPECT_NEAR(peak - ground, h + std::sqrt(2.0f * h * Character::kGravity) * kFrame / 2.0f, 0.02f);
    EXPECT_TRUE(flagged);
    EXPECT_FALSE(hero->animator->GetBool("Jump"));  // landed
    EXPECT_NEAR(Position().y, ground, 0.05f);
    EXPECT_TRUE(hero->characterMotor->grounded);
}

TEST_F(HeroTest, BulletTimeDrainsByRealTimeAndEndsOnRelease) {
    Script("frame 0\nbutton KorvexTime down\nframe 120\nbutton KorvexTime up\n");
    // One frame is enough: bullet time has to begin in the same frame as the press, and the scale
    // and the physics step change together.
    Frames(1);
    ASSERT_TRUE(hero->isInBulletTime);
    EXPECT_FLOAT_EQ(Time::timeScale(), Korvex::kBulletTimeScale);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), Korvex::kBulletTimeStep);
    // With the frame above this makes 120 frames, or 2 s of real time: 2 x 0.25 leaves 0.5 of a
    // full reserve of 1.
    Frames(119);
    // Two real seconds at a quarter a second, though only 0.2 s of game time went by.
    EXPECT_NEAR(hero->characterData.bulletTimeAsPercentage, 0.5f, 0.01f);
    Frames(1);  // released
    EXPECT_FALSE(hero->isInBulletTime);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), Korvex::kNormalStep);
    // One second of refill at normal speed: 0.5 + 0.1 = 0.6.
    Frames(60);
    // A tenth a second refilled.
    EXPECT_NEAR(hero->characterData.bulletTimeAsPercentage, 0.6f, 0.01f);
}

TEST_F(HeroTest, AnEmptyReserveEndsBulletTimeAndALowOneCannotStartIt) {
    Script("frame 0\nbutton KorvexTime down\n");
    // A full reserve lasts 1 / 0.25 = 4 s, or 240 frames; five more carry the run past its end.
    // The button stays down throughout, so this also shows that the little refilled in those
    // frames does not start it again.
    Frames(4 * 60 + 5);
    EXPECT_FALSE(hero->isInBulletTime);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);

    hero->characterData.bulletTimeAsPercentage = 0.1f;  // not above 0.1: held, but no start
    Script("frame 0\nbutton KorvexTime down\n");
    Frames(1);
    EXPECT_FALSE(hero->isInBulletTime);
}

TEST_F(HeroTest, BulletTimeLeavesOtherTimeScalesAloneWhenNotRunning) {
    // Another owner of the time scale (a cinematic) while the reserve is nearly empty.
    hero->characterData.bulletTimeAsPercentage = 0.0f;
    hero->characterData.jumpHeight = 0.0f;
    // With the reserve at zero, the code that ends bullet time must act only if it is running;
    // otherwise it would put the scale back to 1 here and spoil the other owner's 0.5.
    Time::SetTimeScale(0.5f);
    Frames(3);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
}

TEST_F(HeroTest, TakesHalfOfEveryHitAndTheRecordKeepsTheHalf) {
    ProjectileData shot;
    shot.damage = 40.0f;
    // Damage takes the shot by reference and writes the halved value back: 40 becomes 20, health
    // goes from 200 to 180, and 180 / 200 gives 0.9. The result is false as long as he lives.
    EXPECT_FALSE(hero->Damage(shot, HitData{}));
    EXPECT_FLOAT_EQ(shot.damage, 20.0f);
    EXPECT_FLOAT_EQ(hero->characterData.health, 180.0f);
    EXPECT_FLOAT_EQ(hero->characterData.healthAsPercentage, 0.9f);

    hero->characterData.godMode = true;
    // Set again because the first call left 20 in the shot. In god mode the record is still
    // halved, but no health is taken.
    shot.damage = 40.0f;
    hero->Damage(shot, HitData{});
    EXPECT_FLOAT_EQ(shot.damage, 20.0f);
    EXPECT_FLOAT_EQ(hero->characterData.health, 180.0f);
}

TEST_F(HeroTest, DeathFailsTheMissionAndLeavesNoHeroBehind) {
    // A Ref turns false once its object is destroyed, so it can be tested after the hero is gone,
    // where a plain pointer could not.
    Ref<Korvex> held = hero;
    // The game object outlives the hero component: death strips the parts that steer him and
    // leaves the body in the scene, so this pointer stays usable below.
    GameObject* body = hero->gameObject();
    ProjectileData shot;
    // Half of 1000 is 500, well over his 200 health.
    shot.damage = 1000.0f;
    EXPECT_TRUE(hero->Damage(shot, HitData{}));
    EXPECT_EQ(Scripts::korvex(), nullptr);  // at once, not at the end of the frame
    EXPECT_EQ(missions().missionResult, MissionManager::Result::Failed);
    // The components go when this frame runs, whereas the registered hero was already cleared
    // inside Damage. Code that runs in between must ask Scripts::korvex() rather than look for the
    // component.
    World::RunFrame();
    EXPECT_FALSE(held);
    EXPECT_EQ(body->GetComponent<Korvex>(), nullptr);
    EXPECT_EQ(body->GetComponent<CharacterMotor>(), nullptr);
    EXPECT_EQ(body->GetComponent<CharacterController>(), nullptr);
    EXPECT_EQ(body->GetComponent<CharacterUserInput>(), nullptr);
    EXPECT_NE(body->GetComponent<CharacterAnimationEventCatcher>(), nullptr);
    const Rigidbody* rb = body->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    // Equality, not a bit test: rotation is frozen and nothing else is, so the body can still move
    // and fall but not tip over.
    EXPECT_EQ(rb->constraints, uint32_t(kFreezeRotation));
    ASSERT_NE(body->GetComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(body->GetComponent<BoxCollider>()->center, Vec3(0.0f, 0.5f, 0.0f));
    // The gadget query asks the hero's slot: none now.
    EXPECT_FALSE(GadgetManager::GadgetOwned("Pigeon"));
}

TEST_F(HeroTest, ThePigeonRescuesEveryTimeAndIsHeldOnce) {
    hero->AddGadget(GADGETS::Pigeon);
    // Switched off first, so that the second AddGadget has something to show: it must turn the
    // held pigeon back on and not append another.
    hero->gadgets[0]->SetGadgetActive(false);
    hero->AddGadget(GADGETS::Pigeon);
    ASSERT_EQ(hero->gadgets.size(), 1u);
    EXPECT_TRUE(hero->gadgets[0]->gadgetActive);
    // Two rounds prove that a rescue does not use the gadget up.
    for (int i = 0; i < 2; ++i) {
        // Read anew in each round, since the second rescue starts from the height where the first
        // left him. The lift is compared before a frame runs, so no fall is mixed in.
        const float y = Position().y;
        ProjectileData shot;
        shot.damage = 1000.0f;
        EXPECT_FALSE(hero->Damage(shot, HitData{}));
        EXPECT_FLOAT_EQ(hero->characterData.health, hero->characterData.maxHealth);
        EXPECT_NEAR(Position().y, y + 100.0f, 1e-3f);  // nothing overhead
        EXPECT_FALSE(hero->characterData.playerDead);
        Frames(1);
    }
    EXPECT_EQ(missions().missionResult, MissionManager::Result::None);
}

TEST_F(HeroTest, FallingOutOfTheWorldReturnsHimToHisSpawnPoint) {
    // The two heights lie on either side of the limit: from -24.9 he stays where he is, at -25 he
    // is sent back. Far from the spawn point in x and z, the two outcomes cannot be confused.
    hero->transform()->SetPosition({50.0f, -24.9f, 50.0f});
    Frames(1);
    EXPECT_GT(glm::length(Position() - hero->spawnData.position), 10.0f);  // -24.9 is still in it
    hero->transform()->SetPosition({50.0f, -25.0f, 50.0f});
    Frames(1);
    EXPECT_LT(glm::length(Position() - hero->spawnData.position), 0.5f);
    // The return restores his facing too, with the same -90 degree turn as at set-up.
    EXPECT_NEAR(hero->transform()->forward().x, -1.0f, 1e-3f);
}

TEST_F(HeroTest, DesktopMouseTurnsHimBySensitivity) {
    Scripts::gameData()->mouseSensitivity = 1.5f;
    const float yaw = hero->transform()->eulerAngles().y;
    Script("frame 0\naxis \"Mouse X\" 4\nframe 10\naxis \"Mouse X\" 0\n");
    Frames(12);
    // Ten frames of 4 x 1.5 degrees.
    EXPECT_NEAR(std::fmod(hero->transform()->eulerAngles().y - yaw + 360.0f, 360.0f), 60.0f, 0.01f);
}

TEST_F(HeroTest, CursorIsHeldWhilePlayingAndFreeWithoutInput) {
    gameRun->CreateServices();
    missions().MissionInput(true);
    EXPECT_TRUE(Input::CursorLocked());
    EXPECT_FALSE(Input::CursorVisible());
    // One call switches both sides together: the cursor is freed and his controller stops, so
    // mouse moves in a menu do not turn him.
    missions().MissionInput(false);
    EXPECT_FALSE(Input::CursorLocked());
    EXPECT_TRUE(Input::CursorVisible());
    EXPECT_FALSE(hero->controller->enabled());
}

// ---- vehicles ----

class FakeVehicles : public VehicleAccess {
public:
    Ref<GameObject> vehicle;
    int entered = 0;
    bool accept = true;
    // The position is ignored, so a vehicle is reported at any distance and the reach tested below
    // is the hero's own.
    GameObject* GetClosestVehicle(const Vec3&) override { return vehicle.get(); }
    std::string VehicleType(GameObject*) override { return "Car"; }
    bool EnterVehicle(GameObject*, GameObject*) override {
        // Counted before the answer, so a refused attempt shows up as well.
        ++entered;
        return accept;
    }
    void BuildVehicle(int, const SpawnData&) override {}
};

class HeroVehicleTest : public HeroFixture {
protected:
    // The box is 2 m wide around the given point, so its near face is 1 m closer to the hero than
    // the position passed in.
    GameObject* Car(const char* name, Vec3 at) {
        GameObject* car = GameObject::Create(name);
        car->SetLayer(GameLayers::Vehicles);
        car->transform()->SetPosition(at);
        car->AddComponent<BoxCollider>()->SetSize({2.0f, 2.0f, 2.0f});
        return car;
    }
    void SetUp() override {
        HeroFixture::SetUp();
        // The level is given the address of a fixture member, which lives until after TearDown.
        // HeroFixture::SetUp has to come first, because Scripts::level() is used here.
        Scripts::level()->vehicles = &vehicles;
    }
    FakeVehicles vehicles;
};

TEST_F(HeroVehicleTest, EntryIsOfferedWithinReachOfTheFirstThingHit) {
    const Vec3 at = Position();
    struct Case {
        float gap;  // from the hero to the car's near face, metres
        bool blocked;
        bool offered;
    };
    // The first two cases put the reach between 2.0 and 2.6 m. The third is well within it but has
    // another vehicle in the way.
    for (const Case c : {Case{2.0f, false, true}, Case{2.6f, false, false}, Case{1.0f, true, false}}) {
        SCOPED_TRACE(c.gap);
        // The car stands on the hero's left side (-z is his left while he faces -x).
        GameObject* car = Car("Sedan_Prefab", at + Vec3(0.0f, 1.0f, -(c.gap + 1.0f)));
        GameObject* other = c.blocked ? Car("Van_Prefab", at + Vec3(0.0f, 1.0f, -0.6f)) : nullptr;
        // Scaled to 0.3, the 2 m box is 0.6 m wide and spans 0.3 to 0.9 m from the hero, just in
        // front of the sedan's face at 1.0 m.
        if (other) other->transform()->SetLocalScale({0.3f, 0.3f, 0.3f});
        // The service still names the sedan when the van stands in front, so the refusal has to
        // come from what the hero's own check hits first.
        vehicles.vehicle = car;
        Frames(2);
        EXPECT_EQ(hero->vehicleData.canEnterVehicle, c.offered);
        if (c.offered) {
            EXPECT_EQ(hero->vehicleData.name, "Sedan");
            EXPECT_EQ(hero->vehicleData.type, "Car");
        } else {
            // The case before left "Car" here, so this also checks that a lost offer falls back to
            // the general word.
            EXPECT_EQ(hero->vehicleData.type, "Vehicle");
        }
        // Destroyed at once, not at the end of a frame, so that no box is left for the next case
        // to hit.
        World::DestroyImmediate(car);
        if (other) World::DestroyImmediate(other);
    }
}

TEST_F(HeroVehicleTest, GettingInEndsBulletTime) {
    vehicles.vehicle = Car("Sedan_Prefab", Position() + Vec3(0.0f, 1.0f, -2.0f));
    Script("frame 0\nbutton KorvexTime down\nframe 5\nbutton Use tap\n");
    // Runs frames 0 to 4; the Use tap of frame 5 is read by the single frame after the assertion.
    Frames(5);
    ASSERT_TRUE(hero->isInBulletTime);
    Frames(1);
    EXPECT_EQ(vehicles.entered, 1);
    EXPECT_TRUE(hero->vehicleData.isInVehicle);
    EXPECT_FALSE(hero->isInBulletTime);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    // The time button was never released, so without a check for driving these frames would start
    // bullet time again.
    Frames(2);
    EXPECT_FALSE(hero->isInBulletTime);  // still held, but he drives
}

// ---- powers, gadgets, jetpack ----

TEST_F(HeroTest, TheSuperJumpChargesWhileHeldAndJumpsHigherOnRelease) {
    const float ground = Position().y;
    Script("frame 0\nbutton Power down\nframe 40\nbutton Power up\n");
    // Runs frames 0 to 39, all with the button held; the release falls in the first frame of the
    // loop below.
    Frames(40);
    const auto* jump = dynamic_cast<PowerSuperJump*>(hero->power.get());
    ASSERT_NE(jump, nullptr);
    // 40 frames of x1.15 + 0.001 from the floor 0.001.
    float boost = 0.001f;
    // Repeats the charge frame by frame and comes to about 2.05. It grows per frame, not per
    // second, so the number of frames run matters.
    for (int i = 0; i < 40; ++i) boost = std::clamp(boost * 1.15f + 0.001f, 0.001f, 100.0f);
    EXPECT_NEAR(jump->jumpboost, boost, 1e-3f);
    // Makes sure the charge is large enough that the higher jump below cannot pass for an ordinary
    // one.
    EXPECT_GT(boost, 1.5f);
    float peak = ground;
    for (int i = 0; i < 120; ++i) {
        World::RunFrame();
        peak = std::max(peak, Position().y);
    }
    // Released: the boost falls by a tenth, then the jump takes it (plus the frame's overshoot).
    const float h = hero->characterData.jumpHeight + boost * 0.9f;
    EXPECT_NEAR(peak - ground, h + std::sqrt(2.0f * h * Character::kGravity) * kFrame / 2.0f, 0.03f);
}

struct TimePowerCase {
    const char* power;
    bool on;
    float from, to;
};

class TimePowers : public ::testing::TestWithParam<TimePowerCase> {
protected:
    // The time scale is global and no hero fixture resets it here, so each case has to put it back
    // for the next test.
    void TearDown() override { Time::Reset(); }
};

TEST_P(TimePowers, OneFrameMovesTheTimeScaleWithinItsRange) {
    const TimePowerCase c = GetParam();
    Time::SetTimeScale(c.from);
    std::unique_ptr<Power> power = ClassRegistry::Create<Power>(c.power);
    ASSERT_NE(power, nullptr);
    // Null stands for the hero: these powers must work without one.
    power->Initialize(nullptr);
    EXPECT_EQ(power->type, c.power);
    EXPECT_EQ(power->Update(c.on), c.on);
    EXPECT_NEAR(Time::timeScale(), c.to, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TimePowers,
    ::testing::Values(
        TimePowerCase{"PowerFastMo", true, 1.0f, 1.1f}, TimePowerCase{"PowerFastMo", true, 2.9f, 3.0f},
        TimePowerCase{"PowerFastMo", false, 0.1f, 1.0f},  // fights bullet time
        TimePowerCase{"PowerFastMo", false, 2.0f, 1.8f}, TimePowerCase{"PowerSlowMo", true, 1.0f, 0.9f},
        TimePowerCase{"PowerSlowMo", true, 0.31f, 0.3f}, TimePowerCase{"PowerSlowMo", false, 0.1f, 0.3f},
        TimePowerCase{"PowerSlowMo", false, 0.5f, 0.55f}, TimePowerCase{"PowerNone", false, 0.1f, 0.1f}));

TEST_F(HeroTest, EachGadgetIsOwnedOnceAndTimeFreezeKeepsTheReserveFull) {
    EXPECT_FALSE(GadgetManager::GadgetOwned("TimeFreeze"));
    for (GADGETS g : {GADGETS::TimeFreeze, GADGETS::Pigeon, GADGETS::Magnet, GADGETS::CashForKills,
                      GADGETS::RapidFire, GADGETS::Magnet}) {
        hero->AddGadget(g);
    }
    // Six calls, five gadgets: the second Magnet finds the first. The order of adding is kept,
    // which the index 0 below relies on for TimeFreeze.
    ASSERT_EQ(hero->gadgets.size(), 5u);
    for (const char* name : {"TimeFreeze", "Pigeon", "Magnet", "CashForKills", "RapidFire"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(GadgetManager::GadgetOwned(name));
    }
    for (const auto& g : hero->gadgets) EXPECT_TRUE(g->gadgetActive) << g->type;
    EXPECT_EQ(hero->gadgets[0]->activationTime, missions().missionData->time);

    Script("frame 0\nbutton KorvexTime down\n");
    // Six seconds, longer than the four that a full reserve would last without TimeFreeze.
    Frames(6 * 60);
    EXPECT_TRUE(hero->isInBulletTime);
    EXPECT_FLOAT_EQ(hero->characterData.bulletTimeAsPercentage, 1.0f);
}

TEST_F(HeroTest, TheJetpackClimbsByThreeEachStepUpToFifteen) {
    Jetpack* pack = hero->gameObject()->AddComponent<Jetpack>();
    pack->Initialize();
    ASSERT_TRUE(pack->jetpack);
    // Hung on the spine, the pack follows the body's pose and not just the root.
    EXPECT_EQ(pack->jetpack->transform()->parent(), hero->spine->transform());
    Script("frame 0\nbutton Jump down\n");
    Frames(1);  // the input is read; thrust from the next physics step
    std::vector<float> climb;
    for (int i = 0; i < 30; ++i) {
        World::RunFrame();
        climb.push_back(hero->characterMotor->movement.velocity.y);
    }
    EXPECT_TRUE(pack->jetpackState);
    // Each physics step leaves the climb at 15; the frame's own motor step then takes its gravity.
    EXPECT_NEAR(*std::max_element(climb.begin() + 10, climb.end()),
                Jetpack::kMaxClimb - Character::kGravity * kFrame, 1e-3f);
    // The margin below the peak allows for a frame without a physics step, in which gravity is
    // taken again with no thrust to make up for it.
    EXPECT_GT(*std::min_element(climb.begin() + 10, climb.end()), 12.0f);
    EXPECT_GT(Position().y, 4.0f);
    Script("frame 0\nbutton Jump up\n");
    Frames(3);
    EXPECT_FALSE(pack->jetpackState);
    EXPECT_LT(hero->characterMotor->movement.velocity.y, Jetpack::kMaxClimb);
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

TEST_F(HeroTest, SkinsDressTheSuitsMeshesWithTexturesThatExist) {
    const EnemySuitPublically* suit = hero->GetComponent<EnemySuitPublically>();
    ASSERT_NE(suit, nullptr);
    // An empty list would let the loops below pass without checking a thing, and the later
    // MeshMat1[0] needs an element.
    ASSERT_FALSE(suit->MeshMat1.empty());
    ASSERT_FALSE(suit->MeshMat2.empty());
    hero->ChangeMaterials("Arctic");
    for (const auto& mesh : suit->MeshMat1) {
        ASSERT_TRUE(mesh->materialOverride);
        EXPECT_EQ(mesh->materialOverride->texture, "Korvex/KorvexArctic_Texture");
    }
    for (const auto& mesh : suit->MeshMat2)
        EXPECT_EQ(mesh->materialOverride->texture, "Korvex/KorvexArctic_Texture1");
    // A skin without textures changes nothing.
    hero->ChangeMaterials("Plaid");
    // Still Arctic: a failed change must leave the last good texture in place and not clear it.
    EXPECT_EQ(suit->MeshMat1[0]->materialOverride->texture, "Korvex/KorvexArctic_Texture");
    // ChangeSkin is checked on the separate player mesh, which the two lists above do not cover.
    hero->ChangeSkin("Desert");
    EXPECT_EQ(suit->MeshPlayerForTextureChange->materialOverride->texture, "Korvex/KorvexDesert_Texture");
}

}  // namespace
}  // namespace kx
