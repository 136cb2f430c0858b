#pragma once
// A soldier's brain: walks from its spawner to its spot, idles until the hero comes within its home
// radius, walks at him while the ground ahead holds and stands and shoots within its attack radius.
// Writes the command record the soldier reads each frame.
#include <cstdint>

#include "characters/CharacterEnemyData.h"
#include "characters/CharacterInputController.h"
#include "combat/TargetManager.h"
#include "platform/Object.h"

namespace kx {

class Enemy;

class CharacterEnemyInput : public CharacterInputController {
public:
    enum class States : int32_t { SPAWN = 0, IDLE = 1, SPAWNHOME = 2, HOME = 3, ATTACK = 4 };

    static constexpr float kArrived = 0.5f;        // metres from the spot that end the walk there
    static constexpr float kVerticalRange = 0.5f;  // metres of height that count as level
    static constexpr float kProbeHeight = 1.0f;    // the probes start this far above the feet
    static constexpr float kSourceProbeReach = 10.0f;
    static constexpr float kStepAhead = 1.0f;         // metres ahead of the ground probe
    static constexpr float kStepProbeReach = 1.5f;    // deeper than this is an edge
    static constexpr float kEdgeAttackFactor = 3.0f;  // at an edge it shoots from this much farther
    static constexpr float kWallClearance = 0.5f;     // a walk stops this short of what blocks it
    static constexpr float kTurnShare = 0.9f;         // it looks at this share of the way to a point

    Ref<Enemy> enemy;
    States state = States::SPAWN;
    CharacterEnemyData AIData;
    TargetData targetData;
    Vec3 sourceLocation{0.0f};
    Vec3 targetLocation{0.0f};
    float speed = 0.0f;
    float targetLocationTimer = 0.0f;  // seconds left for the walk to the spot

    // DataError naming the file, the section and the entry when the kind's AI entry is missing.
    void InitializeSpecific() override;
    void Update() override;
    Vec3 GetBulletDirection(const Vec3& aPosition) override;
    void Reset() override;

    void RotateToPosition(const Vec3& aPosition);
    Vec3 CheckSourceLocation(const Vec3& aPosition) const;
    Vec3 CheckTargetLocation(const Vec3& aPosition) const;
    // Ground one step ahead of aPosition; rebuilds attackRadius.
    bool CheckFutureVerticalOffset(const Vec3& aPosition);

    static uint32_t ProbeMask();
};

}  // namespace kx
