#pragma once
// The window's debug views: F1 a free-flying camera (WASD, Q/E down/up, mouse to look, shift fast),
// F3 the statistics overlay (frame time, draw calls, objects, physics time), F4 the physics
// wireframe (drawn by whoever sets extraDraw).
#include <chrono>
#include <functional>

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/Renderer.h"

namespace kx {

class Camera;

class DebugViews {
public:
    DebugViews();
    ~DebugViews();
    void OnKey(int sdlKey);
    void OnMouse(float dx, float dy);
    void BeginFrame(float seconds);
    void EndFrame();
    void QueueLines(Renderer& renderer);                   // before the frame is rendered
    void Draw(Renderer& renderer, int width, int height);  // the overlay, after

    bool freeFly = false;
    bool stats = false;
    bool wireframe = false;
    std::function<void(Renderer&)> extraDraw;

private:
    // Times the physics steps of the frame by standing between the world and the physics layer.
    struct PhysicsTimer : PhysicsHooks {
        PhysicsHooks* inner = nullptr;
        double seconds = 0;
        void Step(float dt) override;
        void DeliverNotices() override;
    };
    void ToggleFreeFly();
    PhysicsTimer timer_;
    Ref<Camera> fly_;
    float yaw_ = 0, pitch_ = 0;
    double frameMs_ = 0, physicsMs_ = 0, smoothFrameMs_ = 0;
    std::chrono::steady_clock::time_point frameStart_;
};

}  // namespace kx
