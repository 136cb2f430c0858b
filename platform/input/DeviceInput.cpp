/*
 * Turns device events into one FrameInput per call of Latch. Keys, mouse buttons and pad buttons
 * all end in SetKey, which keeps the current state in held_ and remembers presses in pressed_, so
 * a quick tap survives until the frame reads it. Touches live in fingers_, and in touch mode the
 * left mouse button enters there too, through OnTouch with source (-1, 0). Latch compares held_
 * with the copy from the last latch to find the edges, then clears the per-frame sums and drops
 * the fingers it has reported as over.
 */
#include "platform/input/DeviceInput.h"

#include <algorithm>
#include <cmath>

namespace kx {

void DeviceInput::SetKey(KeyCode key, bool down) {
    const auto i = static_cast<size_t>(key);
    if (i == 0 || i >= KeyCodeCount) return;
    // Must run before held_ is overwritten. Down then up between two latches leaves pressed_ set
    // and held_ clear, which Latch reports as a tap; a repeated down of a held key adds nothing.
    if (down && !held_[i]) pressed_[i] = true;
    held_[i] = down;
}

void DeviceInput::OnKey(KeyCode key, bool down) {
    const auto i = static_cast<size_t>(key);
    if (i == 0 || i >= KeyCodeCount) return;
    // Read before SetKey changes it, so key repeat adds no further '\n' or '\b' to the text.
    const bool wasDown = held_[i];
    SetKey(key, down);
    // Typed text carries line ends and backspaces the way a text field sees them.
    if (down && !wasDown) {
        if (key == KeyCode::Return || key == KeyCode::KeypadEnter) text_ += '\n';
        if (key == KeyCode::Backspace) text_ += '\b';
    }
}

void DeviceInput::OnText(std::string_view utf8) {
    text_ += utf8;
}

void DeviceInput::OnMouseMove(Vec2 position, Vec2 delta) {
    mousePosition_ = position;
    mouseDelta_ += delta;
    if (fingerFromMouse_) OnTouch(-1, 0, TouchEvent::Move, position);
}

void DeviceInput::OnMouseButton(int button, bool down) {
    if (button < 0 || button >= MouseButtonCount) return;
    // In touch mode the left button is the finger only, as on a phone, where no mouse button exists.
    if (button == 0 && (mouseAsTouch_ || fingerFromMouse_)) {
        // Testing fingerFromMouse_ as well as the mode keeps the button's up on this path after
        // the mode goes off in mid-drag, so the touch still ends.
        if (down != fingerFromMouse_)
            OnTouch(-1, 0, down ? TouchEvent::Down : TouchEvent::Up, mousePosition_);
        fingerFromMouse_ = down;
        return;
    }
    SetKey(MouseButtonKey(button), down);
}

void DeviceInput::OnMouseWheel(Vec2 delta) {
    wheel_ += delta;
}

// Ended fingers still waiting to be reported keep their ids taken. With ids 0 and 2 in the list
// the result is 1.
int DeviceInput::FreeFingerId() const {
    for (int id = 0;; ++id)
        if (std::none_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; }))
            return id;
}

void DeviceInput::OnTouch(int64_t device, int64_t finger, TouchEvent event, Vec2 position) {
    const std::pair source{device, finger};
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [&](const Finger& f) { return f.source == source && !f.ended; });
    if (event == TouchEvent::Down) {
        if (it != fingers_.end()) {  // a down we missed the up of: keep the finger, it moved
            it->position = position;
            return;
        }
        Finger f;
        f.source = source;
        f.id = FreeFingerId();
        f.position = f.latched = position;
        f.begun = true;
        fingers_.push_back(f);
        return;
    }
    if (it == fingers_.end()) return;  // no such finger down: a stray move or up
    // begun stays set, so a finger that comes down and moves before the latch is reported as Began
    // at its newest position.
    it->position = position;
    if (event == TouchEvent::Up || event == TouchEvent::Cancel) {
        it->ended = true;
        it->canceled = event == TouchEvent::Cancel;
    }
}

// A pad key is held while at least one pad holds it: if two pads hold GamepadA and one lets go,
// there is no up edge.
void DeviceInput::SetPadButtons() {
    for (size_t i = static_cast<size_t>(KeyCode::GamepadA);
         i <= static_cast<size_t>(KeyCode::GamepadDpadRight); ++i) {
        bool any = false;
        for (const auto& [id, pad] : pads_) any = any || pad.buttons[i];
        SetKey(static_cast<KeyCode>(i), any);
    }
}

void DeviceInput::OnControllerAdded(int id) {
    pads_.try_emplace(id);
}

void DeviceInput::OnControllerRemoved(int id) {
    if (pads_.erase(id) > 0) SetPadButtons();
}

void DeviceInput::OnControllerAxis(int id, GamepadAxis axis, float value) {
    auto it = pads_.find(id);
    const auto a = static_cast<size_t>(axis);
    // The finite test comes before the clamp because std::clamp would let a NaN through.
    if (it == pads_.end() || a >= GamepadAxisCount || !std::isfinite(value)) return;
    it->second.axes[a] = std::clamp(value, -1.0f, 1.0f);
}

void DeviceInput::OnControllerButton(int id, KeyCode button, bool down) {
    auto it = pads_.find(id);
    if (it == pads_.end() || !IsGamepadButton(button)) return;
    it->second.buttons[static_cast<size_t>(button)] = down;
    SetPadButtons();
}

void DeviceInput::ReleaseAll() {
    // wasHeld_ and pressed_ are left alone so that the next Latch still reports the up edges. The
    // pads' own buttons are cleared below, or the next SetPadButtons would press them again.
    held_.reset();
    fingerFromMouse_ = false;
    for (auto& [id, pad] : pads_) {
        pad.buttons.reset();
        pad.axes.fill(0.0f);
    }
    for (Finger& f : fingers_) {
        if (f.ended) continue;
        f.ended = true;
        f.canceled = true;
    }
}

void DeviceInput::SetScreenSize(int width, int height) {
    if (width > 0 && height > 0) {
        screenWidth_ = width;
        screenHeight_ = height;
    }
}

void DeviceInput::SetMouseAsTouch(bool on) {
    // Once the mode is on, the button's up no longer reaches SetKey, so a held Mouse0 has to be
    // released here or it would stay held.
    if (on && held_[static_cast<size_t>(KeyCode::Mouse0)]) SetKey(KeyCode::Mouse0, false);
    mouseAsTouch_ = on;
}

FrameInput DeviceInput::Latch() {
    FrameInput f;
    LatchKeys(wasHeld_, held_, pressed_, f);
    wasHeld_ = held_;
    pressed_.reset();

    f.mousePosition = mousePosition_;
    f.mouseDelta = mouseDelta_;
    f.wheel = wheel_;
    mouseDelta_ = wheel_ = Vec2(0.0f);
    f.text = std::move(text_);
    text_.clear();

    for (const auto& [id, pad] : pads_)
        for (size_t a = 0; a < GamepadAxisCount; ++a)
            if (std::abs(pad.axes[a]) > std::abs(f.padAxes[a])) f.padAxes[a] = pad.axes[a];
    f.controllers = ControllerCount();
    f.screenWidth = screenWidth_;
    f.screenHeight = screenHeight_;

    for (Finger& finger : fingers_) {
        Touch t;
        t.fingerId = finger.id;
        t.position = finger.position;
        // begun is tested before ended: a finger that came and went between two frames reports
        // Began now and its end at the next latch.
        if (finger.begun) {
            t.phase = TouchPhase::Began;
            finger.begun = false;
        } else if (finger.ended) {
            t.phase = finger.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            t.deltaPosition = finger.position - finger.latched;
        } else if (finger.position != finger.latched) {
            t.phase = TouchPhase::Moved;
            t.deltaPosition = finger.position - finger.latched;
        } else {
            t.phase = TouchPhase::Stationary;
        }
        finger.latched = finger.position;
        f.touches.push_back(t);
    }
    // A finger reported as ended is gone; one that began and ended since the last frame ends next frame.
    std::erase_if(fingers_, [&](const Finger& finger) {
        return std::any_of(f.touches.begin(), f.touches.end(), [&](const Touch& t) {
            return t.fingerId == finger.id &&
                   (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled);
        });
    });
    return f;
}

}  // namespace kx
