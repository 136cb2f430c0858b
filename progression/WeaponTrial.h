#pragma once
// The one-mission weapon trial: the weapon at list position 2 lent for one run of the second mission
// button, at stronger factors than its upgrade levels give. Its state is the key-value store's
// "GUNDEMO" (1 once used) and "DEMOAVAILED" (1 while it runs) and the weapon record's bought flag.
#include <cstdint>
#include <string_view>

namespace kx {

class WeaponTrial {
public:
    static constexpr int32_t kWeapon = 2;  // list position of the lent weapon
    static constexpr std::string_view kName = "Remington";
    static constexpr int32_t kButton = 2;          // the mission button that offers it
    static constexpr int32_t kAmmoPerLevel = 100;  // rounds per ammunition level while lent
    static constexpr float kSteps = 5.0f;          // accuracy and rate steps while lent

    // True while a trial runs ("DEMOAVAILED" is 1).
    static bool Running();
    // Button `button` was chosen: lends the weapon when that button offers the trial, the weapon is
    // not bought and no trial was used yet. True when it was lent.
    static bool Offer(int32_t button);
    // Ends a running or half-ended trial: the weapon is taken back, marked used, and its key-value
    // factors are written from its own upgrade levels again.
    static void End();
};

}  // namespace kx
