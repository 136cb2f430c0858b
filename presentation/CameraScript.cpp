/*
 * Drives one camera from a shared settings record. Initialize must come first: it takes the record
 * and, in Follow state, parses the follow and look-input sets and builds three named pivots.
 * LateUpdate then refreshes the record's clocks, and UpdateFollow reads look input, places the
 * pivots, tests for obstacles, smooths the movement and aims the camera. The audio listener is
 * moved last, so it gets this frame's result. The pivots are ordinary scene objects that can
 * vanish with their parent, so they are checked each frame.
 */
#include "presentation/CameraScript.h"
#include "core/Scripts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "platform/ClassRegistry.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "presentation/CameraManager.h"

namespace kx {

namespace {

// Attaches child to parent at a local position with no local rotation (the parent is only changed
// when it differs, so the sibling order stays put).
void AttachAt(Transform* child, Transform* parent, const Vec3& localPosition) {
    if (child->parent() != parent) child->SetParent(parent, false);
    child->SetLocalPositionAndRotation(localPosition, Math::Identity);
}

}  // namespace

// aCameraData must not be null, because InitializeSettings reads its state at once. A lens on the
// camera object itself is preferred over one on a child.
void CameraScript::Initialize(std::shared_ptr<CameraData> aCameraData) {
    cameraData = std::move(aCameraData);
    cameraObject = GetComponent<Camera>();
    if (!cameraObject) cameraObject = GetComponentInChildren<Camera>(true);
    InitializeSettings();
    TakeAudioObject();
}

// Starts from default follow settings, so nothing of an earlier set is left when the new one is
// parsed over them.
void CameraScript::InitializeSettings() {
    if (cameraData->state != CameraStates::Follow) return;
    follow = CameraSettingsFollow{};
    InitializeFollow(true);
}

// Id 2 with role "LookAt" gives "Camera2LookAt". An existing object of that name is taken again,
// so repeated initialization does not pile up pivots.
GameObject* CameraScript::Pivot(const char* role) {
    const std::string name = "Camera" + std::to_string(cameraData->id) + role;
    GameObject* pivot = GameObject::Find(name);
    return pivot ? pivot : GameObject::Create(name);
}

// With reParse false the set is not read again, so follow settings changed at run time stay, while
// the pivots are placed anew and look input starts over. The offsets must be parsed before the
// pivots are attached with them.
void CameraScript::InitializeFollow(bool reParse) {
    if (reParse) {
        if (const Dictionary* set = CameraManager::FindCameraSet(cameraData->settings))
            GenericFunctionsScript::ParseDictionaryToClass(*set, follow,
                                                           CameraManager::SetContext(cameraData->settings));
    }
    follow.cameraTarget = Pivot("Target");
    follow.cameraLookAt = Pivot("LookAt");
    follow.cameraPosition = Pivot("Position");
    Transform* pivot = follow.cameraTarget->transform();
    AttachAt(follow.cameraLookAt->transform(), pivot, follow.lookAtOffset);
    // This slot, like the position slot below, points back to the target pivot and loses any
    // object a caller had put there.
    follow.lookAt = follow.cameraTarget;
    AttachAt(follow.cameraPosition->transform(), pivot, follow.positionOffset);
    follow.position = follow.cameraTarget;
    // Without a target the pivot becomes a root object, and targetOffset is then its world
    // position.
    AttachAt(pivot, follow.target ? follow.target->transform() : nullptr, follow.targetOffset);

    mouseSettings = CameraMouseSettings{};
    if (const Dictionary* set = CameraManager::FindMouseSet(follow.mouseSettings)) {
        GenericFunctionsScript::ParseDictionaryToClass(*set, mouseSettings,
                                                       CameraManager::MouseSetContext(follow.mouseSettings));
    } else {
        // The camera still works, only without look input; say which set named what.
        Log::Warning("[CameraScript] Look-input set \"" + follow.mouseSettings + "\" does not exist (" +
                     CameraManager::SetContext(cameraData->settings) +
                     ", key mouseSettings). Please check SharedData.txt");
    }
    // Set after parsing, so the game-wide option wins over the set's own value.
    mouseSettings.invertMouse = Scripts::gameData()->invertMouse;
    if (cameraObject) cameraObject->fieldOfView = follow.fov;
}

void CameraScript::Reset() {
    if (cameraData && cameraData->state == CameraStates::Follow) ResetFollow();
}

void CameraScript::ResetFollow() {
    mouseSettings.x = 0;
    mouseSettings.y = 0;
    InitializeFollow(false);
}

void CameraScript::LateUpdate() {
    if (!cameraData) return;
    CameraData& data = *cameraData;
    data.deltaTime = data.useUnscaledDeltaTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Headless this is the simulated unscaled clock, so a run repeats.
    data.currentframe = Time::realtimeSinceStartup();
    // Real time between two calls, which goes on even while game time stands still.
    data.myDelta = data.currentframe - data.lastframe;
    data.lastframe = data.currentframe;

    if (data.state == CameraStates::Follow) UpdateFollow();

    // Tried again each frame until the listener object exists.
    if (!audioObject) TakeAudioObject();
    if (audioObject) {
        // The listener also takes the camera's turn, or sounds would pan by world axes.
        audioObject->transform()->SetPositionAndRotation(transform()->position(), transform()->rotation());
    }
}

void CameraScript::UpdateFollow() {
    CameraData& data = *cameraData;
    mouseSettings.invertMouse = Scripts::gameData()->invertMouse;
    if (data.allowInput && (mouseSettings.mouseLookX || mouseSettings.mouseLookY)) UpdateMouseInput();

    // A pivot attached to a followed object dies with it; build the three again.
    if (!follow.cameraTarget || !follow.cameraLookAt || !follow.cameraPosition) {
        InitializeFollow(false);
    }
    Transform* pivot = follow.cameraTarget->transform();
    Transform* lookAtPivot = follow.cameraLookAt->transform();
    Transform* positionPivot = follow.cameraPosition->transform();

    if (GameObject* target = follow.target.get()) {
        Transform* t = target->transform();
        // Attached, the pivot takes the target's rotation afresh each frame, because AttachAt
        // clears the local one. Otherwise it stands free in the world, keeps the rotation it was
        // given, and targetOffset runs along the pivot's own axes.
        if (follow.parentToTarget && !transform()->IsChildOf(t)) {
            AttachAt(pivot, t, follow.targetOffset);
        } else {
            if (pivot->parent()) pivot->SetParent(nullptr, true);
            const Vec3& o = follow.targetOffset;
            pivot->SetPosition(t->position() + pivot->right() * o.x + pivot->up() * o.y +
                               pivot->forward() * o.z);
        }
    }

    // An empty slot falls back to the target pivot. Attaching again each frame also undoes the
    // shift the obstacle code gives the look-at pivot.
    AttachAt(lookAtPivot, follow.lookAt ? follow.lookAt->transform() : pivot, follow.lookAtOffset);
    AttachAt(positionPivot, follow.position ? follow.position->transform() : pivot, follow.positionOffset);

    // Yaw goes first, since the pitch step reads it back and sets roll to zero. x is added as this
    // frame's turn, while y is the whole pitch.
    if (mouseSettings.mouseLookX) pivot->Rotate(Vec3(0, mouseSettings.x, 0), Space::Self);
    if (mouseSettings.mouseLookY) {
        const Vec3 e = pivot->localEulerAngles();
        pivot->SetLocalEulerAngles({-mouseSettings.y, e.y, 0});
    }

    const Vec3 p = positionPivot->position();
    const Vec3 l = lookAtPivot->position();
    const float dist = Math::Length(p - l);
    const Vec3 u = dist > Math::Epsilon ? (p - l) / dist : Vec3(0.0f);
    Vec3 wanted = p;

    if (follow.rayCasting) {
        follow.ray = {l, u, dist};
        follow.rayCastHit = RaycastHit{};
        // With the two pivots on one point there is nothing to test (and no direction to test along).
        const bool blocked =
            dist > Math::Epsilon &&
            Physics::Raycast(l, u, &follow.rayCastHit, dist, static_cast<uint32_t>(follow.rayCastLayers));
        float nearPlane = kClearNearPlane;
        if (blocked) {
            // Example: dist 4 with a hit at 3 puts the camera 2.75 from the look-at point and
            // shifts that point 1 further away along the line. The near plane is min(0.25, 0.75) =
            // 0.25; a hit at 0.5 would give 0.125.
            const float h = follow.rayCastHit.distance;
            wanted = follow.rayCastHit.point - kObstacleMargin * u;
            lookAtPivot->SetPosition(l - u * (dist - h));
            nearPlane = std::min(kBlockedNearPlane, h / dist);
        }
        if (cameraObject) cameraObject->nearClipPlane = nearPlane;
    }

    if (follow.lerp) {
        // Roughly the mean of three frame times. With all three at 0.02 and a multiplier of 5, k
        // is 0.1, so a tenth of the gap closes this frame, separately on each world axis.
        const float t = (data.deltaTime + Time::smoothDeltaTime() + data.myDelta) * 0.33333f;
        const Vec3 current = transform()->position();
        for (int axis = 0; axis < 3; ++axis) {
            // Clamped: a long frame (or a large multiplier) would otherwise carry the camera past
            // its wanted position and set it swinging.
            const float k = Math::Clamp01(t * follow.lerpMultiplier[axis]);
            wanted[axis] = current[axis] + (wanted[axis] - current[axis]) * k;
        }
    }

    if (cameraObject) cameraObject->fieldOfView = follow.fov;

    if (data.shake) {
        // A zero shake turns nothing; skipping it keeps the shared random stream untouched.
        if (data.shakeIntensity > 0) {
            // The kick turns the pivot after p and l were read, so this frame's wanted position is
            // unaffected; the aim is read later and moves if the look-at pivot hangs below the
            // target pivot.
            const Vec3 kick = Random::OnUnitSphere() * data.shakeIntensity;
            pivot->SetLocalRotation(pivot->localRotation() * Math::Euler(kick));
        }
        // An intensity of 5 fades out in about 0.375 seconds, and does not fade while deltaTime is
        // zero.
        data.shakeIntensity = std::max(0.0f, data.shakeIntensity - kShakeDecay * data.deltaTime);
    }

    // Placed before aiming, because LookAt works from the camera's current position.
    transform()->SetPosition(wanted);

    Vec3 up = Math::Up;
    if (follow.useTargetUp) {
        if (follow.lerp) {
            // Closes a fixed share of the gap per frame, whatever the frame time.
            follow.previousUp = Math::Lerp(follow.previousUp, pivot->up(), follow.targetUpLerp);
            up = follow.previousUp;
        } else {
            up = pivot->up();
        }
    }
    transform()->LookAt(lookAtPivot->position(), up);
}

// The pitch y carries over from frame to frame within the set's limits. These may stand in either
// order; std::clamp needs the lower one first, hence the min and max.
void CameraScript::UpdateMouseInput() {
    CameraMouseSettings& m = mouseSettings;
    const float s = Scripts::gameData()->mouseSensitivity;
    const Vec2& limit = m.mouseLookYLimit;
    m.x = Input::GetAxis("Mouse X") * m.mouseSensitivity.x * s;
    const float v = Input::GetAxis("Mouse Y");
    // Stored only while the axis rests, so it holds the starting pitch for the whole of the next
    // deflection.
    if (v == 0) m.storedY = m.y;
    if (v == 0 || !Scripts::gameData()->mobile) {
        m.y += (m.invertMouse ? -v : v) * m.mouseSensitivity.y * s;
        m.y = std::clamp(m.y, std::min(limit.x, limit.y), std::max(limit.x, limit.y));
    } else {
        // The touch stick's deflection is an offset from the pitch it was released at.
        const float goal = std::clamp(m.storedY + v * std::fabs(limit.x), std::min(limit.x, limit.y),
                                      std::max(limit.x, limit.y));
        // With limits -60 and 60, storedY 10 and v 0.5, the goal is 40; from y 10 the first frame
        // gives 40 - 30 * 0.7 = 19.
        m.y = goal + (m.y - goal) * kStickPitchKeep;
    }
}

void CameraScript::TakeAudioObject() {
    audioObject = CameraManager::ListenerObject();
}

KX_REGISTER_CLASS(CameraScript);

}  // namespace kx
