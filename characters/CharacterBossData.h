#pragma once
// A boss's state along its script: the stages and dummies of its mission scene, where it is in
// them, its attack and taunt clocks. Made by the boss at set-up, not read from the shared data.
// The autopilot reads it to fight a boss by its stages.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/audio/AudioSource.h"

namespace kx {

struct CharacterBossData {
    bool active = false;  // set by the activation trigger; until then no script and no damage
    std::string prefab;   // copy of characterData.prefab
    std::vector<Ref<GameObject>> stageList;  // "BossMission<m>/BossDummies/Stage<k>", k from 1
    int32_t amountOfStages = 1;              // stages found
    int32_t currentStage = 0;                // index into stageList
    float switchStageHealth = 0.0f;          // health percentage (0-100) at or below which it switches
    std::vector<Ref<GameObject>> dummyList;  // the current stage's dummies, in order
    Ref<GameObject> targetDummy;             // the dummy it heads for or acts at
    Vec3 targetPosition{0.0f};               // ground point below targetDummy
    int32_t amountOfDummys = 1;              // dummies found + 1
    int32_t currentDummy = 0;                // index into dummyList
    float attackTimer = 0.0f;                // seconds into the current attack
    int32_t amountOfHitsTaken = 0;           // since the last attack began
    Vec3 dodgePosition{0.0f};                // of the DODGE state, which nothing enters
    bool dodged = false;                     // of the DODGE state; stays false
    Ref<AudioSource> tauntSound;             // on the boss; played while it taunts
    float tauntSoundTimer = 0.0f;            // seconds since the taunt sound last started
    float tauntTimer = 0.0f;                 // seconds spent taunting
};

}  // namespace kx
