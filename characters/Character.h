#pragma once
// Every person in the world: owns the character's record, its capsule, its motor, its input source
// and its animator. Subclasses (the hero, soldiers, bosses) replace the set-up, the frame, the
// damage and the sounds. Made and initialised by the character registry.
#include <string>
#include <string_view>

#include "characters/CharacterData.h"
#include "characters/CharacterInputController.h"
#include "characters/CharacterMotor.h"
#include "combat/HitData.h"
#include "combat/ProjectileData.h"
#include "missions/SpawnData.h"
#include "platform/CharacterController.h"
#include "platform/Component.h"
#include "platform/Physics.h"
#include "platform/animation/Animator.h"

namespace kx {

enum class CONTROLLER { User = 0, AI = 1 };

class Character : public Behaviour {
public:
    // The capsule every character gets.
    static constexpr float kCapsuleRadius = 0.25f;
    static constexpr float kCapsuleHeight = 1.85f;
    static constexpr float kCapsuleCentreY = 1.01f;
    static constexpr float kGravity = 80.0f;       // m/s², a brisk arcade fall
    static constexpr float kMaxFallSpeed = 40.0f;  // m/s
    // Velocity changes are immediate.
    static constexpr float kAcceleration = 1000000.0f;

    bool allowInput = false;
    std::string type;  // the kind it was made as ("EnemySoldier")
    CharacterData characterData;
    Ref<CharacterController> characterController;
    Ref<CharacterMotor> characterMotor;
    Ref<CharacterInputController> controller;
    Ref<Animator> animator;
    HitData hitData;                                       // the current aim hit
    Vec3 rayOrigin{0.0f}, rayDirection{0.0f, 0.0f, 1.0f};  // the last aim ray
    RaycastHit rayCastHit;                                 // its hit
    uint32_t layerMask = 0;                                // what the aim ray can hit
    SpawnData spawnData;                                   // where it was placed

    void Initialize(std::string_view aType, CONTROLLER aController, const CharacterData& aCharacterData,
                    const SpawnData& aSpawnData);
    virtual void InitializeSpecific() {}
    void FixedUpdate() override;
    virtual void AllowInput(bool aState);
    virtual std::string GetImpactType(float aDamage) const;
    // True when the hit killed the character. The base takes no damage.
    virtual bool Damage(ProjectileData& aProjectileData, const HitData& aHitData);
    virtual void SetAnimation(std::string_view anAnimation);
    virtual void ResetAnimation(std::string_view anAnimation);
    virtual void PlaySFX(std::string_view /*aSoundEffect*/) {}
    // Soldiers answer true: auto-aim and the enemies' input switch take only them.
    virtual bool IsEnemySoldier() const { return false; }

    // The frame's start for a living character with a motor and an input: both follow the pause,
    // then the input follows allowInput. Returns the input when the frame goes on, else nullptr
    // (dead, parts missing or paused).
    CharacterInputController* BeginFrame();

    // Animation events by name: SetAnimation, ResetAnimation and PlaySFX with a string.
    void OnMessage(std::string_view name, const MessageArg& arg) override;
};

}  // namespace kx
