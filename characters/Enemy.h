#pragma once
// A soldier: a character driven by CharacterEnemyInput that aims from its spine at the hero, fires
// the weapon its record names, flinches when hit and, on death, reports the kill, leaves its
// pick-ups and spawners behind and goes 1.5 s later. Made by the character registry for the kinds
// "EnemySoldier", "EnemyArmored", "EnemySwat" and "EnemySuit".
#include <memory>
#include <string>

#include "characters/Character.h"
#include "combat/Weapon.h"
#include "platform/GameObject.h"

namespace kx {

class CharacterEnemyInput;

class Enemy : public Character {
public:
    // The soldier's own capsule, a little taller than the base's.
    static constexpr float kEnemyCapsuleCentreY = 1.07f;
    static constexpr float kEnemyCapsuleHeight = 2.0f;
    static constexpr float kEnemySlopeLimit = 45.0f;  // degrees
    static constexpr float kAimReach = 500.0f;        // metres
    static constexpr float kRemoveAfter = 1.5f;       // seconds from death to removal

    std::string currentWeapon;   // the class it should hold
    std::string previousWeapon;  // the class it holds
    std::unique_ptr<Weapon> weapon;
    Vec3 targetLocation{0.0f};  // where the walk from the spawner ends
    Ref<GameObject> spine;      // aimed from

    ~Enemy() override;
    void InitializeSpecific() override;
    void Update() override;
    bool Damage(ProjectileData& aProjectileData, const HitData& aHitData) override;
    void Kill(ProjectileData& aProjectileData, const HitData& aHitData);
    bool IsEnemySoldier() const override { return true; }

    CharacterEnemyInput* Input() const;

private:
    void BuildWeapon();
};

}  // namespace kx
