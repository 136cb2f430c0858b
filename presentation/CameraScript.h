#pragma once
// The behaviour of one camera: runs its state's update after all other movement each frame. In
// Follow state three pivots carry it: the target pivot placed at (or attached to) the followed object,
// and below it the look-at pivot and the position pivot. The camera sits at the position pivot (pulled
// in front of obstacles), looks at the look-at pivot, and look input turns the target pivot.
#include <memory>

#include "platform/Component.h"
#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/render/Camera.h"
#include "presentation/CameraData.h"

namespace kx {

class CameraScript : public Behaviour {
public:
    // After every other behaviour's LateUpdate (movement and animation are done by then).
    static constexpr int kExecutionOrder = 100000;
    // Distance kept in front of an obstacle, metres.
    static constexpr float kObstacleMargin = 0.25f;
    // Near plane with nothing in the way, and its largest value in front of an obstacle.
    static constexpr float kClearNearPlane = 0.5f;
    static constexpr float kBlockedNearPlane = 0.25f;
    // Shake strength lost per second of the camera's frame time, degrees.
    static constexpr float kShakeDecay = 13.33f;
    // Share of the pitch gap kept each frame while the touch look stick is held.
    static constexpr float kStickPitchKeep = 0.7f;

    CameraScript() { executionOrder = kExecutionOrder; }

    Ref<Camera> cameraObject;                // the lens
    std::shared_ptr<CameraData> cameraData;  // shared with CameraManager::activeCameraData
    CameraMouseSettings mouseSettings;
    CameraSettingsFollow follow;
    CameraSettingsMimic mimic;
    CameraSettingsFree free;
    Ref<GameObject> audioObject;  // the audio listener's object, kept at the camera

    void Initialize(std::shared_ptr<CameraData> aCameraData);
    void InitializeSettings();
    void InitializeFollow(bool reParse = true);
    void Reset();
    void ResetFollow();
    void UpdateFollow();
    void UpdateMouseInput();

    void LateUpdate() override;

private:
    GameObject* Pivot(const char* role);
    void TakeAudioObject();
    // Read every frame: looked up once.
    InputName mouseX_{"Mouse X"};
    InputName mouseY_{"Mouse Y"};
};

}  // namespace kx
