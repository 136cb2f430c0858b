#pragma once
// One projectile's state: bound from its kind's entry of "Projectiles", then kept by its flight.
// Every damage entry point takes it; damage is in health points.
#include <string>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace kx {

struct ProjectileData {
    std::string prefab;               // template name, also the pool name
    Vec3 startPosition{0.0f};         // where it was fired from
    Vec3 endPosition{0.0f};           // the aimed point
    Vec3 position{0.0f};              // where it is
    float speed = 0.0f;               // m/s
    Vec3 direction{0.0f};             // unit flight direction
    float damage = 0.0f;              // health taken from what it hits
    float strength = 1.0f;            // push strength, falling with remaining life
    float sourceStrength = 1.0f;      // strength at launch
    float lifetime = 3.0f;            // seconds left
    float sourceLifeTime = 3.0f;      // seconds at launch
    float lifePercentage = 1.0f;      // lifetime / sourceLifeTime
    std::string sound = "None";       // stopped when the projectile ends
    std::string trail = "None";       // read by nothing
    std::string explosion = "None";   // explosion entry of kinds that explode
    std::string areaDamage = "None";  // area-damage entry of kinds that explode
    Ref<GameObject> target;           // what the shooter aimed at
    Ref<GameObject> sender;           // the vehicle that fired it; area damage spares it
};
KX_FIELDS(ProjectileData, prefab, startPosition, endPosition, position, speed, direction, damage, strength,
          sourceStrength, lifetime, sourceLifeTime, lifePercentage, sound, trail, explosion, areaDamage);

}  // namespace kx
