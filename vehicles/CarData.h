#pragma once
// The driving numbers of a road vehicle: one entry of "CarSettings", named by the vehicle's
// typeSetting. Every force is multiplied by mass, so the gains are accelerations.
#include <string>

#include "platform/Fields.h"

namespace kx {

struct CarData {
    float maxSpeed = 0.0f;          // m/s, top forward speed
    float maxSpeedInverse = 0.0f;   // m/s, top reverse speed: -0.5 x maxSpeed, set at set-up
    float accelerationGain = 0.0f;  // 1/s: throttle acceleration per m/s still missing to top speed
    float decelerationGain = 0.0f;  // 1/s: the same for braking and reversing
    float turnGain = 0.0f;          // steering torque per kilogram, and the yaw damping
    float drag = 0.0f;              // 1/s: rolling resistance when off the throttle
    float angularDrag = 0.0f;       // the rigid body's
    float grip = 0.0f;              // 1/s: how fast sideways sliding dies out
    float driftGrip = 0.0f;         // the same while the drift button is held
    float strength = 80.0f;         // suspension spring, m/s² per metre of compression per wheel
    float damping = 0.0f;           // suspension damper, m/s² per m/s
    float hoverOffset = 0.08f;      // m of spring travel below the wheel; its radius is added at set-up
    float mass = 0.0f;              // kilograms, the vehicle's
    float maxWheelTurn = 45.0f;     // degrees the front wheels show at full lock
    float currentSpeed = 0.0f;      // m/s forward, each frame
    float currentSpeedPerc = 0.0f;  // currentSpeed / maxSpeed
    std::string soundSet;           // entry of "CarSoundSettings"
};
KX_FIELDS(CarData, maxSpeed, accelerationGain, decelerationGain, turnGain, drag, angularDrag, grip, driftGrip,
          strength, damping, hoverOffset, maxWheelTurn, soundSet);

// One entry of "CarSoundSettings": the engine, as "Vehicles/" + sound + "Stationair" / "Driving".
struct CarSoundData {
    std::string sound = "Car";
};
KX_FIELDS(CarSoundData, sound);

}  // namespace kx
