// The scene's gameplay camera on the built-in data: the level driver makes it when "Game" starts.
#include <gtest/gtest.h>

#include "core/AdConsent.h"
#include "core/Scripts.h"
#include "flow/StartUpRunner.h"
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
    // The base SetUp runs first, because the run state changed here is reached through the core
    // scripts that the base fixture prepares.
    void SetUp() override {
        CoreFixture::SetUp();
        // The clock is static and outlives a single test, so it is reset before the scene starts.
        Time::Reset();
        Scripts::runState()->scriptedConsent = false;
    }
};

// Checks the camera in two stages: what exists as soon as RunToGame returns, then where the camera
// stands once frames have run.
TEST_F(CameraGameSceneTest, TheGameSceneStartsWithOneCameraThatIsTheMainViewAndCarriesTheListener) {
    StartUpRunner::RunToGame();
    ASSERT_TRUE(Scripts::cameras()->initialized);
    ASSERT_EQ(Scripts::cameras()->cameraList.size(), 1u);
    GameObject* camera = Scripts::cameras()->activeCamera.get();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->name(), "Camera1");
    EXPECT_EQ(Camera::main(), camera->GetComponent<Camera>());
    // Placement is read only after these frames; the checks above need none.
    World::RunFrames(2);
    // The menu puts the camera on its anchor over the city.
    EXPECT_EQ(Scripts::cameras()->activeCameraData->settings, "Instant");
    test::ExpectNear(camera->transform()->position(), {-150, 60, -170});
    // The listener is compared with the camera rather than with fixed numbers, so this check fails
    // only if the two part.
    ASSERT_TRUE(Scripts::audio()->audioGameObject);
    test::ExpectNear(Scripts::audio()->audioGameObject->transform()->position(),
                     camera->transform()->position());
}

}  // namespace
}  // namespace kx
