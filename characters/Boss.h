#pragma once
// A boss: a big enemy that follows a script laid out in its mission's scene (CharacterBossInput)
// once the hero walks into the mission's BossActivationTrigger. Until then it stands and takes no
// damage. Made by the character registry for the kinds "EnemyDurod", "EnemyJuggernaut" and
// "EnemyBigBoss".
#include <memory>
#include <string>

#include "characters/Character.h"
#include "characters/CharacterBossData.h"
#include "combat/Weapon.h"

namespace kx {

class Boss : public Character {
public:
    // The boss's capsule: a little taller than a soldier's.
    static constexpr float kCapsuleCentreY = 1.07f;
    static constexpr float kCapsuleHeight = 2.0f;
    static constexpr float kSlopeLimit = 45.0f;   // degrees
    static constexpr float kAimReach = 500.0f;    // metres
    static constexpr float kBodyLifetime = 5.0f;  // seconds the body lies after death
    static constexpr int kHitVariants = 4;
    static constexpr int kDeathVariants = 4;

    CharacterBossData bossData;
    std::string currentWeapon;   // the weapon class it should hold
    std::string previousWeapon;  // the one it holds
    std::unique_ptr<Weapon> weapon;
    Vec3 targetLocation{0.0f};  // the spawn record's position (the script does not use it)

    void InitializeSpecific() override;
    void Update() override;
    // Ignored (false, nothing changes) until the trigger has activated the boss.
    bool Damage(ProjectileData& aProjectileData, const HitData& aHitData) override;
    void Kill(ProjectileData& aProjectileData, const HitData& aHitData);

    // What the aim ray can hit: the projectiles' layers without the enemies', so the boss aims past
    // its own capsule and its soldiers.
    static uint32_t AimMask();

private:
    void CastAimRay();
    void SwapWeapon();
};

}  // namespace kx
