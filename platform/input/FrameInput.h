#pragma once
// One frame of device input as latched at the frame's input phase: what the live devices (or a
// timeline) delivered since the previous frame. The named axes and buttons are derived from it, so
// a recording of these frames replays to the same named state.
#include <array>
#include <bitset>
#include <map>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/input/KeyCode.h"

namespace kx {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Positions are screen pixels with the origin at the bottom-left corner, y up.
struct Touch {
    int fingerId = 0;  // the lowest id free when the finger went down; reused after it ends
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.0f};
    Vec2 deltaPosition{0.0f};  // since the previous frame
    bool operator==(const Touch&) const = default;
};

// Held this frame, and the edges of this frame. A press and release between two frames is a tap:
// down and up in the same frame, not held. A release and press again between two frames is no edge.
struct ButtonState {
    bool held = false;
    bool down = false;
    bool up = false;
    bool operator==(const ButtonState&) const = default;
};

struct FrameInput {
    std::bitset<KeyCodeCount> held, down, up;  // keys, mouse buttons, pad buttons of all pads
    Vec2 mousePosition{0.0f};
    Vec2 mouseDelta{0.0f};                          // motion this frame (also while the cursor is locked)
    Vec2 wheel{0.0f};                               // scroll this frame; y positive away from the user
    std::array<float, GamepadAxisCount> padAxes{};  // of all pads, the value farthest from rest
    int controllers = 0;
    int screenWidth = 0, screenHeight = 0;
    std::vector<Touch> touches;  // in the order the fingers went down
    std::string text;            // typed this frame, UTF-8; Return gives '\n', Backspace '\b'
    // Named axes and buttons set directly by a timeline (hand-written test scripts).
    std::map<std::string, float, std::less<>> axes;
    std::map<std::string, ButtonState, std::less<>> buttons;

    ButtonState Key(KeyCode key) const {
        const auto i = static_cast<size_t>(key);
        return {held[i], down[i], up[i]};
    }
    bool operator==(const FrameInput&) const = default;
};

// The edge rule shared by keys, virtual buttons and named buttons: from the state at the previous
// frame, the state now, and whether a press happened in between.
inline ButtonState LatchButton(bool wasHeld, bool isHeld, bool pressedBetween) {
    ButtonState s;
    s.held = isHeld;
    s.down = !wasHeld && (isHeld || pressedBetween);
    s.up = (wasHeld && !isHeld) || (!wasHeld && !isHeld && pressedBetween);
    return s;
}

// LatchButton for every key at once, a word at a time.
inline void LatchKeys(const std::bitset<KeyCodeCount>& wasHeld, const std::bitset<KeyCodeCount>& isHeld,
                      const std::bitset<KeyCodeCount>& pressedBetween, FrameInput& out) {
    out.held = isHeld;
    out.down = ~wasHeld & (isHeld | pressedBetween);
    out.up = (wasHeld & ~isHeld) | (~wasHeld & ~isHeld & pressedBetween);
}

}  // namespace kx
