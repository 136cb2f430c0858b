#pragma once
// Drag-to-look for the objects that carry it (placed by the scene): an opening turn to a start
// angle, then on phones the fingers turn it within its limits.
#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

enum class RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };
KX_ENUM_NAMES(RotationAxes, MouseXAndY, MouseX, MouseY);

class MouseLook : public Behaviour {
public:
    static constexpr float kOpeningTurnRate = 300.0f;  // degrees per second
    static constexpr float kSensitivity = 0.2f;        // drag factor on top of the field of view's

    RotationAxes axes = RotationAxes::MouseXAndY;
    float sensitivityX = 15.0f, sensitivityY = 15.0f;
    float minimumX = -360.0f, maximumX = 360.0f;
    float minimumY = -60.0f, maximumY = 60.0f;
    float rotationX = 0.0f, rotationY = 0.0f, rotationXtemp = 0.0f, rotationYtemp = 0.0f;
    float noiseX = 0.1f, noiseY = 0.1f, noisedeltaX = 0.0f, noisedeltaY = 0.0f;
    float start_x_rot_value = 35.0f;
    float x_min_limit = 0.0f, x_max_limit = 0.0f, y_min_limit = 0.0f, y_max_limit = 0.0f;
    bool is_flag_ignore_limit = false;  // the opening turn is done

    void Start() override;
    void FixedUpdate() override;
};
KX_FIELDS(MouseLook, axes, sensitivityX, sensitivityY, minimumX, maximumX, minimumY, maximumY,
          start_x_rot_value);

}  // namespace kx
