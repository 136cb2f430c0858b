/*
 * Reads the JSON binding table into AxisBinding entries and evaluates one entry against a frame of
 * input. Load passes the file's text to Parse, which labels each element of "axes" and lets
 * ReadEntry check and fill it. ReadAxis works apart from the parsing and keeps no state of its
 * own: the caller owns the smoothed value and must pass the same one back for the same entry each
 * frame.
 */
#include "platform/input/InputBindings.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/RecipeReader.h"

namespace kx {

namespace {

std::vector<KeyCode> Keys(RecipeObject& entry, std::string_view key) {
    std::vector<KeyCode> out;
    // A missing list is simply empty, so an entry may give only "positive" or only "negative".
    if (!entry.Has(key)) return out;
    const nlohmann::json& v = entry.Raw(key);
    if (!v.is_array()) entry.Fail(key, "expected an array of key names");
    for (const nlohmann::json& name : v) {
        if (!name.is_string()) entry.Fail(key, "expected key names (strings)");
        const std::optional<KeyCode> code = KeyCodeFromName(name.get<std::string>());
        if (!code) entry.Fail(key, "unknown key name \"" + name.get<std::string>() + "\"");
        out.push_back(*code);
    }
    return out;
}

AxisBinding ReadEntry(RecipeObject& entry) {
    AxisBinding b;
    b.name = entry.String("name", "");
    if (b.name.empty()) entry.Fail("name", "missing or empty");
    const bool keys = entry.Has("positive") || entry.Has("negative");
    const bool mouse = entry.Has("mouseAxis");
    const bool pad = entry.Has("gamepadAxis");
    // The two key lists count as one source. Keys together with "mouseAxis" add up to 2 and are
    // refused, as is an entry with none.
    if (int(keys) + int(mouse) + int(pad) != 1)
        entry.FailEntry(
            "needs exactly one source: \"positive\"/\"negative\" keys, \"mouseAxis\" or \"gamepadAxis\"");
    if (keys) {
        b.source = AxisSource::Buttons;
        b.positive = Keys(entry, "positive");
        b.negative = Keys(entry, "negative");
        b.gravity = entry.Number("gravity", 3.0f, 0.0f, 1e6f);
        // For keys this is a speed, so its lower bound is 0: a negative step would drive
        // MoveTowards away from its target. For the mouse and pads below it is a scale and may be
        // negative.
        b.sensitivity = entry.Number("sensitivity", 3.0f, 0.0f, 1e6f);
        b.dead = entry.Number("dead", 0.001f, 0.0f, 1.0f);
        b.snap = entry.Bool("snap", false);
    } else if (mouse) {
        b.source = AxisSource::Mouse;
        b.mouseAxis = entry.Choice("mouseAxis", MouseAxis::X,
                                   {{"X", MouseAxis::X},
                                    {"Y", MouseAxis::Y},
                                    {"WheelX", MouseAxis::WheelX},
                                    {"Wheel", MouseAxis::Wheel}});
        b.sensitivity = entry.Number("sensitivity", 0.1f, -1e6f, 1e6f);
        b.dead = entry.Number("dead", 0.0f, 0.0f, 1e6f);
    } else {
        b.source = AxisSource::Gamepad;
        const std::string axis = entry.String("gamepadAxis", "");
        const std::optional<GamepadAxis> a = GamepadAxisFromName(axis);
        if (!a)
            entry.Fail("gamepadAxis",
                       "unknown pad axis \"" + axis +
                           "\" (expected LeftX, LeftY, RightX, RightY, TriggerLeft or TriggerRight)");
        b.gamepadAxis = *a;
        b.sensitivity = entry.Number("sensitivity", 1.0f, -1e6f, 1e6f);
        // The upper bound of 0.99 keeps the divisor 1 - dead in ReadAxis above zero.
        b.dead = entry.Number("dead", 0.19f, 0.0f, 0.99f);
    }
    b.invert = entry.Bool("invert", false);
    b.group = entry.String("group", "play");
    entry.String("note", "");  // a comment for the reader of the file
    entry.Finish();
    return b;
}

// Lands exactly on the target instead of overshooting: from 0.95 towards 1 with step 0.1 gives 1.
// The step must not be negative.
float MoveTowards(float from, float to, float step) {
    if (std::abs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

}  // namespace

InputBindings InputBindings::Parse(std::string_view text, std::string source) {
    const nlohmann::json doc = RecipeObject::Parse(text, source);
    RecipeObject top(doc, source, "bindings");
    InputBindings out;
    out.source = source;
    top.String("note", "");
    if (!top.Has("axes")) top.Fail("axes", "missing");
    std::vector<RecipeObject> entries = top.Objects("axes");
    for (size_t i = 0; i < entries.size(); ++i) {
        // Name the entry by its axis name too, so a message points at the line to fix.
        const nlohmann::json& v = entries[i].value();
        std::string label = "axes[" + std::to_string(i) + "]";
        if (v.contains("name") && v["name"].is_string())
            label += " (\"" + v["name"].get<std::string>() + "\")";
        RecipeObject entry(v, source, label);
        out.axes.push_back(ReadEntry(entry));
    }
    top.Finish();
    return out;
}

InputBindings InputBindings::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot read the input bindings");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

AxisReading ReadAxis(const AxisBinding& b, const FrameInput& frame, float dt, float& smoothed) {
    AxisReading r;
    switch (b.source) {
        case AxisSource::Buttons: {
            bool pos = false, neg = false;
            for (KeyCode k : b.positive) {
                const ButtonState s = frame.Key(k);
                pos = pos || s.held;
                r.pressed = r.pressed || s.down;
            }
            for (KeyCode k : b.negative) {
                const ButtonState s = frame.Key(k);
                neg = neg || s.held;
                r.pressed = r.pressed || s.down;
            }
            r.held = pos || neg;
            // Opposite keys held together cancel to 0, though the entry still counts as held.
            const float target = float(pos) - float(neg);
            // A negative product means the value is still on the other side: at 0.6 with target -1
            // it restarts from 0 instead of first sliding back.
            if (b.snap && target * smoothed < 0.0f) smoothed = 0.0f;
            // With sensitivity 3 and dt 0.1 the step is 0.3, so a held key reads 0.3, 0.6, 0.9, 1.
            // Gravity takes over when the target is 0, and a negative dt counts as 0.
            const float step = std::max(dt, 0.0f) * (target != 0.0f ? b.sensitivity : b.gravity);
            smoothed = MoveTowards(smoothed, target, step);
            r.raw = target;
            // The dead zone cuts only the reported value. smoothed keeps the small amount, so slow
            // steps can still add up and leave the zone.
            r.value = std::abs(smoothed) < b.dead ? 0.0f : smoothed;
            break;
        }
        case AxisSource::Mouse: {
            float v = 0.0f;
            switch (b.mouseAxis) {
                case MouseAxis::X:
                    v = frame.mouseDelta.x;
                    break;
                case MouseAxis::Y:
                    v = frame.mouseDelta.y;
                    break;
                case MouseAxis::WheelX:
                    v = frame.wheel.x;
                    break;
                case MouseAxis::Wheel:
                    v = frame.wheel.y;
                    break;
            }
            v *= b.sensitivity;
            // The threshold applies after scaling, and dt plays no part because the delta is
            // already the motion of a whole frame.
            r.value = r.raw = std::abs(v) < b.dead ? 0.0f : v;
            break;
        }
        case AxisSource::Gamepad: {
            const float v = frame.padAxes[static_cast<size_t>(b.gamepadAxis)];
            const float m = std::abs(v);
            // Stretches what lies beyond the dead zone back to 0..1, so the value does not jump at
            // its edge: with dead 0.19, a reading of 0.595 gives 0.405 / 0.81 = 0.5. copysign
            // restores the direction.
            const float out = m <= b.dead ? 0.0f : std::copysign((m - b.dead) / (1.0f - b.dead), v);
            r.value = r.raw = out * b.sensitivity;
            r.held = out != 0.0f;
            break;
        }
    }
    // Applied to the results only. smoothed stays uninverted, so the next frame's snap test and
    // movement compare it with a target of the same orientation.
    if (b.invert) {
        r.value = -r.value;
        r.raw = -r.raw;
    }
    return r;
}

}  // namespace kx
