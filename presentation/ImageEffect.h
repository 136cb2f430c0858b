#pragma once
// One post-processing pass on a camera object ("Bloom", "AmbientOcclusion", ...). The quality level
// switches them as a group (CameraManager::SetPostProcessingEffects); the renderer draws the enabled
// ones.
#include <string>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class ImageEffect : public Component {
public:
    std::string effect = "None";
};
KX_FIELDS(ImageEffect, effect);

}  // namespace kx
