#include "vehicles/HoverDrive.h"

#include <algorithm>
#include <cmath>

namespace kx::HoverDrive {

float SuspensionForce(const TankCarData& car, float d, float pointVelocityDown) {
    return (car.strength * (car.hoverOffset - d) + car.damping * pointVelocityDown) * car.mass;
}

Step Drive(const TankCarData& car, float fwd, float side, float yawRate, bool spinning, float grounded,
           float v, float h) {
    Step out;
    const float m = car.mass;
    const float g = grounded;
    if (v > 0.01f)
        out.relativeForce.z += std::min(car.maxSpeed - fwd, 30.0f) * g * v * m * car.accelerationGain;
    // Fades to nothing as the reverse speed reaches maxSpeedInverse.
    if (v < -0.01f) out.relativeForce.z -= (car.maxSpeedInverse - fwd) * g * v * m * car.decelerationGain;
    // A tank turns on the spot: no speed-dependent steering.
    // Reversing inverts the steering; the hull's jitter at a standstill must not flip it.
    const float sense = fwd < -kReverseSpeed ? -1.0f : 1.0f;
    if (std::abs(h) > 0.01f) out.relativeYawTorque += g * h * car.turnGain * m * sense;
    if (spinning) {
        out.relativeYawTorque -= yawRate * g * car.turnGain * m;
        const float speed = std::abs(fwd);
        if (speed < 20.0f) out.angularVelocityScale *= 0.9f + 0.005f * speed;
        if (speed < 5.0f) out.angularVelocityScale *= 0.8f + 0.04f * speed;
    }
    out.relativeForce.x -= g * side * m * car.grip;
    // Drag only with the throttle exactly at rest, not merely inside the dead zone.
    if (v == 0.0f) out.relativeForce.z -= fwd * car.drag * m;
    return out;
}

Upset Airborne(float timer, float fwd, float upDotWorldUp, float step) {
    if (fwd >= 2.0f) return {timer, false};
    if (upDotWorldUp >= 0.3f) return {0.0f, false};
    timer += step;
    if (timer > 2.0f) return {0.0f, true};
    return {timer, false};
}

}  // namespace kx::HoverDrive
