#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiTree.h"

namespace kx {

namespace {

// One pointer: the mouse, or one finger from its touch's beginning to its end.
struct PointerState {
    int finger = -1;  // the touch's finger id; -1 the mouse
    Ref<Selectable> hovered, pressed;
    Ref<ScrollRect> scroll;  // what a drag moves, when not a slider
    Ref<Canvas> canvas;      // the canvas the press went down on
    Vec2 last{0}, downAt{0};
    bool down = false, dragging = false;
};

struct UiState {
    Ref<GameObject> selected, firstSelected;
    std::vector<Canvas*> canvases, picked;  // of this frame, kept so a frame reuses the buffers
    PointerState mouse;
    std::vector<PointerState> fingers;  // each finger down its own pointer: a stick and a button at once
    UiNavigationNames names;
    bool navigation = true;
    int moveDir = -1;  // MoveDirection held, -1 none
    float nextMove = 0;
};
UiState& S() {
    static UiState state;  // the engine's one interface input state, cleared by UiSystem::Reset
    return state;
}

struct Hit {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
};

Hit RaycastAll(Vec2 screen) {
    std::vector<Canvas*>& canvases = S().picked;
    Canvas::All(canvases);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if (Graphic* g = UiTree::Raycast(**it, (*it)->ScreenToCanvas(screen))) return {g, *it};
    return {};
}

// One frame of a pointer at pos: down / up are its edges, present false when it points at nothing
// (lifted, hidden). Returns what lies under it.
Hit Step(PointerState& p, Vec2 pos, bool down, bool up, bool present) {
    const Hit hit = present ? RaycastAll(pos) : Hit{};
    Selectable* over = hit.graphic ? hit.graphic->GetComponentInParent<Selectable>() : nullptr;
    if (over != p.hovered.get()) {
        if (p.hovered) p.hovered->OnPointerExit();
        p.hovered = over;
        if (over) over->OnPointerEnter();
    }
    if (down) {
        p.down = true;
        p.dragging = false;
        p.downAt = p.last = pos;
        p.pressed = over;
        p.canvas = hit.canvas;
        p.scroll = hit.graphic ? hit.graphic->GetComponentInParent<ScrollRect>() : nullptr;
        const Vec2 canvasPoint = hit.canvas ? hit.canvas->ScreenToCanvas(pos) : pos;
        if (over) {
            over->OnPointerDown(canvasPoint);
            if (over->IsInteractable()) UiSystem::SetSelected(over->gameObject());
        }
    }
    if (p.down && !down && present) {
        const Vec2 delta = pos - p.last;
        if (!p.dragging && glm::length(pos - p.downAt) >= S().names.dragThreshold) {
            p.dragging = true;
            if (p.scroll && !dynamic_cast<Slider*>(p.pressed.get())) p.scroll->BeginDrag();
        }
        if (p.dragging && delta != Vec2(0)) {
            const float scale = p.canvas ? p.canvas->scaleFactor() : 1.0f;
            const Vec2 canvasPoint = p.canvas ? p.canvas->ScreenToCanvas(pos) : pos;
            // A slider drags itself inside a scroll view; anything else pressed there scrolls it.
            if (p.pressed && (dynamic_cast<Slider*>(p.pressed.get()) || !p.scroll))
                p.pressed->OnDrag(canvasPoint, delta / scale);
            else if (p.scroll)
                p.scroll->Scroll(delta / scale);
        }
        p.last = pos;
    }
    if (up || (p.down && !present)) {
        if (Selectable* s = p.pressed.get()) {
            s->OnPointerUp(p.canvas ? p.canvas->ScreenToCanvas(pos) : pos);
            // A click needs the release over the element it went down on, and no drag of a scroll
            // view in between.
            const bool scrolled = p.dragging && p.scroll && !dynamic_cast<Slider*>(s);
            if (s == over && !scrolled) s->OnPointerClick();
        }
        if (p.scroll) p.scroll->EndDrag();
        p.down = false;
        p.dragging = false;
        p.pressed = nullptr;
        p.scroll = nullptr;
    }
    return hit;
}

void Fingers() {
    std::vector<PointerState>& fingers = S().fingers;
    const std::vector<Touch>& touches = Input::Touches();
    // A finger gone without an end (the input was reset) lets go where it was.
    for (size_t i = 0; i < fingers.size();) {
        const int id = fingers[i].finger;
        if (std::any_of(touches.begin(), touches.end(), [id](const Touch& t) { return t.fingerId == id; })) {
            ++i;
            continue;
        }
        Step(fingers[i], fingers[i].last, false, false, false);
        fingers.erase(fingers.begin() + std::ptrdiff_t(i));
    }
    for (const Touch& t : touches) {
        auto it = std::find_if(fingers.begin(), fingers.end(),
                               [&](const PointerState& p) { return p.finger == t.fingerId; });
        if (it == fingers.end()) {
            fingers.push_back(PointerState{});
            fingers.back().finger = t.fingerId;
            it = fingers.end() - 1;
        }
        const bool up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        Step(*it, t.position, t.phase == TouchPhase::Began, up, true);
        // A lifted finger hovers nothing: its id may come back as another finger.
        if (up) {
            Step(*it, t.position, false, false, false);
            fingers.erase(it);
        }
    }
}

void Pointer() {
    Fingers();
    // The mouse points while no finger is down, outside touch mode, and while the game does not
    // hold the cursor for looking round (the pointer is hidden then and points at nothing).
    const bool present = Input::TouchCount() == 0 && !Input::MouseAsTouch() && !Input::CursorLocked();
    const Vec2 pos = Input::MousePosition();
    const Hit hit = Step(S().mouse, pos, present && Input::GetMouseButtonDown(0),
                         present && Input::GetMouseButtonUp(0), present);
    const Vec2 wheel = Input::MouseScrollDelta();
    if (wheel != Vec2(0) && hit.graphic)
        if (ScrollRect* sr = hit.graphic->GetComponentInParent<ScrollRect>()) sr->OnScroll(wheel);
}

float AxisOf(const std::vector<std::string>& names) {
    float v = 0;
    for (const std::string& n : names)
        if (Input::HasName(n)) {
            const float a = Input::GetAxisRaw(n);
            if (std::abs(a) > std::abs(v)) v = a;
        }
    return v;
}

void Navigate() {
    UiState& s = S();
    const float h = AxisOf(s.names.horizontal), v = AxisOf(s.names.vertical);
    int dir = -1;
    if (std::max(std::abs(h), std::abs(v)) >= s.names.threshold) {
        if (std::abs(h) >= std::abs(v))
            dir = int(h < 0 ? MoveDirection::Left : MoveDirection::Right);
        else
            dir = int(v > 0 ? MoveDirection::Up : MoveDirection::Down);
    }
    const float now = Time::unscaledTime();
    bool move = false;
    if (dir < 0) {
        s.moveDir = -1;
    } else if (dir != s.moveDir) {
        s.moveDir = dir;
        s.nextMove = now + s.names.repeatDelay;
        move = true;
    } else if (now + 1e-5f >= s.nextMove) {
        s.nextMove += s.names.repeatRate;
        move = true;
    }
    if (move) {
        GameObject* cur = s.selected.get();
        Selectable* sel = cur && cur->activeInHierarchy() ? cur->GetComponent<Selectable>() : nullptr;
        if (!sel || !sel->IsInteractable()) {
            // Only a screen that names its first element takes focus from a push: the stick that
            // walks the hero must not wander over the HUD's buttons.
            GameObject* first = s.firstSelected.get();
            if (first && first->activeInHierarchy()) UiSystem::SetSelected(first);
        } else if (!sel->OnMove(MoveDirection(dir))) {
            if (Selectable* next = sel->FindSelectableOnMove(MoveDirection(dir)))
                UiSystem::SetSelected(next->gameObject());
        }
    }
    if (Input::HasName(s.names.submit) && Input::GetButtonDown(s.names.submit))
        if (GameObject* cur = s.selected.get(); cur && cur->activeInHierarchy())
            if (Selectable* sel = cur->GetComponent<Selectable>(); sel && sel->IsInteractable()) {
                // The press is the interface's: a pad's A that also jumps must not jump too.
                Input::ConsumePress(s.names.submit);
                sel->OnSubmit();
            }
}

}  // namespace

void UiSystem::Install() {
    World::AddHook(HookPhase::Input, [] { Process(); });
}

void UiSystem::Process() {
    const Vec2 screen(float(Input::ScreenWidth()), float(Input::ScreenHeight()));
    std::vector<Canvas*>& canvases = S().canvases;
    Canvas::All(canvases);
    for (Canvas* c : canvases) {
        c->SetScreenSize(screen);
        UiTree::UpdateLayouts(*c);
    }
    Pointer();
    if (S().navigation) Navigate();
}

GameObject* UiSystem::selected() {
    return S().selected.get();
}
void UiSystem::SetSelected(GameObject* go) {
    S().selected = go;
}
void UiSystem::SetFirstSelected(GameObject* go) {
    S().firstSelected = go;
}
GameObject* UiSystem::hovered() {
    Selectable* s = S().mouse.hovered.get();
    for (const PointerState& finger : S().fingers)
        if (!s) s = finger.hovered.get();
    return s ? s->gameObject() : nullptr;
}

Graphic* UiSystem::Raycast(Vec2 screenPixels) {
    return RaycastAll(screenPixels).graphic;
}

Button* UiSystem::FindButton(std::string_view nameOrPath) {
    GameObject* go = GameObject::Find(nameOrPath);
    return go ? go->GetComponent<Button>() : nullptr;
}

bool UiSystem::PressButton(std::string_view nameOrPath) {
    Button* b = FindButton(nameOrPath);
    if (!b) {
        Log::Warning("[UiSystem] no active button " + std::string(nameOrPath));
        return false;
    }
    return b->Press();
}

UiNavigationNames& UiSystem::navigation() {
    return S().names;
}
void UiSystem::SetNavigationEnabled(bool on) {
    S().navigation = on;
}
bool UiSystem::NavigationEnabled() {
    return S().navigation;
}
void UiSystem::Reset() {
    S() = UiState();
}

}  // namespace kx
