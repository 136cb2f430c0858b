#pragma once
// Draws the scene through every enabled camera by depth, with OpenGL 3.3 core. It only reads the
// scene; the window calls it from the render phase of the frame. Needs a current GL context.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Image.h"

namespace kx {

struct RenderTarget;

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int itemsDrawn = 0;     // renderers drawn, over every camera and the shadow pass
    int itemsCulled = 0;    // by distance or frustum
    int itemsOccluded = 0;  // wholly behind big boxes, and casting no shadow into the view
    int cameras = 0;
};

class Renderer {
public:
    Renderer();  // compiles the shaders; throws std::runtime_error naming the shader on failure
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // One frame into the window's framebuffer of this size in pixels.
    void Render(int width, int height);
    const RenderStats& stats() const { return stats_; }

    bool shadows = true;  // the sun's shadow map
    // Line drawings in world space, drawn over the scene by the next Render, then forgotten (debug
    // views: physics colliders).
    void DebugLine(const float from[3], const float to[3], const float rgba[4]);

    // Flat 2D triangles over the whole window: x, y in pixels from the top left, then r, g, b, a,
    // per vertex (the statistics overlay).
    void DrawOverlay(const std::vector<float>& vertices, int width, int height);

    // The last picture a camera drew into target (empty before its first frame), rows from the top.
    Image ReadTarget(const RenderTarget& target);
    // The GL texture holding target's picture, for whatever shows it (0 before its first frame).
    unsigned TargetTexture(const RenderTarget& target) const;

    // The window's current picture (the last frame rendered), rows from the top.
    static Image ReadPixels(int width, int height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

}  // namespace kx
