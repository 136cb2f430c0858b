#include "platform/render/DebugViews.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ColliderWireframe.h"
#include "platform/render/DebugFont.h"

namespace kx {

void DebugViews::PhysicsTimer::Step(float dt) {
    const auto t0 = std::chrono::steady_clock::now();
    if (inner) inner->Step(dt);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void DebugViews::PhysicsTimer::DeliverNotices() {
    if (inner) inner->DeliverNotices();
}

DebugViews::DebugViews() = default;

DebugViews::~DebugViews() {
    if (World::Physics() == &timer_) World::SetPhysics(timer_.inner);
    if (fly_) Destroy(fly_->gameObject());
}

void DebugViews::OnKey(int key) {
    if (key == SDLK_F1) ToggleFreeFly();
    if (key == SDLK_F3) stats = !stats;
    if (key == SDLK_F4) wireframe = !wireframe;
}

void DebugViews::OnMouse(float dx, float dy) {
    if (!freeFly) return;
    yaw_ += dx * 0.15f;
    pitch_ = Math::Clamp(pitch_ + dy * 0.15f, -89.0f, 89.0f);
}

void DebugViews::ToggleFreeFly() {
    freeFly = !freeFly;
    SDL_SetRelativeMouseMode(freeFly ? SDL_TRUE : SDL_FALSE);
    if (!freeFly) {
        if (fly_) Destroy(fly_->gameObject());
        fly_ = nullptr;
        return;
    }
    GameObject* go = GameObject::Create("DebugFlyCamera");
    DontDestroyOnLoad(go);
    Camera* cam = go->AddComponent<Camera>();
    cam->depth = 1e6f;  // over every game camera
    cam->farClipPlane = 3000.0f;
    if (Camera* main = Camera::main(); main && main != cam) {
        go->transform()->SetPositionAndRotation(main->transform()->position(), main->transform()->rotation());
        const Vec3 e = main->transform()->eulerAngles();
        pitch_ = e.x > 180.0f ? e.x - 360.0f : e.x;
        yaw_ = e.y;
    } else {
        go->transform()->SetPosition({0, 20, -40});
    }
    fly_ = cam;
}

void DebugViews::BeginFrame(float seconds) {
    frameStart_ = std::chrono::steady_clock::now();
    if (World::Physics() && World::Physics() != &timer_) {
        timer_.inner = World::Physics();
        World::SetPhysics(&timer_);
    }
    timer_.seconds = 0;
    if (!freeFly || !fly_) return;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    Transform* t = fly_->transform();
    t->SetRotation(Math::Euler({pitch_, yaw_, 0.0f}));
    const float speed = (keys[SDL_SCANCODE_LSHIFT] ? 80.0f : 20.0f) * seconds;
    Vec3 move{0.0f};
    if (keys[SDL_SCANCODE_W]) move += t->forward();
    if (keys[SDL_SCANCODE_S]) move -= t->forward();
    if (keys[SDL_SCANCODE_D]) move += t->right();
    if (keys[SDL_SCANCODE_A]) move -= t->right();
    if (keys[SDL_SCANCODE_E]) move += Math::Up;
    if (keys[SDL_SCANCODE_Q]) move -= Math::Up;
    t->SetPosition(t->position() + move * speed);
}

void DebugViews::EndFrame() {
    frameMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart_).count();
    smoothFrameMs_ = smoothFrameMs_ == 0 ? frameMs_ : smoothFrameMs_ * 0.9 + frameMs_ * 0.1;
    physicsMs_ = timer_.seconds * 1000.0;
}

void DebugViews::QueueLines(Renderer& renderer) {
    if (wireframe) {
        std::vector<DebugSegment> lines;
        AppendColliderLines(lines);
        for (const DebugSegment& l : lines) renderer.DebugLine(&l.from[0], &l.to[0], &l.color[0]);
        if (extraDraw) extraDraw(renderer);
    }
}

void DebugViews::Draw(Renderer& renderer, int width, int height) {
    if (!stats) return;
    const RenderStats& s = renderer.stats();
    const FrameStats f = World::Stats();
    char lines[6][96];
    std::snprintf(lines[0], sizeof lines[0], "FRAME %.2f MS (%.0f FPS)", smoothFrameMs_,
                  smoothFrameMs_ > 0 ? 1000.0 / smoothFrameMs_ : 0.0);
    std::snprintf(lines[1], sizeof lines[1], "DRAW CALLS %d  TRIANGLES %d", s.drawCalls, s.triangles);
    std::snprintf(lines[2], sizeof lines[2], "DRAWN %d  CULLED %d  CAMERAS %d", s.itemsDrawn, s.itemsCulled,
                  s.cameras);
    std::snprintf(lines[3], sizeof lines[3], "OBJECTS %zu  BEHAVIOURS %zu", f.objects, f.behaviours);
    std::snprintf(lines[4], sizeof lines[4], "PHYSICS %.2f MS  STEPS %d", physicsMs_, f.fixedSteps);
    std::snprintf(lines[5], sizeof lines[5], "%s", freeFly ? "FREE FLY (F1)" : "");
    std::vector<float> v;
    const float shade[4] = {0, 0, 0, 0.55f};
    const float px = 2.0f;
    const float boxW = 60.0f * 6.0f * px, boxH = 6.0f * 9.0f * px + 8.0f;
    for (auto [x, y] : {std::pair{4.0f, 4.0f},
                        {4 + boxW, 4.0f},
                        {4 + boxW, 4 + boxH},
                        {4.0f, 4.0f},
                        {4 + boxW, 4 + boxH},
                        {4.0f, 4 + boxH}}) {
        v.insert(v.end(), {x, y});
        v.insert(v.end(), shade, shade + 4);
    }
    const float white[4] = {1, 1, 1, 1};
    for (int i = 0; i < 6; ++i) AppendText(v, 10.0f, 10.0f + float(i) * 9.0f * px, lines[i], px, white);
    renderer.DrawOverlay(v, width, height);
}

}  // namespace kx
