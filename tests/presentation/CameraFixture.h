#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/Data.h"
#include "core/DicEntry.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "core/TextLoader.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraManager.h"
#include "presentation/CameraScript.h"
#include "tests/core/CoreFixture.h"

namespace kx::test {

// Small camera sets for the behaviour tests: "Default" stands still, "Chase" follows "Hero" from
// behind and above with no smoothing, obstacles or look input; the others change one thing each.
inline constexpr std::string_view kCameraTestData = R"(
Cameras_Begin
Default [#state: Follow, #useUnscaledDeltaTime: false, #shake: true, #targetName: None, #rayCasting: false, #mouseSettings: None]
Chase [#state: Follow, #useUnscaledDeltaTime: false, #shake: true, #targetName: Hero, #targetOffset: [0.0, 1.0, 0.0], #positionOffset: [0.0, 2.0, -5.0], #lookAtOffset: [0.0, 0.0, 2.0], #rayCasting: false, #mouseSettings: None, #fov: 50.0]
Smooth [#state: Follow, #targetName: Hero, #positionOffset: [0.0, 2.0, -5.0], #lookAtOffset: [0.0, 0.0, 2.0], #rayCasting: false, #mouseSettings: None, #lerp: true, #lerpMultiplier: [15.0, 15.0, 15.0]]
Attached [#state: Follow, #targetName: Hero, #parentToTarget: true, #targetOffset: [0.0, 1.0, 0.0], #positionOffset: [0.0, 2.0, -5.0], #lookAtOffset: [0.0, 0.0, 2.0], #rayCasting: false, #mouseSettings: None]
Blocked [#state: Follow, #targetName: Hero, #positionOffset: [0.0, 0.0, -10.0], #lookAtOffset: [0.0, 0.0, 0.0], #rayCasting: true, #mouseSettings: None]
Look [#state: Follow, #targetName: Hero, #parentToTarget: true, #positionOffset: [0.0, 0.0, -4.0], #lookAtOffset: [0.0, 0.0, 0.0], #rayCasting: false, #mouseSettings: Pitch]
Orbit [#state: Follow, #targetName: Hero, #positionOffset: [0.0, 0.0, -4.0], #lookAtOffset: [0.0, 0.0, 0.0], #rayCasting: false, #mouseSettings: Yaw]
Unscaled [#state: Follow, #useUnscaledDeltaTime: true, #targetName: Hero, #rayCasting: false, #mouseSettings: None]
Still [#state: None, #shake: false]
Nowhere [#state: Follow, #targetName: NoSuchObject, #rayCasting: false, #mouseSettings: None]
NoLook [#state: Follow, #targetName: Hero, #rayCasting: false, #mouseSettings: Missing]
Cameras_End
CameraMouseSettings_Begin
None [#mouseLookX: false, #mouseLookY: false]
Pitch [#mouseLookX: false, #mouseLookY: true, #mouseLookYLimit: [-20.0, 40.0], #mouseSensitivity: [1.0, 2.0]]
Yaw [#mouseLookX: true, #mouseLookY: false, #mouseSensitivity: [3.0, 1.0]]
CameraMouseSettings_End
)";

// An empty world with physics, a clean camera registry and the sets above as the shared data.
class CameraFixture : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        Time::Reset();
        Physics::Reset();
        Random::Reset();
        Input::Reset();
        UseSharedText(kCameraTestData);
        NewLevel();
    }
    void TearDown() override {
        CoreFixture::TearDown();
        Input::Reset();
        Physics::Reset();
    }
    void UseSharedText(std::string_view text) {
        gameRun->data.Shared = std::make_shared<Dictionary>();
        TextLoader::LoadText(text, *gameRun->data.Shared);
    }
    CameraManager& cameras() { return gameLevel->cameras; }
    // Initialised registry with one camera, the active one.
    GameObject* MakeCamera() {
        cameras().Initialize();
        return cameras().AddCamera();
    }
    CameraScript& Script() { return *cameras().activeCameraScript; }
    Camera& Lens() { return *Script().cameraObject; }
    Transform& CameraTransform() { return *cameras().activeCamera->transform(); }
    static GameObject* Hero(const Vec3& at = {0, 0, 0}) {
        GameObject* hero = GameObject::Create("Hero");
        hero->transform()->SetPosition(at);
        return hero;
    }
};

inline void ExpectNear(const Vec3& got, const Vec3& want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

}  // namespace kx::test
