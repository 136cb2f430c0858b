#pragma once
// The autopilot at the controls of a helicopter (the Hind flies on it, the Apache adds its rockets).
// It plays the keys the player's seat reads: strafe and forward sticks, climb and descend, the
// mouse turning the craft and pitching the view the guns follow, the triggers.
//
// Each frame: up off the ground first, then to a height over the roofs on the way, to a point at a
// stand-off distance from the target and above it, turned onto it, circling it (so its shots land
// where the craft was) and firing while the view ray lies on it. A wall ahead stops the advance and
// lifts the craft over it. Worn down to smoke, it goes straight down and gets out on the ground. It
// reads the world and draws no random number, so a seeded run repeats exactly.
#include "characters/AutoPilotSeat.h"
#include "platform/Math.h"
#include "vehicles/FlightModel.h"

namespace kx {

class CameraScript;
class Transform;

class HelicopterAutoPilotSeat : public AutoPilotSeat {
public:
    static constexpr float kRoofClearance = 12.0f;  // m kept over the highest roof on the way
    static constexpr float kLowest = 6.0f;          // m above the ground at the least, once up
    static constexpr float kLiftOff = 5.0f;         // m climbed before it moves off
    static constexpr float kStandoff = 45.0f;       // m from the target, horizontally
    static constexpr float kAboveAircraft = 10.0f;  // m above a target in the air
    static constexpr float kAboveGround = 20.0f;    // m above a target on the ground
    static constexpr float kEngageReach = 80.0f;    // m: nearer, it turns onto the target
    static constexpr float kFireReach = 150.0f;     // m: the guns' useful range
    static constexpr float kRocketNearest = 25.0f;  // m: no rockets nearer (their blast)
    static constexpr float kCruiseSpeed = 25.0f;    // m/s over the city
    static constexpr float kCircleSpeed = 7.0f;     // m/s round the target
    static constexpr float kCircleSeconds = 4.0f;   // one way round, then the other
    static constexpr float kArrive = 0.8f;          // 1/s: wanted speed per metre from the point
    static constexpr float kResponse = 2.5f;        // 1/s: share of the speed error corrected
    static constexpr float kHoldBand = 0.4f;        // m of height error left alone
    static constexpr float kHeightLead = 0.6f;      // s of climb rate counted in the height error
    static constexpr float kTurnRate = 150.0f;      // degrees per second at most
    static constexpr float kTurnGain = 6.0f;        // 1/s: share of the heading error turned
    static constexpr float kPitchGain = 0.35f;      // share of the view's pitch error per frame
    static constexpr float kWallRadius = 4.0f;      // m: the craft's reach swept ahead
    static constexpr float kWallLead = 1.5f;        // s of flight looked ahead for walls
    static constexpr float kWallMargin = 8.0f;      // m kept from a wall ahead
    static constexpr float kLandHealth = 20.0f;     // health at which it goes down
    static constexpr float kLanded = 2.5f;          // m above the ground: on it

    // Where it is going and how, each frame; set by Drive, read by tests.
    enum class Phase { Hold, LiftOff, Transit, Engage, Land };
    Phase phase = Phase::Hold;
    int shots = 0;  // frames the guns were held

    void Drive(const AutoPilotSeatFrame& frame, AutoPilotSeatInput& input) override;
    // Until it is worn down (kLandHealth) and on the ground: up in the air it goes down first.
    bool KeepSeat(const Vehicle& vehicle) const override;

    // One frame towards a point at a height (metres), nose along heading (degrees about up; NaN
    // keeps it): the sticks for it. Climbs before moving while near the ground, and never flies
    // into a wall ahead.
    void FlyTo(const Vehicle& vehicle, const Vec3& point, float height, float heading, float dt,
               AutoPilotSeatInput& input);
    // The strafe or forward stick that brings a speed (m/s along that axis) towards the wanted one
    // in the rotorcraft's flight, from the pull and damping it feels.
    static float Stick(const FlightModel::Rotorcraft& flight, float speed, float wanted, float response);
    // The highest roof (ground, buildings, props) under the segment's line, metres; the lowest
    // ground found when nothing stands there.
    static float HighestRoof(const Vec3& from, const Vec3& to);
    // Metres from p down to what stands below it (a large number over nothing).
    static float HeightAboveGround(const Vec3& p);
    // Where a shot at the target should land: the middle of a vehicle's body, else the target's box.
    static Vec3 AimPoint(const AutoTarget& target);
    // "Mouse Y" that pitches the view by error degrees: the mouse's steps, or on a phone the touch
    // stick's offset from the pitch it was let go at.
    static float ViewPitch(const CameraScript& script, float error);
    // "Mouse X" that turns the craft towards heading: degrees at a desktop, the touch stick's
    // offset from where the craft rested on a phone.
    static float TurnInput(const Vehicle& vehicle, float heading, float dt);

protected:
    // The Apache also fires its rockets.
    virtual bool HasRockets() const { return false; }

private:
    // The view pitched onto the point and the triggers held while its ray lies on the target.
    void AimAndFire(const Vehicle& vehicle, const AutoTarget& target, const Vec3& point,
                    AutoPilotSeatInput& input);
    const FlightModel::Rotorcraft& Flight(const Vehicle& vehicle) const;

    float clock_ = 0.0f;
    float circleSign_ = -1.0f;  // which way round the target, flipped at the first look
    float circleSince_ = 0.0f;
    FlightModel::Rotorcraft defaults_;
};

class ApacheAutoPilotSeat : public HelicopterAutoPilotSeat {
protected:
    bool HasRockets() const override { return true; }
};

}  // namespace kx
