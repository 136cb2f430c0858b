#pragma once
// Engine-internal: delivering life-cycle callbacks with their bookkeeping. A callback that throws is
// logged (class, callback, object) and the frame goes on.
#include "platform/Component.h"

namespace kx::detail {

// Awake if never woken, then OnEnable if enabled (object must be active in the hierarchy).
void WakeAndEnable(Component& c);
// OnDisable if OnEnable was delivered.
void DisableIfEnabled(Component& c);
// Runs one callback of c, catching and logging what escapes it.
template <class F>
void Guarded(Component& c, const char* callback, F&& call);
void ReportCallbackError(Component& c, const char* callback, const char* what);

template <class F>
void Guarded(Component& c, const char* callback, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        ReportCallbackError(c, callback, e.what());
    } catch (...) {
        ReportCallbackError(c, callback, "unknown exception");
    }
}

}  // namespace kx::detail
