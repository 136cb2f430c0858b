#pragma once
// The phones' aiming of a tank's turret and the machine gun: each moving finger drags a raw heading
// (and the gun's tilt), with a little drifting noise so the aim never sits dead still, and the
// heading used closes a third of the gap to it each step.
#include "platform/Math.h"

namespace kx::TouchAim {

// One axis of it: the heading used, the raw heading the finger drags, the noise's size and drift.
struct Axis {
    float& rotation;
    float& rotationTemp;
    float& noiseDelta;
    float noise;
};

// One finger's step along an axis. movement: the finger's motion in pixels this frame; wave: cos or
// sin of the game time; r: a random whole number in [-10, 9].
void Step(const Axis& axis, float movement, float sensitivity, float wave, float timeScale, int r);

// A finger in the right three quarters of the screen aims (x >= width / 4, in whole pixels); the
// left quarter is the move stick's.
bool InAimingArea(float x, int screenWidth);

}  // namespace kx::TouchAim
