#pragma once
#include <string_view>

namespace kx {

// What the start-up needs of the ad layer before that layer exists: whether the user has answered
// the consent question, the answer, and the layer's initialisation. The answer lives in the
// key-value entry "consent": -1 not asked yet, 1 yes, 0 no (the ad layer reads it).
class AdConsent {
public:
    static constexpr std::string_view kConsentKey = "consent";

    static bool HasUserConsent();  // answered, yes or no
    static void SetUserConsent(bool granted);
    // Starts the ad layer. Does nothing until the ad layer is built.
    static void InitializeAds();
};

}  // namespace kx
