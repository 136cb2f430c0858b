#pragma once
// The autopilot at the controls of the jet. The jet flies on by itself; the player's keys pitch it
// (W down, S up) and roll it (A, D), so it turns by banking and pulling up, as a pilot does. Each
// frame: off the runway with the wings level, above the roofs, banked and pulled towards the target,
// the missiles fired while the view's ray lies on it (they home on what that ray hits); once past
// it, on straight out to a run-in distance before it turns back for another pass. Never below its
// floor over the roofs, whatever the target's height. No random numbers.
#include "characters/AutoPilotSeat.h"
#include "platform/Math.h"

namespace kx {

class Transform;

class PlaneAutoPilotSeat : public AutoPilotSeat {
public:
    static constexpr float kFloor = 30.0f;       // m kept over the roofs and the ground below
    static constexpr float kClimbOut = 15.0f;    // degrees of climb off the runway
    static constexpr float kRunIn = 450.0f;      // m from the target where a pass begins
    static constexpr float kPassed = 120.0f;     // m: nearer, or behind, the pass is over
    static constexpr float kFireReach = 400.0f;  // m: the missiles' reach (70 m/s for 6 s)
    static constexpr float kAimBand = 2.0f;      // degrees off the nose left alone
    static constexpr float kLevelBand = 4.0f;    // degrees of bank left alone with the wings level
    static constexpr float kSteepest = 35.0f;    // degrees of climb or dive at most

    enum class Phase { TakeOff, Attack, Extend };
    Phase phase = Phase::TakeOff;
    int shots = 0;   // frames the missile key was held
    int passes = 0;  // passes flown at the target

    void Drive(const AutoPilotSeatFrame& frame, AutoPilotSeatInput& input) override;

    // One frame of the keys that turn the nose towards a world direction: roll until it lies above
    // the nose (the wings level once it is nearly ahead), pull or push it onto it.
    static void Steer(const Transform& jet, const Vec3& direction, AutoPilotSeatInput& input);

private:
    void Aim(const Vehicle& vehicle, const GameObject* target, const Vec3& point, AutoPilotSeatInput& input);
    Vec3 extendFrom_{0.0f};
    float ground_ = 0.0f;  // the height of the ground last seen below
};

}  // namespace kx
