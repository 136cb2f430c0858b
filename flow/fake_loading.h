#pragma once
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Object.h"

namespace kx {

class preloadingscene;

// The timed loading bar of the preloading scene, on its loading panel: fills over
// "fake_loading_time_factor" seconds of frame time, then lets "StartUp" take over.
class fake_loading : public Behaviour {
public:
    float timeToLoad = 0.0f;    // seconds elapsed
    float originalTime = 0.0f;  // seconds the bar takes
    bool canRun = false;
    // How full the bar is, 0-1.
    float fillAmount = 0.0f;
    Ref<preloadingscene> preloadingscene_script;

    void OnEnable() override;
    void Update() override;
};

}  // namespace kx
