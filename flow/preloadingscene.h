#pragma once
#include <cstdint>
#include <memory>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Object.h"
#include "platform/SceneManager.h"

namespace kx {

class GameObject;

// The preloading scene: key-value defaults, the ad-consent question, and the background load of
// "StartUp" behind the timed loading bar (fake_loading). Its objects are children of its own
// object, found by name: "ConsentDialog" (dialog), "LoadingPanel" (loading_panel, holding the
// fake_loading), and, when present, "AdsObject" (ads_obj) and "DateChecker" (date_checker).
class preloadingscene : public Behaviour {
public:
    bool can_show_direct_rate_us = false;
    bool can_ignour_country = false;
    bool doNotIncreaseCoins = false;
    bool doNotAlterDateChecker = false;
    Ref<GameObject> ads_obj, loading_panel, dialog, date_checker;
    std::shared_ptr<AsyncOperation> asyncOperation;  // the held-back load of "StartUp"
    int32_t default_coins = 10;

    void Awake() override;
    void Start() override;
    // The consent question's two buttons.
    void yes_consent(bool answer);
    // The loading bar is full: "StartUp" may take over.
    void now_start();

private:
    void ShowLoading();
};
KX_FIELDS(preloadingscene, can_show_direct_rate_us, doNotIncreaseCoins, doNotAlterDateChecker, default_coins);

}  // namespace kx
