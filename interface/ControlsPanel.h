#pragma once
// The controls panel: every rebindable control of the player's controls with its keyboard-and-mouse
// and its pad choice, the mouse look speed and invert per axis, and a reset. A control's button waits
// for the next key, button or stick movement of its device (Escape cancels); a key another control
// held moves to that control, and the line below says so. Every change is saved at once.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class Text;

class ControlsPanel : public Behaviour {
public:
    static constexpr std::string_view kPanel = "ControlsPanel";
    static constexpr std::string_view kBackButton = "ControlsBackButton";
    static constexpr std::string_view kResetButton = "ControlsResetButton";

    // The panel under the canvas object, made hidden on first use; nullptr without player controls.
    static ControlsPanel* Make(GameObject& canvas);
    // "Control" + the slot's id + "Button": "ControlJump+keysButton".
    static std::string ButtonName(std::string_view slotId);
    static std::string InvertName(std::string_view mouseAxis);  // "ControlsInvertMouse XButton"
    static std::string SpeedName(std::string_view mouseAxis);   // "ControlsSpeedMouse XSlider"

    // Shows the panel over `from` (hidden meanwhile); back shows `from` again.
    void Open(GameObject* from);
    void Back();
    // Escape, as the interface passes it on (on the key's press in the menus, its release over the
    // pause screen): cancels a wait, else goes back. The press that cancelled never goes back too.
    void Escape();
    bool waiting() const { return !waiting_.empty(); }
    const std::string& status() const { return statusText_; }

    void Update() override;

private:
    void Build();
    void Refresh();
    void Wait(const std::string& slotId);
    void StopWaiting();
    void FollowFocus();
    void SetStatus(std::string text);

    Ref<GameObject> from_;
    Ref<GameObject> list_;
    Ref<Text> status_;
    std::string waiting_;  // the slot waiting for its new choice
    std::string statusText_;
    bool built_ = false;
    int64_t waitFrame_ = -1;  // the frame of the press that started waiting: not a choice
    bool holdForRelease_ = false;
    bool escapeSpent_ = false;  // cancelled a wait: its release is no second Escape
    int64_t cancelFrame_ = -1;  // a mouse button chose: its release must click nothing
};
KX_FIELDS(ControlsPanel);

}  // namespace kx
