#pragma once
// The records of the camera: one CameraData per camera, the follow mode's settings and the look-input
// settings, each bound by field name from the shared data ("Cameras", "CameraMouseSettings").
#include <cstdint>
#include <string>

#include "platform/Fields.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/PhysicsEvents.h"
#include "presentation/CameraStates.h"

namespace kx {

class GameObject;

struct CameraRay {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f};
    float length = 0;
};

struct CameraData {
    bool allowInput = false;  // look input (mouse or right stick) is read
    bool debug = false;       // not read
    int32_t id = 0;           // camera number, 1-based, set at creation
    CameraStates state = CameraStates::Follow;
    std::string settings = "Default";   // name of the camera set in use
    bool useUnscaledDeltaTime = false;  // frame time ignores the game time scale (keeps running in pause)
    float deltaTime = 0.01f;            // this frame's step, seconds
    float lastframe = 0;                // real seconds since start-up at the previous update
    float currentframe = 0;             // ... and at this one
    float myDelta = 0;                  // real seconds between the two
    bool shake = true;
    float shakeIntensity = 0;  // degrees; raised by weapons, explosions and heavy guns, decays 13.33/s
    Quat shakeSourceRotation = Math::Identity;  // not read
    Quat shakeTargetRotation = Math::Identity;  // not read
};
KX_FIELDS(CameraData, allowInput, debug, id, state, settings, useUnscaledDeltaTime, deltaTime, lastframe,
          currentframe, myDelta, shake, shakeIntensity);

// The follow mode. A fresh one is made from these defaults each time a set is applied.
struct CameraSettingsFollow {
    bool parentToTarget = false;            // attach the target pivot to the target instead of placing it
    bool useTargetUp = false;               // the camera's up is the target pivot's up instead of world up
    Vec3 previousUp = Math::Up;             // smoothed up vector
    float targetUpLerp = 0.01f;             // smoothing factor of the up vector, per frame
    std::string targetName = "None";        // scene object to follow; "None" = no change
    Ref<GameObject> target;                 // the followed object
    Vec3 targetOffset{0, 0, 0};             // target pivot offset in the pivot's own axes
    std::string lookAtName = "None";        // not read
    Ref<GameObject> lookAt;                 // parent of the look-at pivot (the target pivot)
    Vec3 lookAtOffset{0, 1, 0};             // local position of the look-at pivot
    std::string positionName = "None";      // not read
    Ref<GameObject> position;               // parent of the position pivot (the target pivot)
    Vec3 positionOffset{0, 1, 1};           // local position of the position pivot
    Vec3 lerpMultiplier{15, 15, 15};        // per-axis smoothing speed, 1/s
    bool lerp = false;                      // smooth the camera position
    float fov = 60;                         // vertical field of view, degrees
    std::string mouseSettings = "Default";  // name of the look-input set
    bool rayCasting = true;                 // pull the camera in front of obstacles
    int32_t rayCastLayers = 0x6001;         // obstacles: layers 0, 13 and 14
    CameraRay ray;                          // last obstacle test
    RaycastHit rayCastHit;                  // its hit; collider none when nothing was hit
    Ref<GameObject> cameraTarget, cameraLookAt, cameraPosition;  // the three pivots
};
KX_FIELDS(CameraSettingsFollow, parentToTarget, useTargetUp, previousUp, targetUpLerp, targetName,
          targetOffset, lookAtName, lookAtOffset, positionName, positionOffset, lerpMultiplier, lerp, fov,
          mouseSettings, rayCasting, rayCastLayers);

struct CameraMouseSettings {
    bool invertMouse = false;
    bool mouseLookX = false;      // yaw input on
    bool mouseLookY = false;      // pitch input on
    Vec2 mouseLookXLimit{0, 0};   // not read
    Vec2 mouseLookYLimit{0, 0};   // minimum and maximum pitch, degrees
    Vec2 mouseSensitivity{1, 1};  // per axis, times GameData.mouseSensitivity
    float x = 0;                  // this frame's yaw step, degrees
    float y = 0;                  // current pitch, degrees
    float storedY = 0;            // pitch when the vertical input was last idle
};
KX_FIELDS(CameraMouseSettings, invertMouse, mouseLookX, mouseLookY, mouseLookXLimit, mouseLookYLimit,
          mouseSensitivity, x, y, storedY);

// The other two states have no behaviour and no settings.
struct CameraSettingsMimic {};
struct CameraSettingsFree {};

}  // namespace kx
