#pragma once
// A boss's script. Once active it walks the dummies of its stage in order: each dummy's name says
// what it does there (move on, jump, attack for 5 s, release the spawners below it, taunt, wait
// until it sees the hero, switch stage). Health at or below the stage's threshold moves it to the
// next stage. The stages are the scene's "BossMission<m>/BossDummies/Stage<k>" of the running
// mission m. Writes the command record the boss reads each frame.
#include <cstdint>
#include <string>
#include <string_view>

#include "characters/CharacterBossData.h"
#include "characters/CharacterInputController.h"
#include "combat/TargetManager.h"
#include "platform/Physics.h"

namespace kx {

class Boss;
class CharacterMotor;

class CharacterBossInput : public CharacterInputController {
public:
    enum class States : int32_t {
        IDLE = 0,
        MOVE = 1,
        DODGE = 2,  // nothing enters it
        ATTACK = 3,
        SPAWNENEMIES = 4,
        STAGESWITCH = 5,
        TAUNT = 6,
        WAIT = 7
    };

    static constexpr float kArrived = 0.5f;          // metres (3D) from a dummy's ground point
    static constexpr float kStandStill = 0.5f;       // metres (level) within which it stops walking
    static constexpr float kArrivedHeight = 1.0f;    // metres of height that still count as there
    static constexpr float kAtDummy = 1.5f;          // farther than this from a dummy it walks there first
    static constexpr float kAttackTime = 5.0f;       // seconds an attack lasts
    static constexpr float kTauntTime = 5.0f;        // seconds a taunt lasts
    static constexpr float kTauntPause = 3.0f;       // the taunt sound restarts 3 / L s after it ends
    static constexpr float kAirborneWalk = 0.01f;    // forward axis while a jump is asked for
    static constexpr float kJumpFactor = 1.5f;       // jump height per metre the dummy lies higher
    static constexpr float kHighDummy = 1.0f;        // metres above the boss that keep a jump asked for
    static constexpr float kLandedSpeedSqr = 10.0f;  // (m/s)²: slower than this on the ground is landed
    static constexpr float kJumpClearance = 2.0f;    // metres over an obstacle's height
    static constexpr float kGroundReach = 100.0f;    // the dummy's ground probe
    static constexpr float kGroundedReach = 1.05f;
    static constexpr float kSightHeight = 1.7f;  // eyes above the feet
    static constexpr float kSightReach = 50.0f;
    static constexpr float kKneeReach = 0.5f;
    static constexpr float kHeadReach = 1.5f;
    static constexpr uint32_t kGroundMask = 0x6001;  // layers 0, 13, 14
    static constexpr uint32_t kSightMask = 0xe401;   // layers 0, 10, 13, 14, 15
    static constexpr float kSpawnerRange = 1000.0f;  // released spawners reach the whole city

    Boss* boss() const;
    CharacterBossData* bossData() const;
    Ref<CharacterMotor> characterMotor;
    TargetData targetData;
    States state = States::IDLE;
    States previousState = States::IDLE;
    Vec3 rayOrigin{0.0f}, rayDirection{0.0f, 0.0f, 1.0f};  // the last probe
    RaycastHit rayCastHit;
    uint32_t layerMask = 0;  // the last probe's
    float deltaTime = 0.0f;  // this frame's

    void InitializeSpecific() override;
    void Update() override;
    Vec3 GetBulletDirection(const Vec3& aPosition) override;
    void Reset() override;

    void SetState(std::string_view aState);
    void CheckDummy();
    void GetStages();
    void GetDummys();
    // The behaviour a dummy's name gives ("Dummy3Attack" → "Attack"); "" for no dummy.
    std::string GetBehaviourFromDummy(const GameObject* aDummy) const;
    Vec3 TargetPosition(const GameObject* aDummy);
    void SetSpawnersInDummysActive(GameObject* aDummy, bool aState);
    void RotateToTarget(const Vec3& aPosition);
    bool LineOfSightWithPlayer();
    bool GroundedCheck();
    void Jump();
    void ChangeWeapon(std::string_view) {}

    // Health as a percentage of the full health, 0 to 100.
    float HealthPercentage() const;
    // The path of stage k (from 1) of the running mission: "BossMission8/BossDummies/Stage1".
    static std::string StagePath(int32_t aMission, int32_t aStage);

private:
    Ref<Boss> boss_;
    bool Probe(const Vec3& origin, const Vec3& direction, float reach, uint32_t mask);
    void Advance();  // currentDummy += 1, then CheckDummy()
    void UpdateMove();
    void UpdateAttack();
    void UpdateTaunt();
    void StageSwitch();
    void SetTaunt(bool on);
    void WarnOnce(bool& warned, const std::string& message);
    bool warnedNoDummies_ = false;
    bool warnedRanOut_ = false;
};

}  // namespace kx
