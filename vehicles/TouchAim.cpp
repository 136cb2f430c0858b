/*
 * Steps an aiming axis in a fixed order, noise drift, raw heading, then used heading, so a
 * finger's movement already counts in the same call's smoothing.
 */
#include "vehicles/TouchAim.h"

namespace kx::TouchAim {

void Step(const Axis& axis, float movement, float sensitivity, float wave, float timeScale, int r) {
    axis.noiseDelta += timeScale * ((axis.noise * wave * float(r) / 5.0f - axis.noiseDelta) / 100.0f);
    axis.rotationTemp += movement * sensitivity + axis.noiseDelta;
    axis.rotation += timeScale * (axis.rotationTemp - axis.rotation) / 3.0f;
}

bool InAimingArea(float x, int screenWidth) {
    return x >= float(screenWidth / 4);
}

}  // namespace kx::TouchAim
