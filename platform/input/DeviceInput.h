#pragma once
// Collects what the devices report between two frames and latches it into a FrameInput. The window
// (through SdlInput) or a test calls the On* functions; nothing here knows SDL.
#include <bitset>
#include <cstdint>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/FrameInput.h"

namespace kx {

enum class TouchEvent { Down, Move, Up, Cancel };

class DeviceInput {
public:
    void OnKey(KeyCode key, bool down);
    void OnText(std::string_view utf8);
    // position: pixels from the bottom-left corner; delta: this motion, y up.
    void OnMouseMove(Vec2 position, Vec2 delta);
    void OnMouseButton(int button, bool down);  // 0 left, 1 right, 2 middle, 3, 4
    void OnMouseWheel(Vec2 delta);
    // A finger of a touch device; (device, finger) names it while it is down.
    void OnTouch(int64_t device, int64_t finger, TouchEvent event, Vec2 position);
    void OnControllerAdded(int id);    // a second add of the same id is ignored
    void OnControllerRemoved(int id);  // its held buttons are released
    void OnControllerAxis(int id, GamepadAxis axis, float value);
    void OnControllerButton(int id, KeyCode button, bool down);
    // The window lost focus: nothing stays held.
    void ReleaseAll();
    void SetScreenSize(int width, int height);

    // While on, the left mouse button is a finger: down, drags and up are one touch, and Mouse0 is
    // never held. A finger already down ends when the button goes up, even if the mode went off.
    void SetMouseAsTouch(bool on);
    bool MouseAsTouch() const { return mouseAsTouch_; }

    int ControllerCount() const { return static_cast<int>(pads_.size()); }
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }

    // The frame's input; clears what counts only for one frame.
    FrameInput Latch();

private:
    struct Pad {
        std::array<float, GamepadAxisCount> axes{};
        std::bitset<KeyCodeCount> buttons;
    };
    struct Finger {
        std::pair<int64_t, int64_t> source;
        int id = 0;
        Vec2 position{0.0f};
        Vec2 latched{0.0f};  // position reported last frame
        bool begun = false;  // not yet reported as Began
        bool ended = false;
        bool canceled = false;
    };
    void SetKey(KeyCode key, bool down);
    void SetPadButtons();
    int FreeFingerId() const;

    std::bitset<KeyCodeCount> held_, wasHeld_, pressed_;
    Vec2 mousePosition_{0.0f}, mouseDelta_{0.0f}, wheel_{0.0f};
    std::string text_;
    std::map<int, Pad> pads_;
    std::vector<Finger> fingers_;
    bool mouseAsTouch_ = false;
    bool fingerFromMouse_ = false;  // the left button is down as a finger (until it goes up)
    int screenWidth_ = 1280, screenHeight_ = 720;
};

}  // namespace kx
