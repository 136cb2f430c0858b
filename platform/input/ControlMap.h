#pragma once
// The rebindable controls of a binding table. Each entry's keys on each kind of device make one
// slot: its positive keyboard-and-mouse keys, its negative ones, its pad buttons, its pad stick or
// trigger. A player's choices are kept as the slots that differ from the built-in table, so an
// update of the table still reaches every slot the player never changed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/FrameInput.h"
#include "platform/input/InputBindings.h"

namespace kx {

enum class ControlDevice { Keys, Pad };  // keyboard and mouse buttons; pad buttons, sticks, triggers

struct ControlSlot {
    std::string id;      // "Jump+keys", "Horizontal-pad", "Horizontal~pad" (a pad axis); "#2" on repeats
    std::string action;  // the entry's name
    int direction = 1;   // +1 the positive keys, -1 the negative ones, 0 a pad axis
    ControlDevice device = ControlDevice::Keys;
    std::string group;  // the entry's group: a key may serve once in each
    size_t entry = 0;   // in the table
};

// What a slot is bound to: a key or button, or a pad axis.
struct ControlChoice {
    std::optional<KeyCode> key;
    std::optional<GamepadAxis> axis;
    std::string Name() const;  // "Space", "GamepadA", "LeftX"; "" for none
    bool operator==(const ControlChoice&) const = default;
};

// What the next frame gives a slot waiting for its new choice.
struct ControlCapture {
    enum class Kind { Waiting, Cancelled, Chosen } kind = Kind::Waiting;
    ControlChoice choice;
};

// Escape cancels; otherwise the first key or button of the slot's device that went down, or for a
// pad axis the axis pushed farthest past half way.
ControlCapture CaptureControl(const FrameInput& frame, const ControlSlot& slot);

class ControlMap {
public:
    explicit ControlMap(InputBindings defaults);

    const std::vector<ControlSlot>& slots() const { return slots_; }
    const ControlSlot* Find(std::string_view id) const;
    const InputBindings& bindings() const { return current_; }  // the defaults with the choices
    const InputBindings& defaults() const { return defaults_; }

    // Every key a slot holds (its first is the one shown), or its pad axis.
    std::vector<ControlChoice> Choices(const ControlSlot& slot) const;
    ControlChoice Primary(const ControlSlot& slot) const;

    struct BindResult {
        bool ok = false;
        std::string error;    // why not: the choice is of another device
        std::string swapped;  // the slot of the same group that held the choice and now holds the old one
    };
    // Makes the choice the slot's first. Another slot of the same group and device that held it as
    // its first takes this slot's old first (a swap); one that held it further down loses it.
    BindResult Bind(std::string_view id, const ControlChoice& choice);
    void ResetToDefaults();

    // Mouse look: every mouse entry of the name ("Mouse X", "Mouse Y"). Sensitivity is a magnitude.
    float MouseSensitivity(std::string_view name) const;
    bool MouseInverted(std::string_view name) const;
    void SetMouse(std::string_view name, float sensitivity, bool invert);

    // The player's file: JSON of the slots and mouse settings that differ from the defaults.
    std::string Save() const;
    // Applies a saved file over the defaults. Returns the warnings (each names the source and the
    // slot): a slot the table no longer has is dropped, a bad key keeps the slot's default, a file
    // that is not the expected JSON leaves every default and gives one warning.
    std::vector<std::string> Load(std::string_view text, std::string_view source);

private:
    std::vector<KeyCode>& Keys(InputBindings& table, const ControlSlot& slot) const;
    const std::vector<KeyCode>& Keys(const InputBindings& table, const ControlSlot& slot) const;
    void SetKeys(const ControlSlot& slot, const std::vector<KeyCode>& keys);  // the slot's device part

    InputBindings defaults_;
    InputBindings current_;
    std::vector<ControlSlot> slots_;
};

}  // namespace kx
