#include "characters/CharacterMotor.h"

#include <algorithm>
#include <cmath>

#include "platform/Time.h"

namespace kx {
namespace {

// A carry shorter than this (metres per step) is rounding, not a moving platform.
constexpr float kNegligibleCarry = 1e-4f;

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
Vec3 Horizontal(const Vec3& v) {
    return {v.x, 0.0f, v.z};
}
// The projection of v on n; zero when n is zero.
Vec3 ProjectOn(const Vec3& v, const Vec3& n) {
    const float nn = Math::SqrLength(n);
    return nn > 1e-12f ? n * (Math::Dot(v, n) / nn) : Vec3(0.0f);
}

}  // namespace

void CharacterMotor::Awake() {
    controller = GetComponent<CharacterController>();
    tr = transform();
}

void CharacterMotor::FixedUpdate() {
    const float dt = Time::deltaTime();
    TrackPlatform(dt);
    if (useFixedUpdate) UpdateFunction(dt);
}

void CharacterMotor::Update() {
    if (!useFixedUpdate) UpdateFunction(Time::deltaTime());
}

void CharacterMotor::TrackPlatform(float dt) {
    CharacterMotorMovingPlatform& mp = movingPlatform;
    if (!mp.enabled) return;
    if (mp.activePlatform) {
        const Mat4& now = mp.activePlatform->transform()->localToWorldMatrix();
        // Zero-length steps (paused time) keep the last velocity rather than dividing by zero.
        if (!mp.newPlatform && dt > 0.0f)
            mp.platformVelocity = (Math::MultiplyPoint(now, mp.activeLocalPoint) -
                                   Math::MultiplyPoint(mp.lastMatrix, mp.activeLocalPoint)) /
                                  dt;
        mp.lastMatrix = now;
        mp.newPlatform = false;
    } else {
        mp.platformVelocity = Vec3(0.0f);
    }
}

bool CharacterMotor::TooSteep() const {
    const float limit = controller ? controller->slopeLimit : 90.0f;
    return groundNormal.y <= std::cos(glm::radians(limit));
}

bool CharacterMotor::OnSteepFace() const {
    return grounded && TooSteep() && Math::SqrLength(Horizontal(groundNormal)) > 1e-12f;
}

void CharacterMotor::SetVelocity(const Vec3& v) {
    grounded = false;
    movement.velocity = Finite(v) ? v : Vec3(0.0f);
    movement.frameVelocity = Vec3(0.0f);
    gameObject()->SendMessage("OnExternalVelocity");
}

float CharacterMotor::CalculateJumpVerticalSpeed(float targetJumpHeight) const {
    // A negative height or gravity has no real speed; it gives no jump instead of NaN.
    return std::sqrt(std::max(0.0f, 2.0f * targetJumpHeight * movement.gravity));
}

bool CharacterMotor::MoveWithPlatform() const {
    return movingPlatform.enabled &&
           (grounded || movingPlatform.movementTransfer == MovementTransferOnJump::PermaLocked) &&
           bool(movingPlatform.activePlatform);
}

float CharacterMotor::MaxSpeedInDirection(const Vec3& d) const {
    if (d == Vec3(0.0f)) return 0.0f;
    const float zSpeed = d.z > 0.0f ? movement.maxForwardSpeed : movement.maxBackwardsSpeed;
    const float side = movement.maxSidewaysSpeed;
    const Vec3 h(d.x, 0.0f, d.z);
    if (h == Vec3(0.0f)) return 0.0f;
    if (!(side > 0.0f) || !(zSpeed > 0.0f)) {
        // A zero top speed on one axis flattens the ellipse: only the other axis moves.
        const Vec3 u = glm::normalize(h);
        if (u.x != 0.0f && !(side > 0.0f)) return 0.0f;
        if (u.z != 0.0f && !(zSpeed > 0.0f)) return 0.0f;
        return u.x != 0.0f ? side : zSpeed;
    }
    const float k = zSpeed / side;
    const Vec3 t = glm::normalize(Vec3(d.x, 0.0f, d.z / k));
    return Math::Length(Vec3(t.x, 0.0f, t.z * k)) * side;
}

Vec3 CharacterMotor::GetDesiredHorizontalVelocity() const {
    const Vec3 local = tr->InverseTransformDirection(inputMoveDirection);
    float maxSpeed = MaxSpeedInDirection(local);
    if (grounded) {
        const float y = std::clamp(Math::SafeNormalize(movement.velocity).y, -1.0f, 1.0f);
        maxSpeed *= movement.slopeSpeedMultiplier.Evaluate(glm::degrees(std::asin(y)));
    }
    return tr->TransformDirection(local * maxSpeed);
}

Vec3 CharacterMotor::AdjustGroundVelocityToNormal(const Vec3& h, const Vec3& n) const {
    // Without a ground normal there is no plane to turn into: keep the velocity as it is.
    if (Math::SqrLength(n) < 1e-12f) return h;
    const Vec3 side = Math::Cross(Math::Up, h);
    return Math::SafeNormalize(Math::Cross(side, n)) * Math::Length(h);
}

Vec3 CharacterMotor::ApplyInputVelocityChange(Vec3 velocity) {
    if (!canControl) inputMoveDirection = Vec3(0.0f);
    Vec3 desired;
    const Vec3 slideDir = Math::SafeNormalize(Horizontal(groundNormal));
    // Sliding needs a direction down the slope; a zero or flat normal gives none.
    if (OnSteepFace()) {
        const Vec3 projected = ProjectOn(inputMoveDirection, slideDir);
        desired = slideDir + projected * sliding.speedControl +
                  (inputMoveDirection - projected) * sliding.sidewaysControl;
        desired *= sliding.slidingSpeed;
    } else {
        desired = GetDesiredHorizontalVelocity();
    }
    if (movingPlatform.enabled && movingPlatform.movementTransfer == MovementTransferOnJump::PermaTransfer) {
        desired += movement.frameVelocity;
        desired.y = 0.0f;
    }
    if (grounded)
        desired = AdjustGroundVelocityToNormal(desired, groundNormal);
    else
        velocity.y = 0.0f;
    const float maxChange = GetMaxAcceleration(grounded) * dt_;
    Vec3 change = desired - velocity;
    if (Math::SqrLength(change) > maxChange * maxChange) change = Math::SafeNormalize(change) * maxChange;
    if (grounded || canControl) velocity += change;
    if (grounded) velocity.y = std::min(velocity.y, 0.0f);
    return velocity;
}

Vec3 CharacterMotor::ApplyGravityAndJumping(Vec3 velocity) {
    const float time = Time::time();
    if (!inputJump || !canControl) {
        jumping.holdingJumpButton = false;
        jumping.lastButtonDownTime = -100.0f;
    }
    if (inputJump && jumping.lastButtonDownTime < 0.0f && canControl) jumping.lastButtonDownTime = time;
    if (grounded) {
        velocity.y = std::min(0.0f, velocity.y) - movement.gravity * dt_;
    } else {
        velocity.y = movement.velocity.y - movement.gravity * dt_;
        const float takeOff = CalculateJumpVerticalSpeed(jumping.baseHeight);
        // With no take-off speed the held boost has no length (not an endless float).
        const float boost = takeOff > 0.0f ? jumping.extraHeight / takeOff : 0.0f;
        if (jumping.jumping && jumping.holdingJumpButton && time < jumping.lastStartTime + boost)
            velocity += jumping.jumpDir * movement.gravity * dt_;
        velocity.y = std::max(velocity.y, -movement.maxFallSpeed);
    }
    if (grounded) {
        if (jumping.enabled && canControl && time - jumping.lastButtonDownTime < 0.2f) {
            grounded = false;
            jumping.jumping = true;
            jumping.lastStartTime = time;
            jumping.lastButtonDownTime = -100.0f;
            jumping.holdingJumpButton = true;
            const float lean = TooSteep() ? jumping.steepPerpAmount : jumping.perpAmount;
            // No ground normal to lean along: straight up.
            jumping.jumpDir =
                Math::SqrLength(groundNormal) > 1e-12f ? Math::Slerp(Math::Up, groundNormal, lean) : Math::Up;
            velocity.y = 0.0f;
            velocity += jumping.jumpDir * CalculateJumpVerticalSpeed(jumping.baseHeight);
            if (movingPlatform.enabled && Transfers()) {
                movement.frameVelocity = movingPlatform.platformVelocity;
                velocity += movingPlatform.platformVelocity;
            }
            gameObject()->SendMessage("OnJump");
        } else {
            jumping.holdingJumpButton = false;
        }
    }
    return velocity;
}

void CharacterMotor::OnControllerColliderHit(const ControllerColliderHit& hit) {
    if (hit.normal.y > 0.0f && hit.normal.y > groundNormal.y && hit.moveDirection.y < 0.0f) {
        if (Math::SqrLength(hit.point - movement.lastHitPoint) > 0.001f || lastGroundNormal == Vec3(0.0f))
            groundNormal = hit.normal;
        else
            groundNormal = lastGroundNormal;
        movingPlatform.hitPlatform = hit.collider ? hit.collider->gameObject() : nullptr;
        movement.hitPoint = hit.point;
        movement.frameVelocity = Vec3(0.0f);
    }
}

void CharacterMotor::UpdateFunction(float dt) {
    // No time passes (time scale 0): nothing moves, and no velocity is measured over zero time.
    if (!(dt > 0.0f) || !controller || !tr) return;
    dt_ = dt;
    CharacterMotorMovingPlatform& mp = movingPlatform;
    Vec3 velocity = movement.velocity;
    velocity = ApplyInputVelocityChange(velocity);
    velocity = ApplyGravityAndJumping(velocity);
    if (!Finite(velocity)) velocity = Vec3(0.0f);

    // Carried by the ground only when it moved since the anchor: on still ground the anchor's round
    // trip through the ground's frame gives a displacement of float rounding alone, and any move
    // that does not end on the ground clears the controller's grounded state, which would cost
    // the walking move below its step lift.
    if (MoveWithPlatform() && mp.activePlatform->transform()->localToWorldMatrix() != mp.anchorMatrix) {
        const Transform* platform = mp.activePlatform->transform();
        const Vec3 moveDistance = platform->TransformPoint(mp.activeLocalPoint) - mp.activeGlobalPoint;
        if (Math::SqrLength(moveDistance) > kNegligibleCarry * kNegligibleCarry && Finite(moveDistance))
            controller->Move(moveDistance);
        // Rotations are set once the character has been anchored; before that they are all zero.
        if (Math::Dot(mp.activeGlobalRotation, mp.activeGlobalRotation) > 1e-12f &&
            Math::Dot(mp.activeLocalRotation, mp.activeLocalRotation) > 1e-12f && mp.activePlatform) {
            const Quat newGlobal = mp.activePlatform->transform()->rotation() * mp.activeLocalRotation;
            const Quat diff = newGlobal * Math::Inverse(mp.activeGlobalRotation);
            float yaw = Math::EulerAngles(diff).y;
            if (yaw != 0.0f && std::isfinite(yaw)) tr->Rotate(Vec3(0.0f, yaw, 0.0f));
        }
    }

    const Vec3 lastPosition = tr->position();
    Vec3 offset = velocity * dt;
    // The push-down keeps the character on walkable ground going down slopes and steps. On a face
    // too steep the velocity already runs along the face (and gravity keeps it pressed on), while
    // the controller would slide a push-down along the face and add it to the slide.
    const float pushDown =
        OnSteepFace() ? 0.0f : std::max(controller->stepOffset, Math::Length(Horizontal(offset)));
    if (grounded) offset -= pushDown * Math::Up;

    mp.hitPlatform.Reset();
    groundNormal = Vec3(0.0f);
    movement.collisionFlags = controller->Move(offset);
    movement.lastHitPoint = movement.hitPoint;
    lastGroundNormal = groundNormal;

    if (mp.enabled && mp.activePlatform != mp.hitPlatform && mp.hitPlatform) {
        mp.activePlatform = mp.hitPlatform;
        mp.lastMatrix = mp.hitPlatform->transform()->localToWorldMatrix();
        mp.newPlatform = true;
    }

    const Vec3 oldH = Horizontal(velocity);
    movement.velocity = (tr->position() - lastPosition) / dt;
    const Vec3 newH = Horizontal(movement.velocity);
    if (oldH == Vec3(0.0f)) {
        movement.velocity = Vec3(0.0f, movement.velocity.y, 0.0f);
    } else {
        const float projected = Math::Dot(newH, oldH) / Math::SqrLength(oldH);
        movement.velocity = oldH * std::clamp(projected, 0.0f, 1.0f) + movement.velocity.y * Math::Up;
    }
    if (movement.velocity.y < velocity.y - 0.001f) {
        if (movement.velocity.y < 0.0f)
            movement.velocity.y = velocity.y;
        else
            jumping.holdingJumpButton = false;
    }
    if (!Finite(movement.velocity)) movement.velocity = Vec3(0.0f);

    if (grounded && !IsGroundedTest()) {
        grounded = false;
        if (mp.enabled && Transfers()) {
            movement.frameVelocity = mp.platformVelocity;
            movement.velocity += mp.platformVelocity;
        }
        gameObject()->SendMessage("OnFall");
        tr->SetPosition(tr->position() + pushDown * Math::Up);
    } else if (!grounded && IsGroundedTest()) {
        grounded = true;
        jumping.jumping = false;
        StartRoutine(SubtractNewPlatformVelocity());
        gameObject()->SendMessage("OnLand");
    }

    if (MoveWithPlatform()) {
        const Transform* platform = mp.activePlatform->transform();
        mp.activeGlobalPoint = tr->position() + Math::Up * (controller->center.y - controller->height * 0.5f +
                                                            controller->radius);
        mp.activeLocalPoint = platform->InverseTransformPoint(mp.activeGlobalPoint);
        mp.activeGlobalRotation = tr->rotation();
        mp.activeLocalRotation = Math::Inverse(platform->rotation()) * mp.activeGlobalRotation;
        mp.anchorMatrix = platform->localToWorldMatrix();
    }
}

Routine CharacterMotor::SubtractNewPlatformVelocity() {
    CharacterMotorMovingPlatform& mp = movingPlatform;
    if (!mp.enabled || !Transfers()) co_return;
    if (mp.newPlatform) {
        const Ref<GameObject> platform = mp.activePlatform;
        co_await WaitFixedUpdate();
        co_await WaitFixedUpdate();
        if (grounded && platform == mp.activePlatform) co_return;
    }
    movement.velocity -= mp.platformVelocity;
}

KX_REGISTER_CLASS(CharacterMotor);

}  // namespace kx
