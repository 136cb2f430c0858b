#pragma once
// The sky's own camera: it turns and zooms with the active camera but stays at the origin (raised by
// verticalOffset), so the sky dome never comes nearer.
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Object.h"
#include "platform/render/Camera.h"
#include "presentation/CameraScript.h"

namespace kx {

class SkyboxCameraScript : public Behaviour {
public:
    // After the gameplay camera has moved this frame.
    SkyboxCameraScript() { executionOrder = CameraScript::kExecutionOrder + 1; }

    float verticalOffset = 0;  // metres above the origin
    Ref<Camera> skyboxCamera;
    Ref<Camera> parentCamera;

    void Start() override;
    void LateUpdate() override;

private:
    void TakeParent();
};
KX_FIELDS(SkyboxCameraScript, verticalOffset);

}  // namespace kx
