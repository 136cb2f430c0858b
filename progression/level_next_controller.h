#pragma once
// The page switcher of the mission list: opens on the page holding the newest unlocked button and
// steps through the pages with wrap-around.
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class level_next_controller : public Behaviour {
public:
    std::vector<Ref<GameObject>> panels;  // the pages; index 0 is not a page
    int32_t level_no = 1;
    float panel_no = 0;
    int32_t count = 1;  // the page shown
    int32_t how_many_level_in_one_panel = 7;

    // The pages are the children "Page1", "Page2" ... of this object.
    void Awake() override;
    void OnEnable() override;

    // The page that holds button `level` with `perPage` buttons a page, of `pages` pages; an unlocked
    // count past the last page opens the last page.
    static int32_t PageFor(int32_t level, int32_t perPage, int32_t pages);
    void Next();
    void Previous();
    int32_t pageCount() const { return int32_t(panels.size()) - 1; }

private:
    void ShowPage();
};
KX_FIELDS(level_next_controller, how_many_level_in_one_panel);

}  // namespace kx
