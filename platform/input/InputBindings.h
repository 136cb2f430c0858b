#pragma once
// The binding table: which keys, mouse motions and pad controls feed each named axis and button.
// Several entries may share a name; the name then reads the entry farthest from rest.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/FrameInput.h"

namespace kx {

enum class AxisSource { Buttons, Mouse, Gamepad };
enum class MouseAxis { X, Y, WheelX, Wheel };

struct AxisBinding {
    std::string name;
    AxisSource source = AxisSource::Buttons;
    std::vector<KeyCode> positive, negative;  // Buttons: keys, mouse or pad buttons
    MouseAxis mouseAxis = MouseAxis::X;
    GamepadAxis gamepadAxis = GamepadAxis::LeftX;
    float gravity = 3.0f;      // Buttons: units per second back to 0 when nothing is held
    float sensitivity = 3.0f;  // Buttons: units per second towards the target; Mouse, Gamepad: scale
    float dead = 0.001f;       // smaller magnitudes read 0 (Gamepad: the rest is rescaled to 0..1)
    bool snap = false;         // Buttons: pressing the opposite way starts from 0
    bool invert = false;
    std::string group = "play";  // where a key must not serve two entries (rebinding swaps it away)
};

// What one entry reads this frame.
struct AxisReading {
    float value = 0.0f;    // smoothed (Buttons), scaled (Mouse, Gamepad)
    float raw = 0.0f;      // Buttons: -1, 0 or 1; otherwise the value unsmoothed
    bool held = false;     // a key of the entry is held, or the pad axis is out of its dead zone
    bool pressed = false;  // a key of the entry went down this frame
};

struct InputBindings {
    std::string source;  // the file, for messages
    std::vector<AxisBinding> axes;

    // JSON: {"axes": [{"name": ..., "positive": [...], ...}, ...]}. Every error names the file, the
    // entry and the key.
    static InputBindings Parse(std::string_view text, std::string source);
    static InputBindings Load(const std::filesystem::path& file);
};

// One frame of an entry: `smoothed` carries the Buttons smoothing from frame to frame.
AxisReading ReadAxis(const AxisBinding& binding, const FrameInput& frame, float dt, float& smoothed);

}  // namespace kx
