#include "presentation/SkyboxCameraScript.h"

#include "platform/ClassRegistry.h"
#include "platform/GameObject.h"
#include "presentation/CameraManager.h"

namespace kx {

void SkyboxCameraScript::TakeParent() {
    parentCamera = CameraLens::Of(CameraManager::activeCamera.get());
}

void SkyboxCameraScript::Start() {
    skyboxCamera = GetComponent<CameraLens>();
    TakeParent();
    if (skyboxCamera && parentCamera) skyboxCamera->renderingPath = parentCamera->renderingPath;
}

void SkyboxCameraScript::LateUpdate() {
    if (!parentCamera) TakeParent();
    if (parentCamera) {
        if (skyboxCamera) {
            skyboxCamera->rect = parentCamera->rect;
            skyboxCamera->fieldOfView = parentCamera->fieldOfView;
        }
        transform()->SetRotation(parentCamera->transform()->rotation());
    }
    transform()->SetPosition({0, verticalOffset, 0});
}

KX_REGISTER_CLASS(SkyboxCameraScript);

}  // namespace kx
