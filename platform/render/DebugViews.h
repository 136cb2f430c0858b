#pragma once
// The window's debug views: F1 a free-flying camera (WASD, Q/E down/up, mouse to look, shift fast),
// F3 the statistics overlay (frame time, draw calls, objects, physics time), F4 the physics
// wireframe (drawn by whoever sets extraDraw). Keys and mouse are read through Input's latched
// frame, so a recorded session replays the debug views too.
#include <functional>
#include <string>

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/FrameClock.h"
#include "platform/render/Renderer.h"

namespace kx {

class Camera;

class DebugViews {
public:
    // Adds the world hook that reads the debug keys and flies the camera each frame.
    DebugViews();
    ~DebugViews();
    DebugViews(const DebugViews&) = delete;
    DebugViews& operator=(const DebugViews&) = delete;
    // Around the whole frame, so the overlay shows the frame's work beside its full interval.
    void BeginFrame();
    void EndFrame();
    void QueueLines(Renderer& renderer);                   // before the frame is rendered
    void Draw(Renderer& renderer, int width, int height);  // the overlay, after

    bool freeFly = false;
    bool stats = false;
    bool wireframe = false;
    std::function<void(Renderer&)> extraDraw;
    // The overlay's text, one line each.
    std::vector<std::string> StatsLines(const RenderStats& render) const;

private:
    // Times the physics steps of the frame by standing between the world and the physics layer.
    struct PhysicsTimer : PhysicsHooks {
        PhysicsHooks* inner = nullptr;
        double seconds = 0;
        void Step(float dt) override;
        void DeliverNotices() override;
    };
    // After the input phase: F1, F3, F4 and the free camera's keys and mouse.
    void ReadInput();
    void ToggleFreeFly();
    PhysicsTimer timer_;
    Ref<Camera> fly_;
    float yaw_ = 0, pitch_ = 0;
    double physicsMs_ = 0;
    FrameClock clock_;
    int hook_ = -1;
};

}  // namespace kx
