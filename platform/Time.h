#pragma once
// The game clock, advanced by World::RunFrame. Nothing here reads the wall clock: headless, every
// "real" time is the simulated unscaled time, so a seeded run repeats exactly.
#include <cstdint>

namespace kx {

class Time {
public:
    // Scaled seconds of this frame (the fixed step inside FixedUpdate). A long frame counts as at
    // most maximumDeltaTime before scaling.
    static float deltaTime();
    static float unscaledDeltaTime();  // the frame's own length, unscaled, not capped
    static float smoothDeltaTime();    // deltaTime smoothed over recent frames
    static float time();               // scaled seconds since start (fixedTime inside FixedUpdate)
    static float unscaledTime();       // unscaled seconds since start
    static float realtimeSinceStartup() { return unscaledTime(); }
    static float fixedTime();     // scaled time of the last physics step begun
    static int64_t frameCount();  // frames begun; 0 before the first

    static float timeScale();
    static void SetTimeScale(float scale);  // 0 pauses game time (and physics); negative is refused
    // Length of one physics step in scaled seconds (0.02 normally, 0.002 in bullet time).
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);  // non-positive is refused
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static bool inFixedTimeStep();

    // Frame-level clocks in double precision (not switched to fixedTime inside FixedUpdate).
    static double timeAsDouble();
    static double unscaledTimeAsDouble();

    static constexpr float DefaultFixedDeltaTime = 0.02f;
    static constexpr float DefaultMaximumDeltaTime = 1.0f / 3.0f;
    static void Reset();  // everything back to zero, scale 1, default steps

private:
    friend class World;
    static void BeginFrame(float unscaledSeconds);
    static bool FixedStepDue();
    static void BeginFixedStep();
    static void EndFixedStep();
};

}  // namespace kx
