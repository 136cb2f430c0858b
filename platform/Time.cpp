/*
 * Keeps the game clock in one file-level Clock, where fixedTime follows time in equal steps. Each
 * frame calls BeginFrame once, then repeats BeginFixedStep and EndFixedStep while FixedStepDue
 * holds. Between those two, deltaTime() and time() report the fixed clock.
 */
#include "platform/Time.h"

#include <algorithm>
#include <string>

#include "platform/Log.h"

namespace kx {

namespace {
struct Clock {
    // Totals are doubles because a float at 262144 seconds moves in steps of 0.03125, more than a
    // 60 Hz frame.
    double time = 0, unscaledTime = 0, fixedTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, smoothDeltaTime = 0;
    float timeScale = 1, fixedDeltaTime = Time::DefaultFixedDeltaTime;
    float maximumDeltaTime = Time::DefaultMaximumDeltaTime;
    int64_t frameCount = 0;
    bool inFixed = false;
};
Clock c;
}  // namespace

float Time::deltaTime() {
    return c.inFixed ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() {
    return c.unscaledDeltaTime;
}
float Time::smoothDeltaTime() {
    return c.smoothDeltaTime;
}
float Time::time() {
    return static_cast<float>(c.inFixed ? c.fixedTime : c.time);
}
float Time::unscaledTime() {
    return static_cast<float>(c.unscaledTime);
}
float Time::fixedTime() {
    return static_cast<float>(c.fixedTime);
}
int64_t Time::frameCount() {
    return c.frameCount;
}
float Time::timeScale() {
    return c.timeScale;
}
float Time::fixedDeltaTime() {
    return c.fixedDeltaTime;
}
float Time::maximumDeltaTime() {
    return c.maximumDeltaTime;
}
bool Time::inFixedTimeStep() {
    return c.inFixed;
}
double Time::timeAsDouble() {
    return c.time;
}
double Time::unscaledTimeAsDouble() {
    return c.unscaledTime;
}

void Time::SetTimeScale(float scale) {
    // Written as a negation so that NaN is refused too; 0 is allowed and stops scaled time.
    if (!(scale >= 0.0f)) {
        Log::Error("[Time] time scale must not be negative, kept " + std::to_string(c.timeScale));
        return;
    }
    c.timeScale = scale;
}

void Time::SetFixedDeltaTime(float seconds) {
    // A step of 0 would never move fixedTime forward, so FixedStepDue could stay true for ever.
    if (!(seconds > 0.0f)) {
        Log::Error("[Time] fixed step must be positive, kept " + std::to_string(c.fixedDeltaTime));
        return;
    }
    c.fixedDeltaTime = seconds;
}

void Time::SetMaximumDeltaTime(float seconds) {
    if (!(seconds > 0.0f)) {
        Log::Error("[Time] maximum frame time must be positive, kept " + std::to_string(c.maximumDeltaTime));
        return;
    }
    c.maximumDeltaTime = seconds;
}

void Time::Reset() {
    c = Clock{};
}

void Time::BeginFrame(float unscaledSeconds) {
    unscaledSeconds = std::max(0.0f, unscaledSeconds);
    ++c.frameCount;
    c.unscaledDeltaTime = unscaledSeconds;
    c.unscaledTime += unscaledSeconds;
    // Capped before scaling: 0.5 s with a maximum of 0.1 and a scale of 2 gives 0.2, while
    // unscaledTime still gains 0.5.
    c.deltaTime = std::min(unscaledSeconds, c.maximumDeltaTime) * c.timeScale;
    c.time += c.deltaTime;
    c.smoothDeltaTime =
        c.frameCount == 1 ? c.deltaTime : c.smoothDeltaTime + (c.deltaTime - c.smoothDeltaTime) * 0.2f;
    // at most maximumDeltaTime of physics catch-up in one frame, whatever the scale or step did
    if (c.time - c.fixedTime > c.maximumDeltaTime) c.fixedTime = c.time - c.maximumDeltaTime;
}

bool Time::FixedStepDue() {
    // the tolerance absorbs rounding when the frame time is a multiple of the step
    return c.fixedTime + c.fixedDeltaTime <= c.time + 1e-7;
}

void Time::BeginFixedStep() {
    // Moved first, so time() inside the step reads the step's end. With steps of 0.02 and time at
    // 0.05, two steps run and 0.01 carries over.
    c.fixedTime += c.fixedDeltaTime;
    c.inFixed = true;
}

void Time::EndFixedStep() {
    c.inFixed = false;
}

}  // namespace kx
