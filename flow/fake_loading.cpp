/*
 * Turns elapsed frame time into a fill fraction and, when the time is up, tells the preloading
 * scene to release "StartUp".
 */
#include "flow/fake_loading.h"

#include <algorithm>

#include "flow/preloadingscene.h"
#include "platform/GameObject.h"
#include "platform/Storage.h"
#include "platform/Time.h"

namespace kx {

// Enabling the panel again restarts the bar from zero.
void fake_loading::OnEnable() {
    if (!preloadingscene_script) preloadingscene_script = GetComponentInParent<preloadingscene>(true);
    fillAmount = 0.0f;
    canRun = true;
    originalTime = KeyValueStore::Instance().GetFloat("fake_loading_time_factor", 6.0f);
    timeToLoad = 0.0f;
}

void fake_loading::Update() {
    if (!canRun) return;
    timeToLoad += Time::deltaTime();
    // A bar of no length is full at once (no division by zero).
    fillAmount = originalTime > 0.0f ? std::min(timeToLoad / originalTime, 1.0f) : 1.0f;
    // At exactly 6 of 6 seconds the bar is full but still waits one more frame. Clearing canRun
    // makes the call happen once per enabling.
    if (timeToLoad > originalTime) {
        canRun = false;
        if (preloadingscene_script) preloadingscene_script->now_start();
    }
}

KX_REGISTER_CLASS(fake_loading);

}  // namespace kx
