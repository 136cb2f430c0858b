/*
 * Restores the mission list's saved position, then slides it towards the newest unlocked button.
 * Enabling starts a routine that prepares the slide, Update moves the content along an eased
 * curve, and disabling stores where it stands.
 */
#include "progression/LevelSelectionScroll.h"

#include <algorithm>

#include "core/PlayerPrefManager.h"
#include "platform/GameObject.h"
#include "platform/Storage.h"
#include "platform/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace kx {

namespace {

RectTransform* Rect(const Ref<GameObject>& go) {
    GameObject* g = go.get();
    return g ? g->GetComponent<RectTransform>() : nullptr;
}

}  // namespace

void LevelSelectionScroll::OnEnable() {
    StartRoutine(Begin());
}

Routine LevelSelectionScroll::Begin() {
    co_await WaitFrames(1);
    KeyValueStore& store = KeyValueStore::Instance();
    if (!store.HasKey(kSavedPos)) store.SetFloat(kSavedPos, 0);
    RectTransform* content = Rect(panel);
    if (!content) co_return;
    content->anchoredPosition.x = store.GetFloat(kSavedPos, 0);
    UnLocked_Level = store.GetInt(PlayerPrefManager::MISSIONS_PREF, 1);
    // A stored level beyond the button list falls back to the first button.
    if (UnLocked_Level > int32_t(Levels_Unlocked.size())) UnLocked_Level = 1;
    from_ = content->anchoredPosition.x;
    // Measured after the saved position is restored, since Distance reads current placements. The
    // sign flips because the content moves against the offset: a button 300 units right of the
    // reference needs -300.
    by_ = -Distance();
    elapsed_ = 0;
    scrolling_ = true;
}

float LevelSelectionScroll::Distance() const {
    if (UnLocked_Level < 1 || UnLocked_Level > int32_t(Levels_Unlocked.size())) return 0;
    const GameObject* reference = Com1.get();
    const GameObject* button = Levels_Unlocked[size_t(UnLocked_Level - 1)].get();
    if (!reference || !button) return 0;
    // Canvas units, whatever the two objects' parents.
    return RectTransform::PlacementOf(*button).matrix[2].x -
           RectTransform::PlacementOf(*reference).matrix[2].x;
}

void LevelSelectionScroll::Update() {
    if (!scrolling_) return;
    RectTransform* content = Rect(panel);
    const ScrollRect* view = content ? content->GetComponentInParent<ScrollRect>() : nullptr;
    // A drag ends the slide for good and leaves the content where it is.
    if (!content || (view && view->dragging())) {
        scrolling_ = false;
        return;
    }
    // With frames at 2 the slide lasts 0.5 seconds; after 0.25, t is 0.5 and the eased share 0.75.
    // Zero or less jumps straight to the end.
    const float duration = frames > 0 ? 1.0f / frames : 0.0f;
    elapsed_ += Time::deltaTime();
    const float t = duration > 0 ? std::min(1.0f, elapsed_ / duration) : 1.0f;
    // Eases out: quick at first, settling on the button.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    content->anchoredPosition.x = from_ + by_ * eased;
    if (t >= 1) scrolling_ = false;
}

// Also saves a position reached in mid-slide; the next opening starts from there.
void LevelSelectionScroll::OnDisable() {
    scrolling_ = false;
    if (RectTransform* content = Rect(panel))
        KeyValueStore::Instance().SetFloat(kSavedPos, content->anchoredPosition.x);
}

KX_REGISTER_CLASS(LevelSelectionScroll);

}  // namespace kx
