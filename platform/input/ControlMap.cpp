/*
 * Turns a table of axis bindings into a list of rebindable slots and edits a working copy of that
 * table through them. The slots are worked out once from the default table and point into it by
 * entry index, so the same slot addresses both the defaults and the current bindings. A settings
 * screen would take a slot, pass input frames to the capture function until it is chosen or
 * cancelled, then hand the result to Bind, which settles clashes inside the slot's group. Save
 * writes the differences between the two tables, and Load starts from the defaults and puts those
 * differences back.
 */
#include "platform/input/ControlMap.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

namespace kx {

namespace {

// Compares two yes/no answers, so whatever is not a gamepad button counts as Keys, mouse buttons
// included.
bool OfDevice(KeyCode key, ControlDevice device) {
    return IsGamepadButton(key) == (device == ControlDevice::Pad);
}

// These ids are the keys of the player's saved file. Changing the format would make Load drop
// choices saved under the old ids.
std::string SlotId(const AxisBinding& b, int direction, ControlDevice device) {
    const char* dir = direction > 0 ? "+" : direction < 0 ? "-" : "~";
    return b.name + dir + (device == ControlDevice::Pad ? "pad" : "keys");
}

// A slot exists only where the default table has at least one key for that direction and device.
// For example, an entry with positive {Space, GamepadA} and no negative keys gives two slots,
// "+keys" and "+pad".
std::vector<ControlSlot> SlotsOf(const InputBindings& table) {
    std::vector<ControlSlot> out;
    std::map<std::string, int> seen;
    auto add = [&](const AxisBinding& b, size_t entry, int direction, ControlDevice device) {
        ControlSlot s;
        s.id = SlotId(b, direction, device);
        // The count is kept under the id without its suffix, so a second "Jump+keys" becomes
        // "Jump+keys#2" and a third "#3". The numbers follow table order.
        if (const int n = ++seen[s.id]; n > 1) {
            s.id += '#';
            s.id += std::to_string(n);
        }
        s.action = b.name;
        s.direction = direction;
        s.device = device;
        s.group = b.group;
        s.entry = entry;
        out.push_back(std::move(s));
    };
    for (size_t i = 0; i < table.axes.size(); ++i) {
        const AxisBinding& b = table.axes[i];
        if (b.source == AxisSource::Gamepad) {
            add(b, i, 0, ControlDevice::Pad);
            continue;
        }
        // Entries that are neither pad axes nor buttons get no slot; mouse entries are changed
        // through SetMouse instead.
        if (b.source != AxisSource::Buttons) continue;
        for (int direction : {1, -1})
            for (ControlDevice device : {ControlDevice::Keys, ControlDevice::Pad}) {
                const auto& keys = direction > 0 ? b.positive : b.negative;
                if (std::any_of(keys.begin(), keys.end(), [&](KeyCode k) { return OfDevice(k, device); }))
                    add(b, i, direction, device);
            }
    }
    return out;
}

}  // namespace

std::string ControlChoice::Name() const {
    if (key) return std::string(KeyCodeName(*key));
    if (axis) return std::string(GamepadAxisName(*axis));
    return "";
}

// Keeps no state between calls: with nothing pressed or pushed the result stays Waiting, and the
// caller tries again with a later frame. Escape is tested before the device, so it also cancels a
// pad slot and can never be captured as a key.
ControlCapture CaptureControl(const FrameInput& frame, const ControlSlot& slot) {
    ControlCapture c;
    if (frame.down[size_t(KeyCode::Escape)]) {
        c.kind = ControlCapture::Kind::Cancelled;
        return c;
    }
    if (slot.direction == 0) {
        // Starting at 0.5 makes the threshold and the running maximum one test. With axes at 0.6
        // and -0.9 the second wins on magnitude; exactly 0.5 is not enough, and on a tie the lower
        // index stays.
        float best = 0.5f;
        for (size_t a = 0; a < GamepadAxisCount; ++a)
            if (std::abs(frame.padAxes[a]) > best) {
                best = std::abs(frame.padAxes[a]);
                c.kind = ControlCapture::Kind::Chosen;
                c.choice.axis = GamepadAxis(a);
            }
        return c;
    }
    // When several keys went down in the same frame, the one with the lowest key code wins.
    for (size_t k = 0; k < KeyCodeCount; ++k)
        if (frame.down[k] && OfDevice(KeyCode(k), slot.device) && KeyCode(k) != KeyCode::None) {
            c.kind = ControlCapture::Kind::Chosen;
            c.choice.key = KeyCode(k);
            return c;
        }
    return c;
}

// Members are initialised in the order the class declares them: the defaults are moved in first,
// then copied and scanned. Declaring them in another order would read a table not yet filled.
ControlMap::ControlMap(InputBindings defaults)
    : defaults_(std::move(defaults)), current_(defaults_), slots_(SlotsOf(defaults_)) {}

const ControlSlot* ControlMap::Find(std::string_view id) const {
    for (const ControlSlot& s : slots_)
        if (s.id == id) return &s;
    return nullptr;
}

// A direction of 0 would fall through to the negative list, so callers must deal with pad axis
// slots before coming here. The list returned holds the keys of both devices.
std::vector<KeyCode>& ControlMap::Keys(InputBindings& table, const ControlSlot& slot) const {
    AxisBinding& b = table.axes[slot.entry];
    return slot.direction > 0 ? b.positive : b.negative;
}

const std::vector<KeyCode>& ControlMap::Keys(const InputBindings& table, const ControlSlot& slot) const {
    const AxisBinding& b = table.axes[slot.entry];
    return slot.direction > 0 ? b.positive : b.negative;
}

std::vector<ControlChoice> ControlMap::Choices(const ControlSlot& slot) const {
    std::vector<ControlChoice> out;
    if (slot.direction == 0) {
        out.push_back({std::nullopt, current_.axes[slot.entry].gamepadAxis});
        return out;
    }
    for (KeyCode k : Keys(current_, slot))
        if (OfDevice(k, slot.device)) out.push_back({k, std::nullopt});
    return out;
}

// A slot can be left without keys when Bind gives its last one away; the result is then an empty
// choice, whose name is "".
ControlChoice ControlMap::Primary(const ControlSlot& slot) const {
    const std::vector<ControlChoice> all = Choices(slot);
    return all.empty() ? ControlChoice{} : all.front();
}

// The two devices share one list, so the other device's keys are carried over behind the new ones.
// With {Space, GamepadA}, setting the keyboard slot to {J} gives {J, GamepadA}. Their relative
// order is kept, so the other slot's first key does not change.
void ControlMap::SetKeys(const ControlSlot& slot, const std::vector<KeyCode>& keys) {
    std::vector<KeyCode>& list = Keys(current_, slot);
    std::vector<KeyCode> rebuilt = keys;
    for (KeyCode k : list)
        if (!OfDevice(k, slot.device)) rebuilt.push_back(k);
    list = std::move(rebuilt);
}

// The choice is checked against the slot's kind before anything is written, so a failed call
// leaves the bindings as they were.
ControlMap::BindResult ControlMap::Bind(std::string_view id, const ControlChoice& choice) {
    BindResult r;
    const ControlSlot* slot = Find(id);
    if (!slot) {
        r.error = "no control \"" + std::string(id) + "\"";
        return r;
    }
    if (slot->direction == 0) {
        if (!choice.axis) {
            r.error = "\"" + slot->id + "\" takes a pad stick or trigger";
            return r;
        }
        // Read before the slot is overwritten, because the slot that gives up the axis receives
        // this one.
        const GamepadAxis old = current_.axes[slot->entry].gamepadAxis;
        for (const ControlSlot& other : slots_)
            if (&other != slot && other.direction == 0 && other.group == slot->group &&
                current_.axes[other.entry].gamepadAxis == *choice.axis) {
                current_.axes[other.entry].gamepadAxis = old;
                r.swapped = other.id;
                break;
            }
        current_.axes[slot->entry].gamepadAxis = *choice.axis;
        r.ok = true;
        return r;
    }
    if (!choice.key || !OfDevice(*choice.key, slot->device)) {
        r.error = "\"" + slot->id + "\" takes " +
                  (slot->device == ControlDevice::Pad ? "a pad button" : "a key or mouse button");
        return r;
    }
    const KeyCode key = *choice.key;
    std::vector<KeyCode> mine;
    for (const ControlChoice& c : Choices(*slot)) mine.push_back(*c.key);
    const bool hasOld = !mine.empty();
    const KeyCode old = hasOld ? mine.front() : KeyCode::None;
    // Already the first key: returning here leaves the slot's other keys and the other slots
    // untouched.
    if (hasOld && old == key) {
        r.ok = true;
        return r;
    }
    // The opposite direction of the same entry is also another slot here. With Horizontal at
    // positive {D} and negative {A}, binding the positive slot to A turns the negative one into
    // {D}.
    for (const ControlSlot& other : slots_) {
        if (&other == slot || other.device != slot->device || other.group != slot->group) continue;
        std::vector<KeyCode> theirs;
        for (const ControlChoice& c : Choices(other)) theirs.push_back(*c.key);
        const auto at = std::find(theirs.begin(), theirs.end(), key);
        if (at == theirs.end()) continue;
        const bool first = at == theirs.begin();
        // The old key is handed over only if the other slot lacks it, otherwise it would be listed
        // twice. With old key Space and their list {J, Space}, taking J leaves {Space}.
        if (first && hasOld && std::find(theirs.begin(), theirs.end(), old) == theirs.end())
            *at = old;
        else
            theirs.erase(at);
        if (first) r.swapped = other.id;
        SetKeys(other, theirs);
    }
    // Removing the key first prevents a duplicate when it was already further down. With {A, B, C}
    // and C chosen, the list becomes {A, B} and then {C, B}: the old first key is replaced and the
    // rest stay.
    mine.erase(std::remove(mine.begin(), mine.end(), key), mine.end());
    if (!mine.empty())
        mine.front() = key;
    else
        mine.push_back(key);
    SetKeys(*slot, mine);
    r.ok = true;
    return r;
}

// The slots come from the defaults, so they stay valid and need no rebuilding.
void ControlMap::ResetToDefaults() {
    current_ = defaults_;
}

// Reads the first mouse entry of that name, and gives 0 when there is none.
float ControlMap::MouseSensitivity(std::string_view name) const {
    for (const AxisBinding& b : current_.axes)
        if (b.source == AxisSource::Mouse && b.name == name) return std::abs(b.sensitivity);
    return 0.0f;
}

bool ControlMap::MouseInverted(std::string_view name) const {
    for (const AxisBinding& b : current_.axes)
        if (b.source == AxisSource::Mouse && b.name == name) return b.invert;
    return false;
}

// Writes all mouse entries of the name, so they agree afterwards. The sign is dropped because
// direction is carried by the invert flag; an unknown name changes nothing.
void ControlMap::SetMouse(std::string_view name, float sensitivity, bool invert) {
    for (AxisBinding& b : current_.axes)
        if (b.source == AxisSource::Mouse && b.name == name) {
            b.sensitivity = std::abs(sensitivity);
            b.invert = invert;
        }
}

std::string ControlMap::Save() const {
    nlohmann::ordered_json out;
    out["note"] =
        "The player's controls: what differs from the game's own table. Delete a line to "
        "take the game's choice again.";
    // Made an object from the start: left null, it would be written as null when nothing differs,
    // and Load would reject the whole file.
    nlohmann::ordered_json slots = nlohmann::ordered_json::object();
    for (const ControlSlot& s : slots_) {
        const AxisBinding& now = current_.axes[s.entry];
        const AxisBinding& was = defaults_.axes[s.entry];
        if (s.direction == 0) {
            if (now.gamepadAxis != was.gamepadAxis) slots[s.id] = GamepadAxisName(now.gamepadAxis);
            continue;
        }
        std::vector<std::string> names, before;
        for (KeyCode k : Keys(current_, s))
            if (OfDevice(k, s.device)) names.emplace_back(KeyCodeName(k));
        for (KeyCode k : Keys(defaults_, s))
            if (OfDevice(k, s.device)) before.emplace_back(KeyCodeName(k));
        // Order counts as a difference, since the first key is the one shown. A slot that lost all
        // its keys is saved as an empty list, which Load accepts and restores as empty.
        if (names != before) slots[s.id] = names;
    }
    out["controls"] = slots;
    nlohmann::ordered_json mouse = nlohmann::ordered_json::object();
    for (size_t i = 0; i < current_.axes.size(); ++i) {
        const AxisBinding& now = current_.axes[i];
        const AxisBinding& was = defaults_.axes[i];
        // One record per name is enough, because Load applies it through SetMouse to all entries
        // of that name.
        if (now.source != AxisSource::Mouse || mouse.contains(now.name)) continue;
        if (now.sensitivity != was.sensitivity || now.invert != was.invert)
            mouse[now.name] = {{"sensitivity", now.sensitivity}, {"invert", now.invert}};
    }
    out["mouse"] = mouse;
    return out.dump(2) + "\n";
}

// Resets to the defaults before reading, so choices made earlier do not survive a load, and
// whatever the file leaves out has its default value.
std::vector<std::string> ControlMap::Load(std::string_view text, std::string_view source) {
    std::vector<std::string> warnings;
    const std::string src(source);
    current_ = defaults_;
    // With exceptions turned off, a syntax error gives a discarded value, which the shape test
    // below turns into a warning.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    const bool shaped = !doc.is_discarded() && doc.is_object() &&
                        (!doc.contains("controls") || doc["controls"].is_object()) &&
                        (!doc.contains("mouse") || doc["mouse"].is_object());
    if (!shaped) {
        warnings.push_back(src + " is damaged (not the controls file's JSON): using the default controls");
        return warnings;
    }
    if (doc.contains("controls"))
        for (const auto& [id, value] : doc["controls"].items()) {
            const ControlSlot* slot = Find(id);
            if (!slot) {
                warnings.push_back(src + ": the control \"" + id + "\" is no longer in the game; dropped");
                continue;
            }
            auto bad = [&](const std::string& why) {
                warnings.push_back(src + ": control \"" + id + "\": " + why + "; keeping the default");
            };
            if (slot->direction == 0) {
                const std::optional<GamepadAxis> a =
                    value.is_string() ? GamepadAxisFromName(value.get<std::string>()) : std::nullopt;
                if (!a) {
                    bad("expected a pad axis name");
                    continue;
                }
                current_.axes[slot->entry].gamepadAxis = *a;
                continue;
            }
            if (!value.is_array()) {
                bad("expected a list of key names");
                continue;
            }
            // Gathered apart from the slot, so a list reported as wrong leaves the slot's default
            // in place.
            std::vector<KeyCode> keys;
            std::string wrong;
            for (const auto& name : value) {
                const std::optional<KeyCode> k =
                    name.is_string() ? KeyCodeFromName(name.get<std::string>()) : std::nullopt;
                if (!k || !OfDevice(*k, slot->device)) {
                    wrong = name.is_string() ? name.get<std::string>() : name.dump();
                    break;
                }
                keys.push_back(*k);
            }
            if (!wrong.empty()) {
                bad("\"" + wrong + "\" is not a " +
                    (slot->device == ControlDevice::Pad ? "pad button" : "key or mouse button"));
                continue;
            }
            // Written directly, without Bind's swapping. A saved swap passes through a moment
            // where two slots hold the same key, and swapping here would disturb slots already
            // restored.
            SetKeys(*slot, keys);
        }
    if (doc.contains("mouse"))
        for (const auto& [name, value] : doc["mouse"].items()) {
            // SetMouse ignores unknown names silently, so the name is looked up here to give a
            // warning.
            const bool known = std::any_of(
                current_.axes.begin(), current_.axes.end(),
                [&](const AxisBinding& b) { return b.source == AxisSource::Mouse && b.name == name; });
            if (!known) {
                warnings.push_back(src + ": the mouse axis \"" + name +
                                   "\" is no longer in the game; dropped");
                continue;
            }
            // The object test must come first, because value() throws on other JSON types. A
            // missing field reads as null and so fails its type test.
            if (!value.is_object() || !value.value("sensitivity", nlohmann::json()).is_number() ||
                !value.value("invert", nlohmann::json()).is_boolean()) {
                warnings.push_back(
                    src + ": mouse axis \"" + name +
                    "\": expected {\"sensitivity\": number, \"invert\": true|false}; keeping the default");
                continue;
            }
            SetMouse(name, value["sensitivity"].get<float>(), value["invert"].get<bool>());
        }
    return warnings;
}

}  // namespace kx
