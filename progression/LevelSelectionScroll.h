#pragma once
// The scrolling form of the mission list: one frame after it opens it slides the list so the newest
// unlocked button comes under the reference object, and remembers where the list stood ("SavedPos").
// A drag (the parent scroll view's) stops the slide.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class LevelSelectionScroll : public Behaviour {
public:
    static constexpr std::string_view kSavedPos = "SavedPos";
    enum class selectType { Horizontal = 0 };

    selectType Scroll_Type = selectType::Horizontal;
    float frames = 2;                              // the slide lasts 1 / frames seconds
    Ref<GameObject> Com1;                          // the reference point the newest button is brought to
    Ref<GameObject> panel;                         // the scrolled content
    std::vector<Ref<GameObject>> Levels_Unlocked;  // the buttons, first is button 1
    int32_t UnLocked_Level = 1;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool scrolling() const { return scrolling_; }
    // How far the content moves: from Com1 to the button, along x in canvas units.
    float Distance() const;

private:
    Routine Begin();
    bool scrolling_ = false;
    float from_ = 0, by_ = 0, elapsed_ = 0;
};
KX_FIELDS(LevelSelectionScroll, frames, Com1, panel);

}  // namespace kx
