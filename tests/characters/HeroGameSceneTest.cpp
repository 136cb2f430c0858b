// The hero in the "Game" scene on the built-in data, in process: the camera set follows him, bullet
// time switches the set, P pauses and frees the pointer.
#include <gtest/gtest.h>

#include <cmath>

#include "characters/CharacterManager.h"
#include "characters/Korvex.h"
#include "core/InputSetup.h"
#include "flow/LaunchMission.h"
#include "flow/StartUpRunner.h"
#include "missions/MissionManager.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/input/InputTimeline.h"
#include "presentation/CameraData.h"
#include "presentation/CameraManager.h"
#include "tests/core/CoreFixture.h"

namespace kx {
namespace {

class HeroGameSceneTest : public test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        Time::Reset();
        Input::Reset();
        Scripts::runState()->scriptedConsent = false;
        StartUpRunner::RunToGame();
        InputSetup::Start({});
        LaunchMission(1);
        hero = Scripts::korvex();
        ASSERT_NE(hero, nullptr);
    }
    void TearDown() override {
        Input::Reset();
        Time::Reset();
        CoreFixture::TearDown();
    }
    static void Script(const std::string& lines) {
        Input::PlayTimeline(InputTimeline::Parse("korvex-input 1\n" + lines, "test timeline"));
    }
    Korvex* hero = nullptr;
};

TEST_F(HeroGameSceneTest, TheCameraFollowsHimAndBulletTimeSwitchesItsSet) {
    CameraManager& cameras = *Scripts::cameras();
    EXPECT_EQ(cameras.activeCameraData->settings, "Korvex");
    Script("frame 0\naxis Vertical 1\nframe 120\naxis Vertical 0\n");
    World::RunFrames(130);
    const Vec3 camera = cameras.activeCamera->transform()->position();
    const Vec3 at = hero->transform()->position();
    // Behind him and above, a few metres away, as the set's offsets say.
    EXPECT_LT(glm::length(camera - at), 4.5f);
    EXPECT_GT(camera.y, at.y + 1.0f);
    EXPECT_LT(glm::dot(camera - at, hero->transform()->forward()), 0.0f);

    Script("frame 0\nbutton KorvexTime down\nframe 10\nbutton KorvexTime up\n");
    World::RunFrame();
    EXPECT_EQ(cameras.activeCameraData->settings, "KorvexBulletTime");
    World::RunFrames(10);
    EXPECT_EQ(cameras.activeCameraData->settings, "Korvex");
}

TEST_F(HeroGameSceneTest, PPausesAndFreesThePointerAndPAgainResumes) {
    World::RunFrame();
    EXPECT_TRUE(Input::CursorLocked());
    Script("frame 0\nkey P tap\nframe 3\nkey P tap\n");
    World::RunFrame();
    EXPECT_TRUE(Scripts::data()->pause);
    EXPECT_TRUE(Input::CursorVisible());
    EXPECT_FALSE(Input::CursorLocked());
    const Vec3 at = hero->transform()->position();
    World::RunFrames(2);
    EXPECT_EQ(hero->transform()->position(), at);
    World::RunFrame();
    EXPECT_FALSE(Scripts::data()->pause);
    EXPECT_TRUE(Input::CursorLocked());
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

class AimedSoldier : public Character {
public:
    bool IsEnemySoldier() const override { return true; }
};

// With auto-aim (a phone's) firing turns him to the nearest soldier within 2 degrees of the camera.
TEST_F(HeroGameSceneTest, AutoAimTurnsHimOntoASoldierNearTheCrosshair) {
    World::RunFrames(30);  // the camera settles behind him
    hero->characterData.autoAim = true;
    const Transform& cam = *Scripts::cameras()->activeCamera->transform();
    Vec3 level = cam.forward();
    level.y = 0.0f;
    level = glm::normalize(level);
    // 1.5 degrees to the right of the crosshair, 20 m out, 1.5 m below the camera (which looks down
    // about 3 degrees: the soldier must be below its origin in its own axes).
    const Vec3 aside = glm::angleAxis(glm::radians(1.5f), Math::Up) * level;
    GameObject* soldier = GameObject::Create("Soldier", Scripts::characters()->characterHolder.get());
    soldier->transform()->SetPosition(cam.position() + aside * 20.0f - Vec3(0.0f, 1.5f, 0.0f));
    soldier->AddComponent<AimedSoldier>();
    const float yaw = hero->transform()->eulerAngles().y;
    Script("frame 0\nbutton Fire1 down\nframe 1\nbutton Fire1 up\n");
    World::RunFrame();
    const float turned = std::fmod(hero->transform()->eulerAngles().y - yaw + 540.0f, 360.0f) - 180.0f;
    EXPECT_NEAR(turned, 1.5f, 0.05f);
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// Mission 1's street in the real city: a squad of every soldier kind 8 m in front of the hero
// wounds him within seconds and, left standing, kills him, which fails the mission.
TEST_F(HeroGameSceneTest, ASquadInFrontOfHimShootsHimDead) {
    const char* kinds[] = {"EnemySoldier", "EnemyArmored", "EnemySwat", "EnemySuit"};
    const Transform& h = *hero->transform();
    for (int i = 0; i < 4; ++i) {
        SpawnData spawn;
        spawn.position = h.position() + h.forward() * 8.0f + h.right() * (1.6f * (float(i) - 1.5f));
        ASSERT_TRUE(Scripts::characters()->AddCharacter(kinds[i], CONTROLLER::AI, spawn));
    }
    const float full = hero->characterData.health;
    World::RunFrames(4 * 60);
    EXPECT_LT(hero->characterData.health, full);
    for (int i = 0; i < 90 * 60 && Scripts::korvex(); ++i) World::RunFrame();
    EXPECT_EQ(Scripts::korvex(), nullptr) << "still alive after 90 s";
    EXPECT_EQ(Scripts::missions()->missionResult, MissionManager::Result::Failed);
}

}  // namespace
}  // namespace kx
