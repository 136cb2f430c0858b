#pragma once
// The lens of a camera object, as the camera code sees it: field of view, clip planes, viewport,
// rendering path and per-layer cull distances, plus the image effects on the same object.
//
// Every lens read and write of the camera code goes through this component, so it is the one place
// to point at the renderer's camera component once that exists.
#include <array>
#include <string>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"

namespace kx {

class CameraLens : public Component {
public:
    static constexpr int kLayers = 32;

    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;  // metres
    float farClipPlane = 1000;   // metres
    float depth = 0;             // drawing order among cameras, lower first
    Vec4 rect{0, 0, 1, 1};       // viewport: x, y, width, height as fractions of the screen
    std::string renderingPath = "Forward";
    // Distance per layer beyond which its objects are not drawn; 0 = the far clip plane.
    std::array<float, kLayers> layerCullDistances{};
    bool layerCullSpherical = false;  // cull by distance from the camera instead of the view plane

    // The lens on object (nullptr when it has none).
    static CameraLens* Of(const GameObject* object);
    // The distance beyond which objects of layer are culled (the far plane when none is set).
    float CullDistance(int layer) const;
};
KX_FIELDS(CameraLens, fieldOfView, nearClipPlane, farClipPlane, depth, rect, renderingPath,
          layerCullSpherical);

// One post-processing pass on a camera object ("Bloom", "AmbientOcclusion", ...). Switched as a group
// by the quality level; the renderer applies the enabled ones.
class ImageEffect : public Component {
public:
    std::string effect = "None";
};
KX_FIELDS(ImageEffect, effect);

}  // namespace kx
