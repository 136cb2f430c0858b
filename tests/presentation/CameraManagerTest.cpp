/*
 * Exercises the camera manager from making a camera to applying named settings, quality and reset.
 * A test makes its camera with MakeCamera, acts through the manager held by Scripts, and then
 * reads the result from the active camera's record, its script or its lens. The record and the
 * follow settings are separate stores: applying a set patches the first and rebuilds the second.
 * The manager and the world are shared state, so a test that needs a second start in one body
 * resets the manager, then the world, before it makes a camera again.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/DataError.h"
#include "core/Scripts.h"
#include "missions/MissionManager.h"
#include "platform/Log.h"
#include "platform/render/Camera.h"
#include "presentation/CameraData.h"
#include "presentation/ImageEffect.h"
#include "presentation/Options.h"
#include "tests/presentation/CameraFixture.h"

namespace kx {
namespace {

using test::CameraFixture;

class CameraManagerTest : public CameraFixture {};

// Numbers start at 1 and appear both in the object's name and in the record's id. Adding a second
// camera must not take over: the first stays active and the new one waits switched off.
TEST_F(CameraManagerTest, FirstCameraIsActiveAndLaterOnesStartInactive) {
    GameObject* first = MakeCamera();
    GameObject* second = Scripts::cameras()->AddCamera();
    EXPECT_EQ(first->name(), "Camera1");
    EXPECT_EQ(second->name(), "Camera2");
    EXPECT_TRUE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(Scripts::cameras()->activeCamera.get(), first);
    EXPECT_EQ(Scripts::cameras()->activeCameraData->id, 1);
    EXPECT_EQ(second->GetComponent<CameraScript>()->cameraData->id, 2);
    EXPECT_EQ(Scripts::cameras()->activeCameraData->settings, "Default");
    ASSERT_EQ(Scripts::cameras()->cameraList.size(), 2u);
    // Each camera has its own pivots, named after its number.
    EXPECT_NE(GameObject::Find("Camera1Target"), nullptr);
    EXPECT_NE(GameObject::Find("Camera1LookAt"), nullptr);
    EXPECT_NE(GameObject::Find("Camera1Position"), nullptr);
    EXPECT_NE(GameObject::Find("Camera2Target"), nullptr);
}

// The template is chosen when the camera is made: desktop gives two image effects and a far plane
// of 1500, touch gives none and 900.
TEST_F(CameraManagerTest, TouchDevicesGetTheTemplateWithoutImageEffects) {
    struct Case {
        bool mobile;
        size_t effects;
        float farPlane;  // as the template writes it
    };
    for (const Case& c : {Case{false, 2, 1500}, Case{true, 0, 900}}) {
        SCOPED_TRACE(c.mobile ? "touch" : "desktop");
        // The manager drops its cameras before the world is wiped, and the device flag is set
        // before MakeCamera, since changing it later would not swap the template.
        Scripts::cameras()->Reset();
        World::Reset();
        Scripts::gameData()->mobile = c.mobile;
        GameObject* camera = MakeCamera();
        EXPECT_EQ(camera->GetComponents<ImageEffect>().size(), c.effects);
        ASSERT_NE(camera->GetComponent<Camera>(), nullptr);
        EXPECT_FLOAT_EQ(camera->GetComponent<Camera>()->farClipPlane, c.farPlane);
        // The script must hold the lens of its own object; the other settings reach the view
        // through this reference.
        EXPECT_EQ(Script().cameraObject.get(), camera->GetComponent<Camera>());
        EXPECT_EQ(camera->tag(), "MainCamera");  // the renderer's main view
    }
}

// The error has to name the file, the section and the missing set, so that whoever edits the data
// can find the place from the message alone.
TEST_F(CameraManagerTest, MissingDefaultSetIsADataErrorNamingIt) {
    // A Cameras section that exists but holds only "Other", so the lookup fails at the set and not
    // at the section.
    UseSharedText("Cameras_Begin\nOther [#state: Follow]\nCameras_End\n");
    // Kept outside the try block: initializing must succeed, and the error is expected from
    // AddCamera.
    Scripts::cameras()->Initialize();
    try {
        Scripts::cameras()->AddCamera();
        FAIL() << "no error";
    } catch (const DataError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("SharedData.txt"), std::string::npos) << what;
        EXPECT_NE(what.find("Cameras"), std::string::npos) << what;
        EXPECT_NE(what.find("Default"), std::string::npos) << what;
    }
    // A failed creation must not leave a half-made camera in the list.
    EXPECT_TRUE(Scripts::cameras()->cameraList.empty());
}

TEST_F(CameraManagerTest, ApplyingASetBindsItAndFollowsItsNamedTarget) {
    // The hero exists before the set is applied, so that the name "Hero" in "Chase" can be
    // resolved to an object.
    GameObject* hero = Hero({3, 0, 4});
    MakeCamera();
    Scripts::cameras()->UpdateSettings("Chase");
    const CameraSettingsFollow& f = Script().follow;
    EXPECT_EQ(Scripts::cameras()->activeCameraData->settings, "Chase");
    EXPECT_EQ(f.targetName, "Hero");
    EXPECT_EQ(f.target.get(), hero);
    test::ExpectNear(f.positionOffset, {0, 2, -5});
    EXPECT_FLOAT_EQ(f.fov, 50.0f);
    // The field of view is held twice, in the follow settings and on the lens, and applying a set
    // must bring both to 50.
    EXPECT_FLOAT_EQ(Lens().fieldOfView, 50.0f);
    // The pivots hang below the target pivot at the set's offsets.
    EXPECT_EQ(f.cameraPosition->transform()->parent(), f.cameraTarget->transform());
    // Local positions are checked because the offsets are relative to the target pivot: {0, 2, -5}
    // is two units up and five behind it.
    test::ExpectNear(f.cameraPosition->transform()->localPosition(), {0, 2, -5});
    test::ExpectNear(f.cameraLookAt->transform()->localPosition(), {0, 0, 2});
}

// Follow settings start again from their defaults with each set, so nothing leaks from the set
// before. The camera record is patched, so values given earlier survive unless the new set writes
// them.
TEST_F(CameraManagerTest, EverySetStartsFromFreshFollowSettingsButTheCameraRecordOnlyChangesItsKeys) {
    Hero();
    MakeCamera();
    Scripts::cameras()->UpdateSettings("Smooth");
    ASSERT_TRUE(Script().follow.lerp);
    Scripts::cameras()->UpdateSetting("shakeIntensity", 4.0f);
    Scripts::cameras()->UpdateSettings("Unscaled");  // gives neither lerp nor offsets
    // A default-built object supplies the expected values, so the test keeps working when a
    // default changes.
    const CameraSettingsFollow fresh;
    EXPECT_FALSE(Script().follow.lerp);
    test::ExpectNear(Script().follow.positionOffset, fresh.positionOffset);
    test::ExpectNear(Script().follow.lookAtOffset, fresh.lookAtOffset);
    EXPECT_FLOAT_EQ(Script().follow.fov, fresh.fov);
    EXPECT_TRUE(Scripts::cameras()->activeCameraData->useUnscaledDeltaTime);
    // A key the set leaves out keeps the record's value.
    EXPECT_FLOAT_EQ(Scripts::cameras()->activeCameraData->shakeIntensity, 4.0f);
    // The record would keep true if nothing wrote the key, so false here shows that applying
    // "Chase" writes it.
    Scripts::cameras()->UpdateSettings("Chase");
    EXPECT_FALSE(Scripts::cameras()->activeCameraData->useUnscaledDeltaTime);
}

// "Chase" names Hero, and Hero exists, so only the passed transform can explain the anchor being
// followed. The stored name changes too, which keeps name and target in agreement.
TEST_F(CameraManagerTest, AGivenTargetWinsOverTheSetsName) {
    Hero();
    GameObject* anchor = GameObject::Create("MenuCamera_Dummy");
    MakeCamera();
    Scripts::cameras()->UpdateSettings("Chase", anchor->transform());
    EXPECT_EQ(Script().follow.target.get(), anchor);
    EXPECT_EQ(Script().follow.targetName, "MenuCamera_Dummy");
}

TEST_F(CameraManagerTest, MissingSetWarnsAndChangesNothing) {
    GameObject* hero = Hero();
    MakeCamera();
    Scripts::cameras()->UpdateSettings("Chase");
    // Capture starts after "Chase" is applied, so the single line counted below belongs to the
    // missing set.
    Log::StartCapture();
    Scripts::cameras()->UpdateSettings("NoSuchSet");
    const auto lines = Log::StopCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_EQ(lines[0].message, "[CameraManager] Set does not exist. Please check SharedData.txt");
    EXPECT_EQ(Scripts::cameras()->activeCameraData->settings, "Chase");
    EXPECT_EQ(Script().follow.target.get(), hero);
    test::ExpectNear(Script().follow.positionOffset, {0, 2, -5});
}

// Unlike a missing camera set, a missing look-input set does not stop the camera set from being
// applied: "NoLook" becomes current and both look axes stay off. The warning names the set, its
// section and the key that refers to it.
TEST_F(CameraManagerTest, AMissingLookInputSetIsNamedAndLeavesLookInputOff) {
    Hero();
    MakeCamera();
    Log::StartCapture();
    Scripts::cameras()->UpdateSettings("NoLook");
    const auto lines = Log::StopCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_EQ(lines[0].message,
              "[CameraScript] Look-input set \"Missing\" does not exist (SharedData.txt: Cameras/NoLook, key "
              "mouseSettings). Please check SharedData.txt");
    EXPECT_EQ(Scripts::cameras()->activeCameraData->settings, "NoLook");
    EXPECT_FALSE(Script().mouseSettings.mouseLookX);
    EXPECT_FALSE(Script().mouseSettings.mouseLookY);
}

// A name is looked up in the camera record first and in the follow settings after it. Reading
// gives a field value, a transform for "target", or an empty result for an unknown name; writing
// an unknown name does nothing.
TEST_F(CameraManagerTest, SettingsByNameReachTheRecordThenTheFollowSettings) {
    GameObject* hero = Hero();
    MakeCamera();
    Scripts::cameras()->UpdateSettings("Chase");
    Scripts::cameras()->UpdateSetting("lerp", true);
    EXPECT_TRUE(Script().follow.lerp);
    Scripts::cameras()->UpdateSetting("shakeIntensity", 2.5f);
    EXPECT_FLOAT_EQ(Scripts::cameras()->activeCameraData->shakeIntensity, 2.5f);
    Scripts::cameras()->UpdateSetting("noSuchSetting", 1.0f);  // ignored

    // Two variants are nested: the outer one tells a field from a transform, the inner one holds
    // the field's type. std::get throws on the wrong alternative, so the kind is checked along
    // with the value.
    EXPECT_EQ(std::get<bool>(std::get<FieldValue>(Scripts::cameras()->GetSetting("lerp"))), true);
    EXPECT_EQ(std::get<std::string>(std::get<FieldValue>(Scripts::cameras()->GetSetting("settings"))),
              "Chase");
    EXPECT_EQ(std::get<Transform*>(Scripts::cameras()->GetSetting("target")), hero->transform());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(Scripts::cameras()->GetSetting("noSuchSetting")));

    GameObject* other = GameObject::Create("Other");
    Scripts::cameras()->UpdateSetting("target", other->transform());
    EXPECT_EQ(Script().follow.target.get(), other);
    // The cast gives the null its pointer type, so it counts as a target. Clearing the target
    // still reads back as a transform, a null one, and not as the empty result of an unknown name.
    Scripts::cameras()->UpdateSetting("target", static_cast<Transform*>(nullptr));
    EXPECT_EQ(std::get<Transform*>(Scripts::cameras()->GetSetting("target")), nullptr);

    // A value of another kind than the field's is refused, naming the field.
    EXPECT_THROW(Scripts::cameras()->UpdateSetting("lerp", 1.0f), std::invalid_argument);
    EXPECT_THROW(Scripts::cameras()->UpdateSetting("lerp", hero->transform()), std::invalid_argument);
    EXPECT_THROW(Scripts::cameras()->UpdateSetting("target", true), std::invalid_argument);
}

// With the state None the follow settings are out of reach by name: reading "lerp" gives the empty
// result and writing it is ignored without an error. "shake" belongs to the record and stays
// readable.
TEST_F(CameraManagerTest, OutsideFollowOnlyTheCameraRecordIsReachedByName) {
    MakeCamera();
    Scripts::cameras()->UpdateSettings("Still");
    EXPECT_EQ(Scripts::cameras()->activeCameraData->state, CameraStates::None);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(Scripts::cameras()->GetSetting("lerp")));
    Scripts::cameras()->UpdateSetting("lerp", true);
    EXPECT_FALSE(Script().follow.lerp);
    EXPECT_TRUE(std::holds_alternative<FieldValue>(Scripts::cameras()->GetSetting("shake")));
}

TEST_F(CameraManagerTest, AllowInputSwitchesLookInputAndResetsThePitch) {
    Hero();
    MakeCamera();
    Scripts::cameras()->UpdateSettings("Look");
    Scripts::cameras()->AllowInput(true);
    EXPECT_TRUE(Scripts::cameras()->activeCameraData->allowInput);
    // The axis stays at 5 for the rest of the test, so the later zero pitch cannot come from a
    // released axis.
    Input::SetVirtualAxis("Mouse Y", 5.0f);
    World::RunFrames(2);
    EXPECT_GT(Script().mouseSettings.y, 0.0f);
    Scripts::cameras()->AllowInput(false);
    EXPECT_FALSE(Scripts::cameras()->activeCameraData->allowInput);
    // Checked before another frame runs: the reset is done by AllowInput itself.
    EXPECT_FLOAT_EQ(Script().mouseSettings.y, 0.0f);
    World::RunFrames(2);
    EXPECT_FLOAT_EQ(Script().mouseSettings.y, 0.0f);  // input off: the axis is no longer read
}

// Both directions are checked, so a camera that merely starts with one of the two values cannot
// pass.
TEST_F(CameraManagerTest, TheMissionsInputSwitchReachesTheCamera) {
    MakeCamera();
    Scripts::missions()->MissionInput(true);
    EXPECT_TRUE(Scripts::cameras()->activeCameraData->allowInput);
    Scripts::missions()->MissionInput(false);
    EXPECT_FALSE(Scripts::cameras()->activeCameraData->allowInput);
}

TEST_F(CameraManagerTest, CullDistancesFollowTheQualityTable) {
    struct Case {
        const char* quality;
        bool mobile;
        // Entry 0 belongs to layer 11 and entry 5 to layer 16.
        std::array<float, 6> layers11to16;
    };
    const Case cases[] = {
        {"Fastest", false, {150, 500, 0, 200, 275, 75}},  {"Simple", false, {300, 750, 0, 500, 700, 150}},
        {"Fantastic", false, {0, 0, 0, 0, 0, 0}},         {"Good", false, {0, 0, 0, 0, 0, 0}},
        {"Fantastic", true, {150, 500, 0, 200, 275, 75}},  // touch devices always cull as Fastest
    };
    // One camera serves all cases, which works because quality and device flag are read at each
    // call and not kept from creation.
    MakeCamera();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quality) + (c.mobile ? " on touch" : ""));
        Scripts::gameData()->mobile = c.mobile;
        // Values that no case expects are put in first, so a layer that should be 0 passes only if
        // it was really written.
        Lens().layerCullSpherical = false;
        Lens().layerCullDistances.fill(-1);
        Scripts::cameras()->SetCullingDistances(c.quality);
        EXPECT_TRUE(Lens().layerCullSpherical);
        for (int layer = 0; layer < 32; ++layer) {
            // Layer 12 takes entry 1, which is 500 for "Fastest"; layers outside 11 to 16 must be
            // 0.
            const float want =
                layer >= 11 && layer <= 16 ? c.layers11to16[static_cast<size_t>(layer - 11)] : 0.0f;
            EXPECT_FLOAT_EQ(Lens().layerCullDistances[static_cast<size_t>(layer)], want) << "layer " << layer;
        }
    }
    EXPECT_FLOAT_EQ(Lens().CullDistance(13), Lens().farClipPlane);  // 0 means the far plane
}

TEST_F(CameraManagerTest, CreationAppliesTheQualityOfTheGameSettings) {
    // Quality is set before MakeCamera because creation is what applies it: "Fastest" gives layer
    // 11 a distance of 150.
    Scripts::data()->quality = "Fastest";
    MakeCamera();
    EXPECT_FLOAT_EQ(Lens().layerCullDistances[11], 150.0f);
    for (ImageEffect* effect : Scripts::cameras()->activeCamera->GetComponents<ImageEffect>())
        EXPECT_FALSE(effect->enabled());
    Scripts::cameras()->Reset();
    World::Reset();
    Scripts::data()->quality = "Fantastic";
    MakeCamera();
    // Without this check the loop below would pass on a camera that has no effects at all.
    ASSERT_FALSE(Scripts::cameras()->activeCamera->GetComponents<ImageEffect>().empty());
    for (ImageEffect* effect : Scripts::cameras()->activeCamera->GetComponents<ImageEffect>())
        EXPECT_TRUE(effect->enabled());
    // The effects can also be switched off directly, while the quality stays "Fantastic".
    Scripts::cameras()->SetPostProcessingEffects(false);
    for (ImageEffect* effect : Scripts::cameras()->activeCamera->GetComponents<ImageEffect>())
        EXPECT_FALSE(effect->enabled());
}

// SetVisuals carries the stored quality to a camera that already exists. Going down to "Simple"
// and back up shows that effects return and that layer 12 goes from 750 to 0, so no old distance
// is left behind.
TEST_F(CameraManagerTest, ChangingTheVisualQualityReachesTheActiveCamera) {
    Scripts::data()->quality = "Fantastic";
    MakeCamera();
    Scripts::data()->quality = "Simple";
    Scripts::options()->SetVisuals();
    EXPECT_FLOAT_EQ(Lens().layerCullDistances[12], 750.0f);
    for (ImageEffect* effect : Scripts::cameras()->activeCamera->GetComponents<ImageEffect>())
        EXPECT_FALSE(effect->enabled());
    Scripts::data()->quality = "Fantastic";
    Scripts::options()->SetVisuals();
    EXPECT_FLOAT_EQ(Lens().layerCullDistances[12], 0.0f);
    for (ImageEffect* effect : Scripts::cameras()->activeCamera->GetComponents<ImageEffect>())
        EXPECT_TRUE(effect->enabled());
}

// Two guards are covered: first there is no camera at all, then there is one but the manager is
// marked as not initialized.
TEST_F(CameraManagerTest, EffectsAndCullingWaitForInitializeAndACamera) {
    Scripts::cameras()->SetCullingDistances("Fastest");  // nothing to act on: no failure
    Scripts::cameras()->SetPostProcessingEffects(true);
    MakeCamera();
    Scripts::cameras()->initialized = false;
    // 7 occurs in no quality row, so any write by the refused call would show.
    Lens().layerCullDistances.fill(7);
    Scripts::cameras()->SetCullingDistances("Fastest");
    EXPECT_FLOAT_EQ(Lens().layerCullDistances[11], 7.0f);
}

TEST_F(CameraManagerTest, ResetDestroysEveryCamera) {
    GameObject* first = MakeCamera();
    GameObject* second = Scripts::cameras()->AddCamera();
    // These references turn false once their objects are destroyed, whereas the plain pointers
    // could no longer be used.
    Ref<GameObject> a(first), b(second);
    Scripts::cameras()->Reset();
    // Destroyed objects go at the end of a frame, so one must pass before the references are
    // tested.
    World::RunFrames(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(Scripts::cameras()->cameraList.empty());
    EXPECT_FALSE(Scripts::cameras()->activeCamera);
    EXPECT_EQ(Scripts::cameras()->activeCameraData, nullptr);
    Scripts::cameras()->UpdateSettings("Chase");  // no camera: nothing happens
}

}  // namespace
}  // namespace kx
