#pragma once
// The frame times the statistics overlay shows: the interval from one frame's start to the next
// (what the player sees: work, buffer swap, vsync and the frame-rate cap) beside the work of the
// frame alone (input, simulation, drawing). Both smoothed, so the numbers can be read.
#include <chrono>
#include <string>

namespace kx {

class FrameClock {
public:
    using Clock = std::chrono::steady_clock;

    void Begin(Clock::time_point now);
    void End(Clock::time_point now);

    double intervalMs() const { return intervalMs_; }  // 0 until a second frame has begun
    double workMs() const { return workMs_; }
    // "FRAME 21.00 MS (48 FPS)  WORK 11.00 MS"
    std::string Line() const;

private:
    static void Smooth(double& smoothed, double sample);
    Clock::time_point begin_{};
    bool begun_ = false;
    double intervalMs_ = 0, workMs_ = 0;
};

}  // namespace kx
