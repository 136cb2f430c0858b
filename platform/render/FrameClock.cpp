/*
 * Smooths the caller's timestamps into a frame interval and a work time; End measures from the
 * latest Begin, so Begin must come first.
 */
#include "platform/render/FrameClock.h"

#include <cstdio>

namespace kx {

void FrameClock::Smooth(double& smoothed, double sample) {
    // Zero means no sample yet, so the first is taken whole; then 20 followed by 30 gives 21.
    smoothed = smoothed == 0 ? sample : smoothed * 0.9 + sample * 0.1;
}

void FrameClock::Begin(Clock::time_point now) {
    if (begun_) Smooth(intervalMs_, std::chrono::duration<double, std::milli>(now - begin_).count());
    begin_ = now;
    begun_ = true;
}

void FrameClock::End(Clock::time_point now) {
    Smooth(workMs_, std::chrono::duration<double, std::milli>(now - begin_).count());
}

std::string FrameClock::Line() const {
    char text[96];
    std::snprintf(text, sizeof text, "FRAME %.2f MS (%.0f FPS)  WORK %.2f MS", intervalMs_,
                  intervalMs_ > 0 ? 1000.0 / intervalMs_ : 0.0, workMs_);
    return text;
}

}  // namespace kx
