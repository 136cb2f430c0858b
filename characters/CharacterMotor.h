#pragma once
// Turns a wanted walking direction and a jump flag into movement of the character's capsule:
// acceleration towards the wanted velocity, gravity, jumps, sliding down slopes too steep to stand
// on, sticking to the ground on the way down slopes, and riding moving ground.
#include <cstdint>
#include <limits>

#include "platform/AnimationCurve.h"
#include "platform/CharacterController.h"
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace kx {

struct CharacterMotorMovement {
    float maxForwardSpeed = 10.0f;    // m/s along local +z
    float maxSidewaysSpeed = 10.0f;   // m/s along local x
    float maxBackwardsSpeed = 10.0f;  // m/s along local -z
    // Speed factor by the slope angle (degrees) of the current velocity; negative is downhill.
    AnimationCurve slopeSpeedMultiplier{{-90.0f, 1.0f}, {0.0f, 1.0f}, {90.0f, 0.0f}};
    float maxGroundAcceleration = 30.0f;      // m/s per second on the ground
    float maxAirAcceleration = 20.0f;         // m/s per second in the air
    float gravity = 10.0f;                    // m/s²
    float maxFallSpeed = 20.0f;               // m/s
    uint32_t collisionFlags = kCollidedNone;  // of the last move; bit 2 = touched above
    Vec3 velocity{0.0f};
    Vec3 frameVelocity{0.0f};  // platform velocity taken over when leaving a platform
    Vec3 hitPoint{0.0f};
    Vec3 lastHitPoint{std::numeric_limits<float>::infinity(), 0.0f, 0.0f};
};

struct CharacterMotorJumping {
    bool enabled = true;
    float baseHeight = 1.0f;       // metres reached with a tap
    float extraHeight = 4.1f;      // metres more while the jump input is held
    float perpAmount = 0.0f;       // lean along the ground normal on walkable ground (0 up, 1 normal)
    float steepPerpAmount = 0.5f;  // the same on ground too steep
    bool jumping = false;
    bool holdingJumpButton = false;
    float lastStartTime = 0.0f;
    float lastButtonDownTime = -100.0f;  // -100: no press
    Vec3 jumpDir{0.0f, 1.0f, 0.0f};
};

KX_FIELDS(CharacterMotorMovement, maxForwardSpeed, maxSidewaysSpeed, maxBackwardsSpeed, slopeSpeedMultiplier,
          maxGroundAcceleration, maxAirAcceleration, gravity, maxFallSpeed);

enum class MovementTransferOnJump { None = 0, InitTransfer = 1, PermaTransfer = 2, PermaLocked = 3 };
KX_ENUM_NAMES(MovementTransferOnJump, None, InitTransfer, PermaTransfer, PermaLocked);

KX_FIELDS(CharacterMotorJumping, enabled, baseHeight, extraHeight, perpAmount, steepPerpAmount);

struct CharacterMotorMovingPlatform {
    bool enabled = true;
    MovementTransferOnJump movementTransfer = MovementTransferOnJump::PermaTransfer;
    Ref<GameObject> hitPlatform;     // ground touched in the last move
    Ref<GameObject> activePlatform;  // what the character rides
    Vec3 activeLocalPoint{0.0f};
    Vec3 activeGlobalPoint{0.0f};
    Quat activeLocalRotation{0.0f, 0.0f, 0.0f, 0.0f};
    Quat activeGlobalRotation{0.0f, 0.0f, 0.0f, 0.0f};
    Mat4 lastMatrix{0.0f};
    Mat4 anchorMatrix{0.0f};  // the platform's pose when the character was last anchored to it
    Vec3 platformVelocity{0.0f};
    bool newPlatform = false;
};

KX_FIELDS(CharacterMotorMovingPlatform, enabled, movementTransfer);

struct CharacterMotorSliding {
    bool enabled = true;           // reported by IsSliding
    float slidingSpeed = 15.0f;    // m/s down a slope too steep
    float sidewaysControl = 1.0f;  // share of sideways input kept while sliding
    float speedControl = 0.4f;     // share of input along the slide kept while sliding
};

KX_FIELDS(CharacterMotorSliding, enabled, slidingSpeed, sidewaysControl, speedControl);

class CharacterMotor : public Behaviour {
public:
    bool canControl = true;
    bool useFixedUpdate = true;
    Vec3 inputMoveDirection{0.0f};  // world space; length 1 = top speed
    bool inputJump = false;
    CharacterMotorMovement movement;
    CharacterMotorJumping jumping;
    CharacterMotorMovingPlatform movingPlatform;
    CharacterMotorSliding sliding;
    bool grounded = true;
    Vec3 groundNormal{0.0f};
    Vec3 lastGroundNormal{0.0f};
    Transform* tr = nullptr;
    Ref<CharacterController> controller;

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnControllerColliderHit(const ControllerColliderHit& hit) override;

    bool IsJumping() const { return jumping.jumping; }
    bool IsSliding() const { return grounded && sliding.enabled && TooSteep(); }
    bool IsTouchingCeiling() const { return (movement.collisionFlags & kCollidedAbove) != 0; }
    bool IsGrounded() const { return grounded; }
    bool IsGroundedTest() const { return groundNormal.y > 0.01f; }
    bool TooSteep() const;
    // Grounded on a face too steep to stand on, with a direction down it.
    bool OnSteepFace() const;
    Vec3 GetDirection() const { return inputMoveDirection; }
    void SetControllable(bool controllable) { canControl = controllable; }
    void SetVelocity(const Vec3& v);
    float CalculateJumpVerticalSpeed(float targetJumpHeight) const;

    float MaxSpeedInDirection(const Vec3& desiredMovementDirection) const;
    Vec3 GetDesiredHorizontalVelocity() const;
    Vec3 AdjustGroundVelocityToNormal(const Vec3& hVelocity, const Vec3& normal) const;
    float GetMaxAcceleration(bool isGrounded) const {
        return isGrounded ? movement.maxGroundAcceleration : movement.maxAirAcceleration;
    }
    Vec3 ApplyInputVelocityChange(Vec3 velocity);
    Vec3 ApplyGravityAndJumping(Vec3 velocity);
    bool MoveWithPlatform() const;

    // The whole movement for one update of dt seconds.
    void UpdateFunction(float dt);

private:
    bool Transfers() const {
        return movingPlatform.movementTransfer == MovementTransferOnJump::InitTransfer ||
               movingPlatform.movementTransfer == MovementTransferOnJump::PermaTransfer;
    }
    void TrackPlatform(float dt);
    Routine SubtractNewPlatformVelocity();
    float dt_ = 0.0f;  // of the update in progress
};

// The tunables; the rest of the motor is state of the movement in progress.
KX_FIELDS(CharacterMotor, canControl, useFixedUpdate, movement, jumping, movingPlatform, sliding);

}  // namespace kx
