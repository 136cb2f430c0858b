#pragma once
// Draws the interface over the finished scene: every canvas by sortingOrder, its batches of
// triangles (UiMesh) with their textures (sprite sheets, the glyph atlas, render targets, texture
// recipes) and clip rectangles. Needs a current GL context; the window calls it after Renderer::Render.
#include <memory>

namespace kx {

class Renderer;
class UiMesh;

class UiRenderer {
public:
    UiRenderer();  // compiles the shader; throws std::runtime_error naming it on failure
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Lays out and draws every canvas into the window's framebuffer of this size in pixels.
    void Draw(Renderer& renderer, int width, int height);
    int drawCalls() const { return drawCalls_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int drawCalls_ = 0;
};

}  // namespace kx
