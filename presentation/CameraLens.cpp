/*
 * Finds an object's lens and resolves a layer's culling distance.
 */
#include "presentation/CameraLens.h"

#include "platform/ClassRegistry.h"
#include "platform/GameObject.h"

namespace kx {

CameraLens* CameraLens::Of(const GameObject* object) {
    return object ? object->GetComponent<CameraLens>() : nullptr;
}

// With a far plane of 1000, an entry of 150 gives 150; an entry of 0, or layer 32, gives 1000.
float CameraLens::CullDistance(int layer) const {
    if (layer < 0 || layer >= kLayers) return farClipPlane;
    const float d = layerCullDistances[static_cast<size_t>(layer)];
    return d > 0 ? d : farClipPlane;
}

KX_REGISTER_CLASS(CameraLens);
KX_REGISTER_CLASS(ImageEffect);

}  // namespace kx
