#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/Scripts.h"
#include "platform/Collider.h"
#include "presentation/SkyboxCameraScript.h"
#include "tests/presentation/CameraFixture.h"

namespace kx {
namespace {

using test::CameraFixture;
using test::ExpectNear;

class CameraFollowTest : public CameraFixture {
protected:
    Vec3 Forward() { return CameraTransform().forward(); }
    Vec3 LookAtPivot() { return Script().follow.cameraLookAt->transform()->position(); }
    void ExpectLooksAt(const Vec3& point) {
        ExpectNear(Forward(), Math::SafeNormalize(point - CameraTransform().position()), 1e-3f);
    }
    static void AxisReturns(float mouseX, float mouseY) {
        Input::SetVirtualAxis("Mouse X", mouseX);
        Input::SetVirtualAxis("Mouse Y", mouseY);
    }
};

TEST_F(CameraFollowTest, CameraSitsAtThePositionPivotAndLooksAtTheLookAtPivot) {
    Hero({3, 0, 4});
    MakeCamera();
    Scripts::cameras()->UpdateSettings("Chase");
    World::RunFrames(1);
    // Pivot at the hero + (0, 1, 0); offsets in the pivot's (world-aligned) axes.
    ExpectNear(CameraTransform().position(), {3, 3, -1});
    ExpectNear(LookAtPivot(), {3, 1, 6});
    ExpectLooksAt({3, 1, 6});
}

TEST_F(CameraFollowTest, AnAttachedPivotTurnsWithTheTarget) {
    GameObject* hero = Hero({10, 0, 0});
    hero->transform()->SetEulerAngles({0, 90, 0});  // facing +x
    MakeCamera();
    Scripts::cameras()->UpdateSettings("Attached");
    World::RunFrames(1);
    EXPECT_EQ(Script().follow.cameraTarget->transform()->parent(), hero->transform());
    ExpectNear(CameraTransform().position(), {5, 3, 0});
    ExpectLooksAt({12, 1, 0});
    // The pivot rides along as the hero moves.
    hero->transform()->SetPosition({10, 0, 20});
    World::RunFrames(1);
    ExpectNear(CameraTransform().position(), {5, 3, 20});
}

TEST_F(CameraFollowTest, TheCameraStaysStillWithoutATarget) {
    MakeCamera();
    Scripts::cameras()->UpdateSettings("Nowhere");  // names no scene object
    EXPECT_FALSE(Script().follow.target);
    World::RunFrames(1);
    const Vec3 at = CameraTransform().position();
    World::RunFrames(10);
    ExpectNear(CameraTransform().position(), at);
    ExpectLooksAt(LookAtPivot());
}

TEST_F(CameraFollowTest, PivotsLostWithTheirTargetAreBuiltAgain) {
    GameObject* hero = Hero();
    MakeCamera();
    Scripts::cameras()->UpdateSettings("Attached");
    World::RunFrames(1);
    Destroy(hero);  // the attached pivots go with it
    World::RunFrames(1);
    World::RunFrames(1);
    EXPECT_FALSE(Script().follow.target);
    ASSERT_TRUE(Script().follow.cameraTarget);
    EXPECT_EQ(Script().follow.cameraTarget->name(), "Camera1Target");
    EXPECT_EQ(GameObject::Find("Camera1Position")->transform()->parent(),
              Script().follow.cameraTarget->transform());
}

TEST_F(CameraFollowTest, SmoothingConvergesWithoutOvershoot) {
    Hero();
    MakeCamera();
    Scripts::cameras()->UpdateSettings("Smooth");
    const Vec3 wanted{0, 2, -5};
    // At 60 frames a second each frame closes part of the gap and never passes the wanted point.
    float gap = Math::Length(wanted - CameraTransform().position());
    for (int frame = 0; frame < 120; ++frame) {
        World::RunFrame(1.0f / 60.0f);
        const Vec3 p = CameraTransform().position();
        const float now = Math::Length(wanted - p);
        EXPECT_LE(now, gap + 1e-5f) << "frame " << frame;
        EXPECT_LE(p.y, wanted.y + 1e-5f);
        EXPECT_GE(p.z, wanted.z - 1e-5f);
        gap = now;
    }
    EXPECT_LT(gap, 1e-3f);
}

TEST_F(CameraFollowTest, ALongFrameLandsOnTheWantedPointInsteadOfPassingIt) {
    GameObject* hero = Hero();
    MakeCamera();
    Scripts::cameras()->UpdateSettings("Smooth");
    World::RunFrame(1.0f / 60.0f);
    hero->transform()->SetPosition({0, 0, 30});
    // (deltaTime + smoothed + real) / 3 x 15 is well above 1 for a half-second frame.
    World::RunFrame(0.5f);
    ExpectNear(CameraTransform().position(), {0, 2, 25}, 1e-3f);
}

TEST_F(CameraFollowTest, ObstaclesPullTheCameraInFrontOfThem) {
    struct Case {
        const char* what;
        int layer;
        float wallZ;  // a 1 m thick wall across the line from the look-at point to the camera
        float cameraZ;
        float nearPlane;
    };
    const Case cases[] = {
        {"building", 13, -6, -5.25f, 0.25f},
        {"ground", 0, -6, -5.25f, 0.25f},
        {"destructible", 14, -6, -5.25f, 0.25f},
        {"close wall: near plane shrinks with the share of the way", 13, -1, -0.25f, 0.05f},
        {"vehicles are not obstacles", 15, -6, -10, 0.5f},
        {"nor are enemies", 11, -6, -10, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scripts::cameras()->Reset();
        World::Reset();
        Physics::Reset();
        Hero();
        GameObject* wall = GameObject::Create("Wall");
        wall->SetLayer(c.layer);
        wall->transform()->SetPosition({0, 0, c.wallZ});
        wall->AddComponent<BoxCollider>()->SetSize({6, 6, 1});
        MakeCamera();
        Scripts::cameras()->UpdateSettings("Blocked");
        World::RunFrames(1);
        ExpectNear(CameraTransform().position(), {0, 0, c.cameraZ}, 1e-3f);
        EXPECT_NEAR(Lens().nearClipPlane, c.nearPlane, 1e-4f);
        if (c.cameraZ != -10) {
            // The look-at point moves back by as much as the camera came in.
            const float h = -(c.wallZ + 0.5f);
            ExpectNear(LookAtPivot(), {0, 0, 10 - h}, 1e-3f);
            EXPECT_EQ(Script().follow.rayCastHit.collider, wall->GetComponent<BoxCollider>());
        }
        ExpectLooksAt(LookAtPivot());
    }
}

TEST_F(CameraFollowTest, ShakeDiesOutInOneSecondOfTheCamerasClock) {
    Hero();
    MakeCamera();
    Scripts::cameras()->UpdateSettings("Chase");
    World::RunFrames(1);
    const Vec3 calm = Forward();
    Scripts::cameras()->activeCameraData->shakeIntensity = 13.33f;
    World::RunFrames(30);
    EXPECT_NEAR(Scripts::cameras()->activeCameraData->shakeIntensity, 6.665f, 0.01f);
    EXPECT_GT(Math::Angle(calm, Forward()), 0.1f);  // it shook
    World::RunFrames(31);
    EXPECT_FLOAT_EQ(Scripts::cameras()->activeCameraData->shakeIntensity, 0.0f);
}

TEST_F(CameraFollowTest, InPauseOnlyACameraOnTheRealClockLosesItsShake) {
    struct Case {
        const char* set;
        float after;
    };
    for (const Case& c : {Case{"Chase", 5.0f}, Case{"Unscaled", 0.0f}}) {
        SCOPED_TRACE(c.set);
        Scripts::cameras()->Reset();
        World::Reset();
        Time::Reset();
        Hero();
        MakeCamera();
        Scripts::cameras()->UpdateSettings(c.set);
        Time::SetTimeScale(0);
        Scripts::cameras()->activeCameraData->shakeIntensity = 5;
        World::RunFrames(60);
        EXPECT_FLOAT_EQ(Scripts::cameras()->activeCameraData->shakeIntensity, c.after);
    }
}

TEST_F(CameraFollowTest, PitchInputIsScaledClampedAndCanBeInverted) {
    struct Case {
        const char* what;
        bool invert;
        float axis;
        int frames;
        float pitch;
    };
    // Pitch set: sensitivity y 2, limits -20..40; the player's sensitivity 1.5: 3 degrees per unit.
    const Case cases[] = {
        {"up", false, 1, 5, 15},
        {"up to the limit", false, 1, 30, 40},
        {"inverted", true, 1, 5, -15},
        {"down to the lower limit", false, -1, 30, -20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scripts::cameras()->Reset();
        World::Reset();
        Hero();
        Scripts::gameData()->mouseSensitivity = 1.5f;
        Scripts::gameData()->invertMouse = c.invert;
        MakeCamera();
        Scripts::cameras()->UpdateSettings("Look");
        Scripts::cameras()->AllowInput(true);
        AxisReturns(0, c.axis);
        World::RunFrames(c.frames);
        EXPECT_NEAR(Script().mouseSettings.y, c.pitch, 1e-4f);
        // Pitching up lowers the camera behind the pivot: it orbits 4 m out.
        const float rad = c.pitch * Math::Deg2Rad;
        ExpectNear(CameraTransform().position(), {0, -4 * std::sin(rad), -4 * std::cos(rad)}, 1e-3f);
    }
}

TEST_F(CameraFollowTest, YawInputTurnsThePivot) {
    Hero();
    MakeCamera();
    Scripts::cameras()->UpdateSettings("Orbit");
    Scripts::cameras()->AllowInput(true);
    AxisReturns(2, 0);  // 2 x 3 = 6 degrees a frame
    World::RunFrames(15);
    EXPECT_FLOAT_EQ(Script().mouseSettings.x, 6.0f);
    ExpectNear(CameraTransform().position(), {-4, 0, 0}, 1e-3f);
    ExpectLooksAt({0, 0, 0});
}

TEST_F(CameraFollowTest, LookInputIsIgnoredUntilAllowed) {
    Hero();
    MakeCamera();
    Scripts::cameras()->UpdateSettings("Look");
    AxisReturns(5, 5);
    World::RunFrames(5);
    EXPECT_FLOAT_EQ(Script().mouseSettings.y, 0.0f);
    ExpectNear(CameraTransform().position(), {0, 0, -4});
}

TEST_F(CameraFollowTest, TouchStickPitchesFromWhereItWasReleased) {
    Hero();
    Scripts::gameData()->mobile = true;
    MakeCamera();
    Scripts::cameras()->UpdateSettings("Look");
    Scripts::cameras()->AllowInput(true);
    auto stickAt = [](float v) { Input::SetVirtualAxis("Mouse Y", v); };
    stickAt(0);
    World::RunFrames(1);  // idle: the pitch 0 is stored
    stickAt(0.5f);        // goal = 0 + 0.5 x |-20| = 10; each frame closes 30 % of the gap
    World::RunFrames(1);
    EXPECT_NEAR(Script().mouseSettings.y, 3.0f, 1e-4f);
    World::RunFrames(1);
    EXPECT_NEAR(Script().mouseSettings.y, 5.1f, 1e-4f);
    World::RunFrames(60);
    EXPECT_NEAR(Script().mouseSettings.y, 10.0f, 1e-3f);
    stickAt(0);  // released: the pitch stays and is stored
    World::RunFrames(2);
    EXPECT_NEAR(Script().mouseSettings.storedY, 10.0f, 1e-3f);
    stickAt(0.5f);  // the next push goes on from there, up to the limit
    World::RunFrames(60);
    EXPECT_NEAR(Script().mouseSettings.y, 20.0f, 1e-3f);
    stickAt(1.0f);
    World::RunFrames(60);
    EXPECT_NEAR(Script().mouseSettings.y, 30.0f, 1e-3f);  // 10 stored + 20, below the 40 limit
}

TEST_F(CameraFollowTest, TheListenerTravelsWithTheCamera) {
    gameRun->CreateServices();
    GameObject* listener = Scripts::audio()->audioGameObject.get();
    ASSERT_NE(listener, nullptr);
    Hero({0, 0, 10});
    MakeCamera();
    Scripts::cameras()->UpdateSettings("Chase");
    World::RunFrames(1);
    EXPECT_EQ(Script().audioObject.get(), listener);
    ExpectNear(listener->transform()->position(), CameraTransform().position());
    ExpectNear(listener->transform()->forward(), Forward(), 1e-4f);
}

TEST_F(CameraFollowTest, SkyboxCameraCopiesTheMainCamerasTurnAndLensButStaysAtTheOrigin) {
    Hero({50, 0, 50});
    MakeCamera();
    Lens().rect = {0.1f, 0, 0.8f, 1};
    Scripts::cameras()->UpdateSettings("Chase");
    GameObject* sky = GameObject::Create("SkyboxCamera");
    auto* skyLens = sky->AddComponent<Camera>();
    sky->AddComponent<SkyboxCameraScript>()->verticalOffset = 5;
    World::RunFrames(2);
    EXPECT_FLOAT_EQ(skyLens->fieldOfView, 50.0f);
    EXPECT_EQ(skyLens->rect, Lens().rect);
    ExpectNear(sky->transform()->position(), {0, 5, 0});
    EXPECT_LT(Math::Angle(sky->transform()->rotation(), CameraTransform().rotation()), 0.01f);

    // A new scene camera: the sky takes its lens again.
    Scripts::cameras()->Reset();
    World::RunFrames(1);
    MakeCamera();
    Scripts::cameras()->UpdateSettings("Attached");
    World::RunFrames(2);
    EXPECT_EQ(sky->GetComponent<SkyboxCameraScript>()->parentCamera.get(), &Lens());
    EXPECT_LT(Math::Angle(sky->transform()->rotation(), CameraTransform().rotation()), 0.01f);
}

TEST_F(CameraFollowTest, RunsRepeatWithTheSameSeed) {
    auto run = [this] {
        Scripts::cameras()->Reset();
        World::Reset();
        Time::Reset();
        Random::Reset();
        Hero();
        MakeCamera();
        Scripts::cameras()->UpdateSettings("Smooth");
        Scripts::cameras()->activeCameraData->shakeIntensity = 10;
        World::RunFrames(20);
        return std::vector<float>{CameraTransform().position().x, CameraTransform().forward().x,
                                  CameraTransform().forward().y};
    };
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace kx
