/*
 * Replaces the adding rule with a keep-the-largest rule for one medal and leaves the others to the
 * base class by giving no answer.
 */
#include "missions/MedalsManager.h"

#include <algorithm>

namespace kx {

std::optional<bool> MedalsManager::UpdateMedalSpecific(int aMedal, int aValue,
                                                       const std::optional<std::string>& /*aString*/) {
    if (aMedal != int(Medal::MONEYMAN)) return std::nullopt;
    // With counter 300 and threshold 1000, a report of 200 leaves 300 and one of 1500 stores 1000.
    SetCounter(aMedal, std::min(std::max(Counter(aMedal), aValue), Threshold(aMedal)));
    return true;
}

}  // namespace kx
