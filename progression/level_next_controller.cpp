/*
 * Finds the numbered page objects once in Awake, then keeps one of them visible at a time.
 * Enabling the object picks the page from the stored mission number, while Next and Previous move
 * from the current page; all three finish in ShowPage.
 */
#include "progression/level_next_controller.h"

#include <string>

#include "core/PlayerPrefManager.h"
#include "interface/PanelParts.h"
#include "platform/GameObject.h"
#include "platform/Storage.h"

namespace kx {

// A page owns its last button, hence the upper bound is inclusive. With 7 per page, level 7 gives
// 1.0 and page 1, level 8 gives about 1.14 and page 2, and level 14 gives 2.0, still page 2.
int32_t level_next_controller::PageFor(int32_t level, int32_t perPage, int32_t pages) {
    if (pages < 1 || perPage < 1) return 1;
    const float page = float(level) / float(perPage);
    if (page <= 1) return 1;
    for (int32_t i = 2; i <= pages; ++i)
        if (float(i - 1) < page && page <= float(i)) return i;
    return pages;  // past the last page: the last one, not none
}

void level_next_controller::Awake() {
    // The empty entry at index 0 lets page numbers index the list directly; pageCount subtracts it
    // again.
    panels.assign(1, Ref<GameObject>());
    // The search stops at the first missing number, so a page after a gap in the names is not
    // found.
    for (int32_t i = 1;; ++i) {
        GameObject* page = panel::Part(gameObject(), "Page" + std::to_string(i));
        if (!page) break;
        panels.emplace_back(page);
    }
}

void level_next_controller::OnEnable() {
    level_no = KeyValueStore::Instance().GetInt(PlayerPrefManager::MISSIONS_PREF, 1);
    panel_no = float(level_no) / float(how_many_level_in_one_panel);
    count = PageFor(level_no, how_many_level_in_one_panel, pageCount());
    ShowPage();
}

void level_next_controller::Next() {
    count = count >= pageCount() ? 1 : count + 1;
    ShowPage();
    panel::Sfx("Interface/Select");
}

void level_next_controller::Previous() {
    count = count <= 1 ? pageCount() : count - 1;
    ShowPage();
    panel::Sfx("Interface/Select");
}

void level_next_controller::ShowPage() {
    for (int32_t i = 1; i <= pageCount(); ++i) panel::Show(panels[size_t(i)].get(), i == count);
}

KX_REGISTER_CLASS(level_next_controller);

}  // namespace kx
