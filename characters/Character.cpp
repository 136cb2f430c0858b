/*
 * Gives a character its capsule and motor, then feeds the motor a walking direction from the input
 * source. Initialize fills in the shared parts and ends in the subclass's InitializeSpecific. It
 * does not set controller, so FixedUpdate and BeginFrame do nothing until one is assigned.
 * Animation requests, direct or by message, end as bools on the animator.
 */
#include "characters/Character.h"

#include "core/Data.h"
#include "core/Scripts.h"
#include "platform/GameObject.h"

namespace kx {

void Character::Initialize(std::string_view aType, CONTROLLER, const CharacterData& aCharacterData,
                           const SpawnData& aSpawnData) {
    type = std::string(aType);
    characterData = aCharacterData;
    hitData = HitData{};

    GameObject* self = gameObject();
    CharacterController* capsule = self->AddComponent<CharacterController>();
    capsule->center = Vec3(0.0f, kCapsuleCentreY, 0.0f);
    capsule->slopeLimit = 90.0f;
    capsule->radius = kCapsuleRadius;
    capsule->height = kCapsuleHeight;
    characterController = capsule;
    CharacterMotor* motor = self->AddComponent<CharacterMotor>();
    motor->movement.maxGroundAcceleration = kAcceleration;
    motor->movement.maxAirAcceleration = kAcceleration;
    motor->movement.maxForwardSpeed = characterData.speed;
    motor->movement.maxSidewaysSpeed = characterData.speed;
    motor->movement.maxBackwardsSpeed = characterData.speed;
    motor->movement.gravity = kGravity;
    motor->movement.maxFallSpeed = kMaxFallSpeed;
    motor->jumping.baseHeight = characterData.jumpHeight;
    motor->jumping.extraHeight = 0.0f;
    motor->sliding.enabled = false;
    motor->useFixedUpdate = false;  // one motor step per frame
    characterMotor = motor;

    animator = GetComponentInChildren<Animator>(true);
    spawnData = aSpawnData;
    self->transform()->SetPositionAndRotation(aSpawnData.position, aSpawnData.rotation);
    // Last, so the subclass finds the motor, animator and spawn position already in place.
    InitializeSpecific();
}

void Character::FixedUpdate() {
    const Data* data = Scripts::data();
    // Missing Data counts as not paused. Returning here leaves the motor's last direction
    // standing.
    if ((data && data->pause) || !allowInput || characterData.playerDead) return;
    CharacterMotor* motor = characterMotor.get();
    CharacterInputController* input = controller.get();
    if (!motor || !input) return;
    // Yaw alone, so a tilted body still walks level: at yaw 90, verAxis 1 points along +X.
    const float yaw = transform()->eulerAngles().y;
    // The vertical 1 is dropped by the motor's ground transfer.
    motor->inputMoveDirection = Math::Euler({0.0f, yaw, 0.0f}) * Vec3(input->horAxis, 1.0f, input->verAxis);
}

void Character::AllowInput(bool aState) {
    allowInput = aState;
    // FixedUpdate stops writing the direction once input is off; without this zero the character
    // would keep walking.
    if (CharacterMotor* motor = characterMotor.get()) motor->inputMoveDirection = Vec3(0.0f);
    if (CharacterInputController* input = controller.get()) {
        input->Reset();
        input->SetEnabled(aState);
    }
}

// Death outranks the damage. Limits are inclusive: 1 is small, 5 medium, 5.1 large.
std::string Character::GetImpactType(float aDamage) const {
    if (characterData.playerDead) return "EnemyDie";
    if (aDamage <= 1.0f) return "EnemyHitSmall";
    if (aDamage <= 5.0f) return "EnemyHitMedium";
    return "EnemyHitLarge";
}

bool Character::Damage(ProjectileData&, const HitData&) {
    return false;
}

void Character::SetAnimation(std::string_view anAnimation) {
    // The bool stays set until ResetAnimation is called with the same name.
    if (Animator* a = animator.get()) a->SetBool(anAnimation, true);
}

void Character::ResetAnimation(std::string_view anAnimation) {
    if (Animator* a = animator.get()) a->SetBool(anAnimation, false);
}

void Character::OnMessage(std::string_view name, const MessageArg& arg) {
    const auto* text = std::get_if<std::string>(&arg);
    // A message without a string is dropped, whatever its name.
    if (!text) return;
    if (name == "SetAnimation")
        SetAnimation(*text);
    else if (name == "ResetAnimation")
        ResetAnimation(*text);
    else if (name == "PlaySFX")
        PlaySFX(*text);
}

CharacterInputController* Character::BeginFrame() {
    if (characterData.playerDead) return nullptr;
    CharacterMotor* motor = characterMotor.get();
    CharacterInputController* input = controller.get();
    if (!motor || !input) return nullptr;
    const Data* data = Scripts::data();
    const bool paused = data && data->pause;
    motor->SetEnabled(!paused);
    input->SetEnabled(!paused);
    if (paused) return nullptr;
    // With allowInput false the motor stays enabled and the input is still returned, though
    // disabled: a non-null result does not mean input is allowed.
    input->SetEnabled(allowInput);
    return input;
}

}  // namespace kx
