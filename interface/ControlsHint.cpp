/*
 * Builds the one-line summary of the player's current keys and puts it in the Text on the same
 * object. Write takes the controls' map, Line asks KeyOf for a slot's first key, and KeyLabel
 * turns the key's name into what is shown. Update compares the controls' change count with the one
 * last written, so the line isn't rebuilt on frames without a change.
 */
#include "interface/ControlsHint.h"

#include "core/PlayerControls.h"
#include "core/Scripts.h"
#include "platform/GameObject.h"
#include "platform/input/ControlMap.h"
#include "platform/ui/Text.h"

namespace kx {

std::string ControlsHint::KeyOf(const ControlMap& map, const char* slot) {
    const ControlSlot* s = map.Find(slot);
    return s ? KeyLabel(map.Primary(*s).Name()) : "";
}

std::string ControlsHint::KeyLabel(const std::string& keyName) {
    static constexpr std::pair<const char*, const char*> kNames[] = {
        {"LeftShift", "Shift"},   {"RightShift", "Shift"},   {"LeftControl", "Ctrl"},
        {"RightControl", "Ctrl"}, {"LeftAlt", "Alt"},        {"RightAlt", "Alt"},
        {"Mouse0", "Left click"}, {"Mouse1", "Right click"}, {"Mouse2", "Middle click"},
        {"Return", "Enter"},      {"UpArrow", "Up"},         {"DownArrow", "Down"},
        {"LeftArrow", "Left"},    {"RightArrow", "Right"}};
    for (const auto& [name, label] : kNames)
        if (keyName == name) return label;
    // A digit key is "Alpha" plus one character: "Alpha7" has six characters, and substr(5) leaves
    // "7".
    if (keyName.size() == 6 && keyName.rfind("Alpha", 0) == 0) return keyName.substr(5);
    return keyName;
}

std::string ControlsHint::Line(const ControlMap& map) {
    const std::string move[] = {KeyOf(map, "Vertical+keys"), KeyOf(map, "Horizontal-keys"),
                                KeyOf(map, "Vertical-keys"), KeyOf(map, "Horizontal+keys")};
    // Four one-character labels run together as "WASD"; a single longer or empty label puts
    // slashes between them, as in "Up/Left/Down/Right".
    bool letters = true;
    for (const std::string& k : move) letters = letters && k.size() == 1;
    std::string line;
    for (const std::string& k : move) {
        if (!letters && !line.empty()) line += '/';
        line += k;
    }
    line += " \xC2\xB7 Mouse";
    for (const char* slot : {"KorvexTime+keys", "Use+keys"})
        if (const std::string k = KeyOf(map, slot); !k.empty()) line += " \xC2\xB7 " + k;
    return line + " \xC2\xB7 P";  // the pause keys (P, Escape) are not rebindable
}

void ControlsHint::OnEnable() {
    Write();
}

void ControlsHint::Update() {
    const PlayerControls* controls = Scripts::controls();
    if (controls && controls->changes() != shown_) Write();
}

void ControlsHint::Write() {
    PlayerControls* controls = Scripts::controls();
    Text* text = GetComponent<Text>();
    // Returning before shown_ is set keeps the old count, so while the counts differ Update tries
    // again next frame.
    if (!controls || !controls->started() || !text) return;
    shown_ = controls->changes();
    text->text = Line(controls->map());
}

KX_REGISTER_CLASS(ControlsHint);

}  // namespace kx
