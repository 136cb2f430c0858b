// The scene's gameplay camera on the built-in data: the level driver makes it when "Game" starts.
#include <gtest/gtest.h>

#include "core/AdConsent.h"
#include "core/StartUpRunner.h"
#include "missions/MissionManager.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraManager.h"
#include "presentation/CameraScript.h"
#include "tests/core/CoreFixture.h"
#include "tests/presentation/CameraFixture.h"

namespace kx {
namespace {

class CameraGameSceneTest : public test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        Time::Reset();
        MissionManager::Reset();
        CameraManager::Reset();
        AdConsent::scriptedAnswer = false;
    }
    void TearDown() override {
        CameraManager::Reset();
        MissionManager::Reset();
        CoreFixture::TearDown();
    }
};

TEST_F(CameraGameSceneTest, TheGameSceneStartsWithOneCameraThatIsTheMainViewAndCarriesTheListener) {
    StartUpRunner::RunToGame();
    ASSERT_TRUE(CameraManager::initialized);
    ASSERT_EQ(CameraManager::cameraList.size(), 1u);
    GameObject* camera = CameraManager::activeCamera.get();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->name(), "Camera1");
    EXPECT_EQ(Camera::main(), camera->GetComponent<Camera>());
    EXPECT_EQ(CameraManager::activeCameraData->settings, "Default");
    World::RunFrames(2);
    // "Default" stands over the city until the menu aims the camera.
    test::ExpectNear(camera->transform()->position(), {-150, 60, -170});
    ASSERT_TRUE(AudioManager::audioGameObject);
    test::ExpectNear(AudioManager::audioGameObject->transform()->position(), camera->transform()->position());
}

}  // namespace
}  // namespace kx
