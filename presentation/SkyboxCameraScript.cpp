/*
 * Copies view rectangle, field of view and rotation from the gameplay camera to the sky camera,
 * late in the frame. The position is not copied.
 */
#include "presentation/SkyboxCameraScript.h"
#include "core/Scripts.h"

#include "platform/ClassRegistry.h"
#include "platform/GameObject.h"
#include "presentation/CameraManager.h"

namespace kx {

void SkyboxCameraScript::TakeParent() {
    GameObject* camera = Scripts::cameras()->activeCamera.get();
    parentCamera = camera ? camera->GetComponent<Camera>() : nullptr;
}

void SkyboxCameraScript::Start() {
    // The renderer has one rendering path, so there is none to copy.
    skyboxCamera = GetComponent<Camera>();
    TakeParent();
}

void SkyboxCameraScript::LateUpdate() {
    // Tries again while the ref is empty, as when no camera was active at Start.
    if (!parentCamera) TakeParent();
    if (parentCamera) {
        if (skyboxCamera) {
            skyboxCamera->rect = parentCamera->rect;
            skyboxCamera->fieldOfView = parentCamera->fieldOfView;
        }
        transform()->SetRotation(parentCamera->transform()->rotation());
    }
    // Outside the condition, so the height holds even without a parent camera.
    transform()->SetPosition({0, verticalOffset, 0});
}

KX_REGISTER_CLASS(SkyboxCameraScript);

}  // namespace kx
