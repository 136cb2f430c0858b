/*
 * Turns a finger's position into two virtual axes by way of a handle that follows it. Pointer
 * events only record state; Update moves the handle each frame, towards the finger while onTouch
 * is set and towards startPos_ afterwards. onJoystickDrag spans both phases and ends in onReset,
 * which also zeroes the axes.
 */
#include "interface/MoveStick.h"

#include <cmath>

#include "core/GenericFunctionsScript.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/ui/RectTransform.h"

namespace kx {

RectTransform* MoveStick::Handle() const {
    GameObject* go = GenericFunctionsScript::FindChildSimple(gameObject(), handleName);
    return go ? go->GetComponent<RectTransform>() : nullptr;
}

void MoveStick::OnEnable() {
    Selectable::OnEnable();
    Input::RegisterVirtualAxis(horizontalAxisName);
    Input::RegisterVirtualAxis(verticalAxisName);
}

void MoveStick::OnDisable() {
    Input::UnregisterVirtualAxis(horizontalAxisName);
    Input::UnregisterVirtualAxis(verticalAxisName);
    Selectable::OnDisable();
}

void MoveStick::Start() {
    Selectable::Start();
    SetStartPosition();
}

// Takes the handle's present position as home, so it has to run while the handle is at rest; later
// resets return there.
void MoveStick::SetStartPosition() {
    if (RectTransform* handle = Handle()) startPos_ = handle->anchoredPosition;
    touchPos_ = startPos_;
}

void MoveStick::onReset() {
    onJoystickDrag = false;
    // Centre and handle both go home before SendAxes, which therefore sends 0 on the axes in use.
    touchPos_ = startPos_;
    if (RectTransform* handle = Handle()) handle->anchoredPosition = startPos_;
    SendAxes();
}

void MoveStick::OnPointerDown(Vec2 canvasPoint) {
    Selectable::OnPointerDown(canvasPoint);
    const Vec2 local = GetComponent<RectTransform>()->CanvasToLocal(canvasPoint);
    touchPos_ = local;
    lastPointer_ = local;
    // Handle and centre meet under the finger, so the first step has no offset and sends 0.
    if (RectTransform* handle = Handle()) handle->anchoredPosition = local;
    onTouch = onJoystickDrag = true;
    lerpFactor_ = 0;
    DragStep(local, true);
}

void MoveStick::OnDrag(Vec2 canvasPoint, Vec2) {
    lastPointer_ = GetComponent<RectTransform>()->CanvasToLocal(canvasPoint);
}

void MoveStick::OnPointerUp(Vec2 canvasPoint) {
    Selectable::OnPointerUp(canvasPoint);
    // onJoystickDrag stays set, which lets Update bring the handle home.
    onTouch = false;
}

void MoveStick::Update() {
    if (!onJoystickDrag) return;
    if (onTouch) {
        DragStep(lastPointer_, true);
        return;
    }
    touchPos_ = startPos_;
    DragStep(startPos_, false);
    RectTransform* handle = Handle();
    // Less than one unit from home counts as arrived.
    if (!handle || glm::length(handle->anchoredPosition - startPos_) < 1.0f) onReset();
}

void MoveStick::DragStep(Vec2 q, bool updateAxes) {
    RectTransform* handle = Handle();
    if (!handle) return;
    // With a multiplier of 10 the factor reaches 1 after 0.1 s of unscaled time; only a new touch
    // sets it back to 0.
    lerpFactor_ = std::min(1.0f, lerpFactor_ + Time::unscaledDeltaTime() * lerpMultiplier);
    const Vec2 current = handle->anchoredPosition - touchPos_;
    Vec2 offset{0, 0};
    if (useX) offset.x = std::trunc(q.x - touchPos_.x);
    if (useY) offset.y = std::trunc(q.y - touchPos_.y);
    if (lerp) offset = current + (offset - current) * lerpFactor_;
    // With a range of 60, an offset of (90, 0) becomes (60, 0), which keeps the sent values within
    // -1 and 1.
    if (glm::length(offset) > MovementRange) offset = glm::normalize(offset) * MovementRange;
    handle->anchoredPosition = touchPos_ + offset;
    if (updateAxes) SendAxes();
}

void MoveStick::SendAxes() {
    RectTransform* handle = Handle();
    const Vec2 d = handle ? handle->anchoredPosition - touchPos_ : Vec2{0, 0};
    // An offset of 30 with a range of 60 sends 0.5. MovementRange must not be 0.
    x = useX ? d.x / MovementRange : 0;
    y = useY ? d.y / MovementRange : 0;
    if (useX) Input::SetVirtualAxis(horizontalAxisName, x);
    if (useY) Input::SetVirtualAxis(verticalAxisName, y);
}

KX_REGISTER_CLASS(MoveStick);

}  // namespace kx
