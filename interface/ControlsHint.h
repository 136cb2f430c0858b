#pragma once
// The HUD's line of keys ("WASD · Mouse · Shift · E · P"): written from the player's own controls,
// and again whenever he changes them.
#include <string>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class ControlMap;

class ControlsHint : public Behaviour {
public:
    // The line for a set of controls: the four move keys (run together when each is one letter),
    // the mouse, bullet time, use and the pause key.
    static std::string Line(const ControlMap& map);
    // A key as the player reads it: "Shift" for LeftShift, "1" for Alpha1, "Left click" for Mouse0.
    static std::string KeyLabel(const std::string& keyName);
    // The label of the first key of a control slot ("Use+keys"); "" when there is no such slot.
    static std::string KeyOf(const ControlMap& map, const char* slot);

    void OnEnable() override;
    void Update() override;

private:
    void Write();
    int shown_ = -1;  // the controls' change count the line was written for
};
KX_FIELDS(ControlsHint);

}  // namespace kx
