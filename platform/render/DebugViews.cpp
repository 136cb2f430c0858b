/*
 * Drives the debug views through the frame. The world hook calls ReadInput, which flips the
 * switches and moves the free camera, while QueueLines and Draw act on those switches. BeginFrame
 * and EndFrame bracket the timed work: the first puts PhysicsTimer in the world's physics slot and
 * clears its sum, the second stores the sum for StatsLines.
 */
#include "platform/render/DebugViews.h"

#include <cstdio>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/ColliderWireframe.h"
#include "platform/render/DebugFont.h"

namespace kx {

void DebugViews::PhysicsTimer::Step(float dt) {
    const auto t0 = std::chrono::steady_clock::now();
    if (inner) inner->Step(dt);
    // Adds up, as a frame may run several fixed steps; BeginFrame resets it.
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void DebugViews::PhysicsTimer::DeliverNotices() {
    if (inner) inner->DeliverNotices();
}

// The free camera: metres per second, and fast with shift; degrees of turn per pixel of mouse motion.
constexpr float kFlySpeed = 20.0f;
constexpr float kFlySpeedFast = 80.0f;
constexpr float kLookPerPixel = 0.15f;

DebugViews::DebugViews() {
    // The animation phase: after the frame's input is latched and before cameras follow and draw.
    hook_ = World::AddHook(HookPhase::Animation, [this] { ReadInput(); });
}

DebugViews::~DebugViews() {
    // The hook's lambda holds this, so it must not outlive the object.
    World::RemoveHook(hook_);
    // The slot is handed back only while the timer still holds it; physics installed since then
    // stays in place.
    if (World::Physics() == &timer_) World::SetPhysics(timer_.inner);
    if (fly_) Destroy(fly_->gameObject());
}

void DebugViews::ReadInput() {
    if (Input::GetKeyDown(KeyCode::F1)) ToggleFreeFly();
    if (Input::GetKeyDown(KeyCode::F3)) stats = !stats;
    if (Input::GetKeyDown(KeyCode::F4)) wireframe = !wireframe;
    if (!freeFly || !fly_) return;
    const Vec2 look = Input::MouseDelta();  // y up: moving the mouse up looks up
    yaw_ += look.x * kLookPerPixel;
    // Upward motion lowers the pitch: 100 pixels take off 15 degrees. Stopping at 89 keeps the
    // view from tipping over the vertical.
    pitch_ = Math::Clamp(pitch_ - look.y * kLookPerPixel, -89.0f, 89.0f);
    Transform* t = fly_->transform();
    t->SetRotation(Math::Euler({pitch_, yaw_, 0.0f}));
    // Unscaled time keeps the flying speed the same when game time is slowed or stopped.
    const float speed =
        (Input::GetKey(KeyCode::LeftShift) ? kFlySpeedFast : kFlySpeed) * Time::unscaledDeltaTime();
    // Opposite keys cancel and the sum is not normalised, so W with D flies about 1.41 times as
    // fast. E and Q follow the world's up, the others the view.
    Vec3 move{0.0f};
    if (Input::GetKey(KeyCode::W)) move += t->forward();
    if (Input::GetKey(KeyCode::S)) move -= t->forward();
    if (Input::GetKey(KeyCode::D)) move += t->right();
    if (Input::GetKey(KeyCode::A)) move -= t->right();
    if (Input::GetKey(KeyCode::E)) move += Math::Up;
    if (Input::GetKey(KeyCode::Q)) move -= Math::Up;
    t->SetPosition(t->position() + move * speed);
}

void DebugViews::ToggleFreeFly() {
    freeFly = !freeFly;
    // The window applies it: relative mouse motion while flying.
    Input::SetCursorLocked(freeFly);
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
    // main() falls back to the first enabled camera, which can be the one just added; it has no
    // pose worth copying, so the fixed start position is used instead.
    if (Camera* main = Camera::main(); main && main != cam) {
        go->transform()->SetPositionAndRotation(main->transform()->position(), main->transform()->rotation());
        const Vec3 e = main->transform()->eulerAngles();
        // Brings the angle into the signed range ReadInput clamps: 350 becomes -10. Left at 350,
        // it would jump to 89 on the next frame.
        pitch_ = e.x > 180.0f ? e.x - 360.0f : e.x;
        yaw_ = e.y;
    } else {
        go->transform()->SetPosition({0, 20, -40});
    }
    fly_ = cam;
}

void DebugViews::BeginFrame() {
    clock_.Begin(FrameClock::Clock::now());
    // Tested every frame, as physics may be installed or replaced at a later time. The timer must
    // never wrap itself, or Step would call itself without end.
    if (World::Physics() && World::Physics() != &timer_) {
        timer_.inner = World::Physics();
        World::SetPhysics(&timer_);
    }
    timer_.seconds = 0;
}

void DebugViews::EndFrame() {
    clock_.End(FrameClock::Clock::now());
    physicsMs_ = timer_.seconds * 1000.0;
}

void DebugViews::QueueLines(Renderer& renderer) {
    if (wireframe) {
        std::vector<DebugSegment> lines;
        AppendColliderLines(lines);
        for (const DebugSegment& l : lines) renderer.DebugLine(&l.from[0], &l.to[0], &l.color[0]);
        // Runs only while the wireframe is on.
        if (extraDraw) extraDraw(renderer);
    }
}

void DebugViews::Draw(Renderer& renderer, int width, int height) {
    if (!stats) return;
    const std::vector<std::string> lines = StatsLines(renderer.stats());
    std::vector<float> v;
    const float shade[4] = {0, 0, 0, 0.55f};
    const float px = 2.0f;
    // Room for 60 characters of 6 font pixels and 6 lines of 9, at 2 screen pixels each, plus 8 of
    // margin: 720 by 116. The 6 must match the number of lines StatsLines returns.
    const float boxW = 60.0f * 6.0f * px, boxH = 6.0f * 9.0f * px + 8.0f;
    for (auto [x, y] : {std::pair{4.0f, 4.0f},
                        {4 + boxW, 4.0f},
                        {4 + boxW, 4 + boxH},
                        {4.0f, 4.0f},
                        {4 + boxW, 4 + boxH},
                        {4.0f, 4 + boxH}}) {
        // The shade goes into the list ahead of the text, so drawing in list order puts the text
        // on top.
        v.insert(v.end(), {x, y});
        v.insert(v.end(), shade, shade + 4);
    }
    const float white[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < lines.size(); ++i)
        AppendText(v, 10.0f, 10.0f + float(i) * 9.0f * px, lines[i], px, white);
    renderer.DrawOverlay(v, width, height);
}

std::vector<std::string> DebugViews::StatsLines(const RenderStats& s) const {
    const FrameStats f = World::Stats();
    char lines[5][96];
    std::snprintf(lines[0], sizeof lines[0], "DRAW CALLS %d  TRIANGLES %d", s.drawCalls, s.triangles);
    std::snprintf(lines[1], sizeof lines[1], "DRAWN %d  CULLED %d  CAMERAS %d", s.itemsDrawn, s.itemsCulled,
                  s.cameras);
    std::snprintf(lines[2], sizeof lines[2], "OBJECTS %zu  BEHAVIOURS %zu", f.objects, f.behaviours);
    std::snprintf(lines[3], sizeof lines[3], "PHYSICS %.2f MS  STEPS %d", physicsMs_, f.fixedSteps);
    // Empty when not flying but still returned, so the line count stays at six.
    std::snprintf(lines[4], sizeof lines[4], "%s", freeFly ? "FREE FLY (F1)" : "");
    return {clock_.Line(), lines[0], lines[1], lines[2], lines[3], lines[4]};
}

}  // namespace kx
