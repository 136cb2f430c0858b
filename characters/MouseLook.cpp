/*
 * Turns the object's transform in two phases, driven by the physics step. Start puts the
 * configured limits aside and opens a wider range; FixedUpdate then swings the heading to
 * start_x_rot_value and, on arrival, sets is_flag_ignore_limit and puts the limits back. From then
 * on, on mobile platforms, moving touches shift the targets rotationXtemp and rotationYtemp, and
 * rotationX and rotationY ease after them. Start has to run first, as the saved limits are zero
 * until then.
 */
#include "characters/MouseLook.h"

#include <algorithm>
#include <cmath>

#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/render/Camera.h"

namespace kx {

void MouseLook::Start() {
    x_min_limit = minimumX;
    x_max_limit = maximumX;
    y_min_limit = minimumY;
    y_max_limit = maximumY;
    minimumX = -360.0f;
    maximumX = 360.0f;
    minimumY = 0.0f;
    maximumY = 40.0f;
}

void MouseLook::FixedUpdate() {
    const float scale = Time::timeScale();
    const float step = Time::fixedDeltaTime();
    if (!is_flag_ignore_limit) {
        const float delta = kOpeningTurnRate * step;
        // The last step is just the remaining difference, so the turn does not overshoot: with
        // 0.02 s steps delta is 6 degrees, and going from 0 to 35 takes five full steps and one of
        // 5.
        rotationXtemp = rotationXtemp + std::clamp(start_x_rot_value - rotationXtemp, -delta, delta);
        rotationX = rotationXtemp;
        rotationY = std::clamp(rotationY + scale * (rotationYtemp - rotationY) / 3.0f, minimumY, maximumY);
        rotationX = std::clamp(rotationX, minimumX, maximumX);
        transform()->SetLocalRotation(Math::Slerp(transform()->localRotation(),
                                                  Math::Euler({rotationY, rotationX, 0.0f}), step * 100.0f));
        if (rotationXtemp == start_x_rot_value) {
            is_flag_ignore_limit = true;
            minimumX = x_min_limit;
            maximumX = x_max_limit;
            minimumY = y_min_limit;
            maximumY = y_max_limit;
        }
        return;
    }
    if (!Application::isMobilePlatform) return;
    const float now = Time::time();
    for (const Touch& touch : Input::Touches()) {
        if (touch.phase != TouchPhase::Moved || axes != RotationAxes::MouseXAndY) continue;
        // A narrower view turns more slowly: a field of view of 70 gives 0.1, times kSensitivity
        // 0.02 degrees per unit of drag. Without a main camera the last values stay.
        if (const Camera* cam = Camera::main()) sensitivityX = sensitivityY = cam->fieldOfView / 700.0f;
        const int c = Random::Range(-10, 10);
        noisedeltaX += scale * ((noiseX * (std::cos(now) * float(c) / 5.0f) - noisedeltaX) / 100.0f);
        rotationXtemp += touch.deltaPosition.x * sensitivityX * kSensitivity + noisedeltaX;
        rotationX = std::clamp(rotationX + scale * (rotationXtemp - rotationX) / 3.0f, minimumX, maximumX);
        noisedeltaY += scale * ((noiseY * (std::sin(now) * float(c) / 5.0f) - noisedeltaY) / 100.0f);
        rotationYtemp += touch.deltaPosition.y * sensitivityY * kSensitivity + noisedeltaY;
        rotationY = std::clamp(rotationY + scale * (rotationYtemp - rotationY) / 3.0f, minimumY, maximumY);
        transform()->SetLocalRotation(Math::Slerp(transform()->localRotation(),
                                                  Math::Euler({-rotationY, rotationX, 0.0f}), step * 9.0f));
    }
    // The targets are clamped as well, so a drag past a limit does not pile up and turning back
    // responds at once.
    rotationXtemp = std::clamp(rotationXtemp, x_min_limit, x_max_limit);
    rotationYtemp = std::clamp(rotationYtemp, y_min_limit, y_max_limit);
}

KX_REGISTER_CLASS(MouseLook);

}  // namespace kx
