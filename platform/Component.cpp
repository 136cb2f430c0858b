/*
 * Drives a component's wake, enable and disable hooks and gives behaviours their routines.
 * SetEnabled and the two detail functions share three flags: enabled_ is the wish, awake_ says
 * Awake was called, and enabledActive_ says OnEnable is not yet matched by OnDisable. The base
 * frame callbacks mark their phase as unused, which Skips reports.
 */
#include "platform/Component.h"

#include <string>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/detail/Callbacks.h"

namespace kx {

Transform* Component::transform() const {
    return gameObject_->transform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake, or on an inactive or dying object, only the wish is stored; WakeAndEnable
    // reads it later.
    if (!gameObject_ || !liveness()->alive || !gameObject_->activeInHierarchy() || !awake_) return;
    if (enabled)
        detail::WakeAndEnable(*this);
    else
        detail::DisableIfEnabled(*this);
}

void Behaviour::Update() {
    unusedPhases_ |= PhaseUpdate;
}
void Behaviour::FixedUpdate() {
    unusedPhases_ |= PhaseFixedUpdate;
}
void Behaviour::LateUpdate() {
    unusedPhases_ |= PhaseLateUpdate;
}
void Behaviour::OnCollisionStay(const Collision&) {
    unusedPhases_ |= PhaseCollisionStay;
}
void Behaviour::OnTriggerStay(Collider&) {
    unusedPhases_ |= PhaseTriggerStay;
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!gameObject() || !gameObject()->activeInHierarchy() || !liveness()->alive) {
        Log::Error("[Behaviour] routine not started: \"" +
                   (gameObject() ? gameObject()->name() : std::string("?")) + "\" is inactive");
        return {};
    }
    return Routines::Start(std::move(routine), this);
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    Routines::Stop(handle);
}
void Behaviour::StopAllRoutines() {
    Routines::StopOwnedBy(this);
}

namespace {
// Both parameters are taken by value so that the coroutine frame owns them across the wait.
Routine CallLater(std::function<void()> fn, float delaySeconds) {
    co_await WaitSeconds(delaySeconds);
    fn();
}
}  // namespace

RoutineHandle Behaviour::Invoke(std::function<void()> fn, float delaySeconds) {
    return StartRoutine(CallLater(std::move(fn), delaySeconds));
}

namespace detail {

void ReportCallbackError(Component& c, const char* callback, const char* what) {
    std::string_view cls = c.className();
    std::string name = c.gameObject() ? c.gameObject()->name() : std::string("?");
    Log::Error("[World] " + std::string(cls.empty() ? "component" : cls) + "." + callback + " on \"" + name +
               "\" threw: " + what);
}

void WakeAndEnable(Component& c) {
    if (!c.awake_) {
        // Set before the hook, so a nested call from inside Awake does not run it again.
        c.awake_ = true;
        Guarded(c, "Awake", [&] { c.Awake(); });
    }
    // Tested after Awake, which may itself have disabled the component or deactivated its object.
    if (c.enabled_ && !c.enabledActive_ && c.liveness()->alive && c.gameObject_->activeInHierarchy()) {
        // Set before the hook, so that an OnEnable which disables its own component still gets the
        // matching OnDisable.
        c.enabledActive_ = true;
        Guarded(c, "OnEnable", [&] { c.OnEnable(); });
    }
}

void DisableIfEnabled(Component& c) {
    if (!c.enabledActive_) return;
    c.enabledActive_ = false;
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

}  // namespace detail
}  // namespace kx
