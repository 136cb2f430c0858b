#pragma once
// A two-picture switch for the music or sound-effects setting: shows ON or OFF as the setting is
// whenever it is enabled (the settings panel flips the pictures itself on a toggle).
#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class SpriteSwitch : public Component {
public:
    bool IsMusic = false;  // else the sound effects
    Ref<GameObject> ON, OFF;

    void OnEnable() override;
    void Show(bool on);
};
KX_FIELDS(SpriteSwitch, IsMusic, ON, OFF);

}  // namespace kx
