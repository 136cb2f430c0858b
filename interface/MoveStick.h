#pragma once
// The on-screen move stick: a finger down on it sets its centre, dragging moves the handle up to
// MovementRange away, and the offset feeds the virtual axes "Horizontal" and "Vertical". Lifted,
// the handle glides home (the axes keep their last values) and the axes reset once it is there.
#include <string>

#include "platform/Fields.h"
#include "platform/ui/Selectable.h"

namespace kx {

class RectTransform;

class MoveStick : public Selectable {
public:
    float MovementRange = 60;  // canvas units
    bool useX = true, useY = true;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    bool lerp = true;  // the handle glides (home, after the finger leaves)
    float lerpMultiplier = 10;
    std::string handleName = "Handle";  // the child that moves

    bool onTouch = false;
    bool onJoystickDrag = false;
    float x = 0, y = 0;  // the values sent

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnPointerDown(Vec2 canvasPoint) override;
    void OnPointerUp(Vec2 canvasPoint) override;
    void OnDrag(Vec2 canvasPoint, Vec2 canvasDelta) override;

    void SetStartPosition();
    void onReset();

private:
    RectTransform* Handle() const;
    void DragStep(Vec2 local, bool updateAxes);
    void SendAxes();
    Vec2 startPos_{0, 0}, touchPos_{0, 0}, lastPointer_{0, 0};
    float lerpFactor_ = 0;
};
KX_FIELDS_EXTEND(MoveStick, Selectable, MovementRange, useX, useY, horizontalAxisName, verticalAxisName, lerp,
                 lerpMultiplier, handleName);

}  // namespace kx
