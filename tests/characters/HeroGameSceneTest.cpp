// The hero in the "Game" scene on the built-in data, in process: the camera set follows him, bullet
// time switches the set, P pauses and frees the pointer.
#include <gtest/gtest.h>

#include "characters/Korvex.h"
#include "core/InputSetup.h"
#include "flow/LaunchMission.h"
#include "flow/StartUpRunner.h"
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
