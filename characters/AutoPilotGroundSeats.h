#pragma once
// The autopilot's drivers of ground vehicles: the way to a point along a route planned for the
// vehicle's width (AutoPilotPath with a wide body and no jumps), steered by the sticks the player
// drives with, backing out when stuck; and the tank's gunner, who turns the turret and pitches the view
// with the mouse axes the player uses (the barrel follows the view as it does for him) and fires when
// the view lies on the target.
#include <cstddef>

#include "characters/AutoPilotPath.h"
#include "characters/AutoPilotSeat.h"
#include "platform/Math.h"

namespace kx {

class GroundAutoPilotSeat : public AutoPilotSeat {
public:
    static constexpr float kReplanSeconds = 3.0f;
    static constexpr float kWaypointReach = 3.0f;   // metres
    static constexpr float kFullSteer = 30.0f;      // degrees off the way: full lock
    static constexpr float kTurnFirst = 60.0f;      // further off: turn before driving on
    static constexpr float kBehind = 150.0f;        // further off: on round the way it turns already
    static constexpr float kStuckSeconds = 2.0f;    // moved less than kStuckDistance in that: stuck
    static constexpr float kStuckDistance = 1.0f;   // metres
    static constexpr float kStuckTurn = 10.0f;      // degrees
    static constexpr float kReverseSeconds = 1.5f;  // backing out of it
    static constexpr float kWedgedSeconds = 12.0f;  // pushing without moving so long: given up
    static constexpr float kSlowDistance = 8.0f;    // metres from the goal where the throttle eases
    static constexpr float kNarrowRadius = 1.0f;    // metres: the body of the way out when hemmed in

    AutoPilotPath::Route route;
    size_t nextStep = 0;
    int routesPlanned = 0;
    int reversals = 0;

    // Beyond the smoke: false once it has been wedged so long that backing out does not help (on a
    // wall's top, on its side).
    bool KeepSeat(const Vehicle& vehicle) const override;
    bool Wedged() const;
    // Sticks towards goal, along a route within reach metres of it; true once there (the sticks at rest).
    bool DriveTo(const Vehicle& vehicle, const Vec3& goal, float reach, float dt, AutoPilotSeatInput& input);
    // The sticks at rest.
    static void Stop(AutoPilotSeatInput& input);
    // The route's cells for a vehicle: its half width as the body, no jumps.
    static AutoPilotPath::Settings PathSettings(const Vehicle& vehicle);

protected:
    float clock_ = 0.0f;

private:
    void Steer(const Vehicle& vehicle, const Vec3& toward, float throttle, AutoPilotSeatInput& input);
    Vec3 goal_{0.0f};
    float nextPlan_ = 0.0f;
    Vec3 progressMark_{0.0f};
    float progressHeading_ = 0.0f;
    float progressSince_ = 0.0f;
    float reverseUntil_ = -1.0f;
    float reverseSteer_ = 1.0f;
    float turnSign_ = 1.0f;
    float lastProgress_ = -1.0f;  // when it last moved or turned while the sticks pushed
};

class TankAutoPilotSeat : public GroundAutoPilotSeat {
public:
    static constexpr float kEngageRange = 45.0f;  // metres: nearer and in sight, it stops and fights
    // Nearer, it backs off: the barrel's mouth would be past the target. Its own shell's blast costs
    // it little (a tenth while driven).
    static constexpr float kTooNear = 4.0f;
    static constexpr float kAimGain = 0.5f;             // share of the aim error corrected per frame
    static constexpr float kMaxTurn = 6.0f;             // degrees per frame at most, as a quick hand turns
    static constexpr float kFireTolerance = 1.5f;       // degrees off the target still fired at
    static constexpr float kHoldFireTolerance = 8.0f;   // degrees off it a held trigger stays held
    static constexpr float kViewBlockedSeconds = 2.0f;  // in sight but the view lands short: closer
    // Degrees: the look this near its pitch limit, and the view still this far off: out of reach.
    static constexpr float kPitchMargin = 1.0f;

    int firePresses = 0;  // times the fire button went down

    void Drive(const AutoPilotSeatFrame& frame, AutoPilotSeatInput& input) override;
    bool Reaches(const AutoTarget& target) const override;
    // The turret and the view onto point: "Mouse X" and "Mouse Y" for this frame. Returns the
    // angle between the view and the point, degrees.
    float Aim(const Vec3& point, AutoPilotSeatInput& input) const;

private:
    bool firing_ = false;
    float blockedSince_ = -1.0f;
    float lastPress_ = -1.0f;  // when the fire button last went down
};

}  // namespace kx
