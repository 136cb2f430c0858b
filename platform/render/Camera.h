#pragma once
// A view of the scene. Cameras draw in order of depth (lowest first) into their viewport rectangle
// of the window, or into their render target.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"

namespace kx {

// Skybox: the sky, then the scene. SolidColor: backgroundColor. Depth: keeps the colour of the
// cameras drawn before (overlays). Nothing: clears nothing.
enum class CameraClear { Skybox, SolidColor, Depth, Nothing };
KX_ENUM_NAMES(CameraClear, Skybox, SolidColor, Depth, Nothing);

// An off-screen picture a camera draws into (the minimap). The renderer owns the GPU side; game code
// only sizes it and hands it to whatever shows it.
struct RenderTarget {
    int width = 256;
    int height = 256;
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    int32_t cullingMask = -1;  // bit per layer; -1 every layer
    Vec4 rect{0, 0, 1, 1};     // viewport x, y, width, height as shares of the target (origin bottom left)
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in metres
    // Per layer: objects farther than this are not drawn; 0 uses farClipPlane.
    std::array<float, 32> layerCullDistances{};
    bool layerCullSpherical = false;              // distance to the camera, else along its forward axis
    std::shared_ptr<RenderTarget> targetTexture;  // nullptr: the window
    // Leaves out what stands wholly behind big boxes (buildings, walls); the picture is the same.
    bool occlusionCulling = true;

    void OnEnable() override;
    void OnDisable() override;

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    // Where a world point is in the view: x, y from 0 to 1 across the viewport (origin bottom left),
    // z its distance in front of the camera in metres (negative behind it).
    Vec3 WorldToViewportPoint(const Vec3& world, float aspect) const;
    // The distance beyond which an object of that layer is culled.
    float CullDistance(int layer) const;

    // The first enabled camera tagged "MainCamera", else the first enabled one; nullptr when none.
    static Camera* main();
    // Every enabled camera, by depth (equal depths in the order enabled).
    static std::vector<Camera*> AllByDepth();
    static void AllByDepth(std::vector<Camera*>& out);  // into a buffer kept by the caller
};
KX_FIELDS(Camera, fieldOfView, nearClipPlane, farClipPlane, depth, cullingMask, rect, clearFlags,
          backgroundColor, orthographic, orthographicSize, layerCullSpherical);

}  // namespace kx
