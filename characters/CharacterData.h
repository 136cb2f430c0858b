#pragma once
// One character's record, bound from its kind's entry of the shared-data section "Characters".
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Fields.h"

namespace kx {

struct CharacterData {
    bool AI = false;                      // set by enemy and boss set-up
    std::string AIData = "None";          // entry of "CharactersAIData"
    bool playerDead = false;              // died: no more input, movement or damage
    std::string prefab;                   // template "Enemies/" or "Korvex/" + prefab + "_Prefab"
    std::string weapon;                   // weapon class the character starts with
    std::string explosive;                // hero: explosive kind ("Grenade")
    std::string power;                    // hero: power kind ("None", "FastMo", "SlowMo", "SuperJump")
    float health = 100.0f;                // current health
    float maxHealth = 100.0f;             // full health
    float healthAsPercentage = 1.0f;      // health / maxHealth, for the HUD
    float bulletTimeAsPercentage = 1.0f;  // hero's bullet-time reserve, 0 to 1
    bool godMode = false;                 // damage takes no health
    bool autoAim = false;                 // hero: auto-aim while firing
    float speed = 13.0f;                  // walking top speed, m/s
    float jumpHeight = 10.0f;             // metres
    int32_t score = 0;                    // reported to the mission when killed
    std::vector<std::string> spawners;    // spawners started where it dies
    std::vector<std::string> pickUps;     // pick-ups dropped where it dies
};
KX_FIELDS(CharacterData, AI, AIData, playerDead, prefab, weapon, explosive, power, health, maxHealth,
          healthAsPercentage, bulletTimeAsPercentage, godMode, autoAim, speed, jumpHeight, score, spawners,
          pickUps);

}  // namespace kx
