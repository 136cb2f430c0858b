/*
 * Derives one visual state from pointer flags, selection and interactability, fades a graphic's
 * tint towards that state's colour, and finds the neighbour for directional navigation. The
 * pointer handlers only set flags and raise events; ApplyTint notices the changed state on the
 * next Update. Enabled selectables sit in one shared list, filled by OnEnable and emptied by
 * OnDisable, which FindSelectable searches by position on the canvas.
 */
#include "platform/ui/Selectable.h"

#include <limits>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace kx {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled();
}

// The selection is held by UiSystem alone, so nothing here has to be reset when another object is
// selected.
bool Selectable::selected() const {
    return UiSystem::selected() == gameObject();
}

// The order is the priority. A press shows only while the pointer is also over the object:
// dragging off drops the pressed look, and dragging back before release restores it.
Selectable::State Selectable::state() const {
    if (!IsInteractable()) return State::Disabled;
    if (pressed_ && hovered_) return State::Pressed;
    if (hovered_) return State::Highlighted;
    if (selected()) return State::Selected;
    return State::Normal;
}

Graphic* Selectable::target() const {
    if (targetGraphic) return targetGraphic.get();
    return GetComponent<Graphic>();
}

void Selectable::OnPointerEnter() {
    hovered_ = true;
    onPointerEnter.Invoke();
}
void Selectable::OnPointerExit() {
    hovered_ = false;
    onPointerExit.Invoke();
}
void Selectable::OnPointerDown(Vec2) {
    pressed_ = true;
    onPointerDown.Invoke();
}
void Selectable::OnPointerUp(Vec2) {
    pressed_ = false;
    onPointerUp.Invoke();
}

// References already set win over their paths, and a path without a selectable is logged and left
// null. The closing call sets the first colour at once, without a fade.
void Selectable::Start() {
    auto resolve = [&](const std::string& path, Ref<Selectable>& into, const char* key) {
        if (path.empty() || into) return;
        GameObject* go = GameObject::Find(path);
        Selectable* s = go ? go->GetComponent<Selectable>() : nullptr;
        if (!s)
            Log::Warning("[Selectable] " + gameObject()->name() + ": " + key + " \"" + path +
                         "\" is no selectable");
        into = s;
    };
    resolve(selectOnUpPath, selectOnUp, "selectOnUpPath");
    resolve(selectOnDownPath, selectOnDown, "selectOnDownPath");
    resolve(selectOnLeftPath, selectOnLeft, "selectOnLeftPath");
    resolve(selectOnRightPath, selectOnRight, "selectOnRightPath");
    ApplyTint(true);
}

namespace {
// Kept as selectables are enabled, so navigation does not search the whole scene.
std::vector<Selectable*>& Enabled() {
    static std::vector<Selectable*> all;
    return all;
}
}  // namespace

void Selectable::OnEnable() {
    Enabled().push_back(this);
}

void Selectable::OnDisable() {
    std::erase(Enabled(), this);
    // Cleared so that the object does not come back hovered or pressed when enabled again. The
    // disabled colour is then set directly, without a fade.
    hovered_ = pressed_ = false;
    if (Graphic* g = target(); g && transition == SelectableTransition::ColorTint) g->SetTint(disabledColor);
}

namespace {

Color TintOf(const Selectable& s, Selectable::State st) {
    switch (st) {
        case Selectable::State::Normal:
            return s.normalColor;
        case Selectable::State::Highlighted:
            return s.highlightedColor;
        case Selectable::State::Pressed:
            return s.pressedColor;
        case Selectable::State::Selected:
            return s.selectedColor;
        case Selectable::State::Disabled:
            return s.disabledColor;
    }
    return s.normalColor;
}

}  // namespace

void Selectable::ApplyTint(bool instant) {
    Graphic* g = target();
    if (!g || transition != SelectableTransition::ColorTint) return;
    const Color want = TintOf(*this, state());
    // A new goal starts from the tint shown at that moment, so a fade interrupted halfway turns
    // without a jump. The tinted_ flag makes the first call take this branch even when the wanted
    // colour equals the initial tintTo_.
    if (want != tintTo_ || !tinted_) {
        tintFrom_ = g->tint();
        tintTo_ = want;
        tintTime_ = 0;
        tinted_ = true;
    }
    // Unscaled time keeps the fade running at normal speed when game time is slowed or paused.
    tintTime_ += Time::unscaledDeltaTime();
    // 0.025 s into a fade of 0.1 s gives 0.25. A duration of zero or less finishes at once, which
    // also avoids the division.
    const float t = instant || fadeDuration <= 0 ? 1.0f : Math::Clamp01(tintTime_ / fadeDuration);
    g->SetTint(Math::Lerp(tintFrom_, tintTo_, t));
}

void Selectable::Update() {
    ApplyTint(false);
}

Selectable* Selectable::FindSelectable(Vec2 dir) {
    const float len = glm::length(dir);
    if (len < Math::Epsilon) return nullptr;
    dir /= len;
    RectTransform* own = GetComponent<RectTransform>();
    // Without a RectTransform of its own, the search starts from the canvas origin.
    const Vec2 from = own ? own->CanvasRect().center() : Vec2(0);
    Selectable* best = nullptr;
    float bestScore = -std::numeric_limits<float>::infinity();
    for (Selectable* s : All()) {
        // A candidate's navigation mode matters only when it is None; one set to Explicit can
        // still be found from elsewhere.
        if (s == this || !s->IsInteractable() || s->navigation == NavigationMode::None) continue;
        const RectTransform* rt = s->GetComponent<RectTransform>();
        if (!rt) continue;
        const Vec2 to = rt->CanvasRect().center() - from;
        const float along = glm::dot(dir, to);
        // Drops whatever lies behind or exactly sideways, so the score below is positive.
        if (along <= 0) continue;
        // Near and straight ahead wins: sideways distance counts double, so in a grid the neighbour
        // in the same row beats the one diagonally nearer.
        const float side = glm::length(to - dir * along);
        // Straight ahead this is 1 / distance. A neighbour 100 ahead scores 0.01, while one 60
        // ahead and 60 aside scores 60 / 18000, about 0.0033, and loses although it is nearer. The
        // lower bound keeps the divisor above zero.
        const float score = along / std::max(along * along + 4 * side * side, 1e-6f);
        // Strictly greater, so on a tie the one enabled earlier stays.
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

Selectable* Selectable::FindSelectableOnMove(MoveDirection dir) {
    const bool horizontal = dir == MoveDirection::Left || dir == MoveDirection::Right;
    switch (navigation) {
        case NavigationMode::None:
            return nullptr;
        // Uses the link exactly as set: an empty one ends the move with nullptr instead of falling
        // back to the search by position, and the linked object's interactability is not tested
        // here.
        case NavigationMode::Explicit: {
            Ref<Selectable>& r = dir == MoveDirection::Up     ? selectOnUp
                                 : dir == MoveDirection::Down ? selectOnDown
                                 : dir == MoveDirection::Left ? selectOnLeft
                                                              : selectOnRight;
            return r ? r.get() : nullptr;
        }
        case NavigationMode::Horizontal:
            if (!horizontal) return nullptr;
            break;
        case NavigationMode::Vertical:
            if (horizontal) return nullptr;
            break;
        case NavigationMode::Automatic:
            break;
    }
    // Canvas space has y up, so Up is +1.
    const Vec2 d = dir == MoveDirection::Left    ? Vec2(-1, 0)
                   : dir == MoveDirection::Right ? Vec2(1, 0)
                   : dir == MoveDirection::Up    ? Vec2(0, 1)
                                                 : Vec2(0, -1);
    return FindSelectable(d);
}

// Returns a copy, so a caller's loop is not disturbed when selectables are enabled or disabled
// during it.
std::vector<Selectable*> Selectable::All() {
    return Enabled();
}

}  // namespace kx
