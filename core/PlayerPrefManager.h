#pragma once
#include <string_view>

#include "platform/Component.h"

namespace kx {

// Creates the progress keys of the key-value store with their first values when it is enabled; keys
// already there keep their values.
class PlayerPrefManager : public Behaviour {
public:
    static constexpr std::string_view MISSIONS_PREF = "MISSIONS_PREF";  // highest unlocked mission button; 1
    static constexpr std::string_view TUT_PREF =
        "TUT_PREF";                                         // 1 once the first (tutorial) mission is done; 0
    static constexpr std::string_view GUNDEMO = "GUNDEMO";  // weapon-trial flag; 0
    static constexpr std::string_view DEMOAVAILED = "DEMOAVAILED";  // 1 once the weapon trial was taken; 0
    static constexpr std::string_view COINS_PREF = "COINS_PREF";    // named only: no first value

    void OnEnable() override;
};

}  // namespace kx
