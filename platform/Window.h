#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context, the wall-clock frame loop and
// the debug views (F1 free-fly camera, F3 statistics, F4 physics wireframe). Headless runs never
// create one. SDL and GL stay behind this header.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/Image.h"
#include "platform/render/Renderer.h"

namespace kx {

struct WindowOptions {
    std::string title = "korvex";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    int fullscreenWidth = 0;  // 0: the desktop's size
    int fullscreenHeight = 0;
    bool vsync = true;
    int targetFrameRate = -1;  // frames per second; -1 no cap beyond vsync
    bool resizable = true;
};

struct WindowRun {
    int frames = 0;  // 0: until the window is closed
    // Each frame advances the game by World::FrameTime() instead of the wall clock, so the picture
    // of frame N is the same on every machine (screenshots, the render smoke test).
    bool fixedFrameTime = false;
    std::filesystem::path screenshot;  // written as PNG after the last frame, then the run ends
    std::vector<std::pair<int, std::filesystem::path>> shotsAt;  // frame (from 1) and PNG, on the way
};

class Window {
public:
    enum class Status { Open, NoDisplay, Failed };

    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // NoDisplay when there is no video device to show a window on (SDL_VIDEODRIVER=offscreen gives
    // an off-screen one); error then holds one line saying why.
    Status Open(const WindowOptions& options, std::string& error);
    bool isOpen() const;
    // Whether a window could be shown at all, without starting SDL (so a run without a display
    // can say so before doing anything else).
    static bool DisplayAvailable(std::string& error);

    // Frames until closed or the count is reached. Throws std::runtime_error when the screenshot
    // cannot be written.
    void Run(const WindowRun& run);
    // One frame: events, World::RunFrame(seconds), the render hook, the swap. false once closed.
    bool Frame(float seconds);

    int width() const;  // drawable size in pixels
    int height() const;
    Renderer& renderer();
    // The frame just rendered (call before the next Frame).
    Image Screenshot();
    // Called with the frame's drawing done, before the swap, for extra debug drawing (F4 colliders).
    void SetDebugDraw(std::function<void(Renderer&)> draw);
    // What F3 and F4 switch: the statistics overlay and the physics wireframe.
    void ShowDebugViews(bool statistics, bool wireframe);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace kx
