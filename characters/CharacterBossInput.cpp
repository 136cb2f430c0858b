/*
 * Walks a boss through the dummies of its mission scene, whose names say what it does at each one.
 * Update runs the current state; when that is done, Advance moves to the next dummy and CheckDummy
 * turns its name into a new state, or into a walk if the boss is not there yet. Falling to the
 * stage's health threshold interrupts any state and loads the next stage's dummies. Set-up must
 * have found the Boss component and the stages first, and nothing runs until the boss data is
 * active. The results are left in the command fields and, for jumps, in the motor's jump height.
 */
#include "characters/CharacterBossInput.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "characters/Boss.h"
#include "characters/CharacterMotor.h"
#include "core/Data.h"
#include "core/Scripts.h"
#include "missions/MissionManager.h"
#include "missions/Spawner.h"
#include "platform/Collider.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/animation/Animator.h"
#include "platform/render/RenderList.h"

namespace kx {

namespace {

// A dummy's name is this word, a number and a behaviour, as in "Dummy3Attack"; the health
// threshold is a number straight after the second word, as in "StageSwitchHealth40".
constexpr std::string_view kDummy = "Dummy";
constexpr std::string_view kStageSwitchHealth = "StageSwitchHealth";

// Depth first, in hierarchy order, below (not including) t.
template <class F>
void VisitDescendants(Transform* t, F&& f) {
    // f is passed on by reference, so a counter it holds runs on through the whole tree.
    for (Transform* child : t->children()) {
        f(child->gameObject());
        VisitDescendants(child, f);
    }
}

}  // namespace

Boss* CharacterBossInput::boss() const {
    return boss_.get();
}

// Null when no Boss was found. Update checks this once, and the methods it calls then use the
// pointer without a check.
CharacterBossData* CharacterBossInput::bossData() const {
    Boss* b = boss_.get();
    return b ? &b->bossData : nullptr;
}

std::string CharacterBossInput::StagePath(int32_t aMission, int32_t aStage) {
    return "BossMission" + std::to_string(aMission) + "/BossDummies/Stage" + std::to_string(aStage);
}

// The stages come before the dummies, because GetDummys reads the stage list. Without a Boss it
// stops here and Update does nothing.
void CharacterBossInput::InitializeSpecific() {
    boss_ = GetComponent<Boss>();
    Boss* b = boss_.get();
    if (!b) return;
    characterMotor = b->characterMotor;
    targetData = TargetManager::GetTargetData(gameObject());
    GetStages();
    GetDummys();
}

float CharacterBossInput::HealthPercentage() const {
    const Boss* b = boss_.get();
    // No maximum counts as no health, which also avoids a division by zero. Otherwise 150 of 600
    // gives 25.
    if (!b || b->characterData.maxHealth <= 0.0f) return 0.0f;
    return b->characterData.health / b->characterData.maxHealth * 100.0f;
}

void CharacterBossInput::Update() {
    const Data* data = Scripts::data();
    CharacterBossData* bd = bossData();
    if ((data && data->pause) || !bd || !bd->active) return;
    // Fetched each frame, as the aim and the sight test need where the target is now.
    targetData = TargetManager::GetTargetData(gameObject());
    deltaTime = Time::deltaTime();

    // Tested before the state is run, so it cuts short a walk, an attack or a taunt. The clocks
    // are cleared so that the new stage does not begin partway through an old action.
    if (HealthPercentage() <= bd->switchStageHealth) {
        bd->tauntTimer = 0.0f;
        bd->dodged = false;
        primaryFire = false;
        bd->attackTimer = 0.0f;
        // An attack cut short must not leave the arms in the fire pose.
        if (Animator* anim = boss_->animator.get(); anim && anim->controllerData())
            anim->SetBool("Fire1", false);
        state = States::STAGESWITCH;
        StageSwitch();
        return;
    }
    switch (state) {
        case States::IDLE:
            CheckDummy();
            break;
        case States::MOVE:
            UpdateMove();
            break;
        case States::ATTACK:
            UpdateAttack();
            break;
        case States::SPAWNENEMIES:
            if (GameObject* dummy = bd->targetDummy.get())
                for (Spawner* spawner : dummy->GetComponentsInChildren<Spawner>(true)) {
                    // SetState has already enabled these spawners; here, a frame later, they get
                    // the boss's own range and are set going. The boss does not wait for the
                    // enemies but moves on in the same frame.
                    spawner->spawnerData.range = kSpawnerRange;
                    spawner->spawnerActive = true;
                }
            Advance();
            break;
        case States::STAGESWITCH:
            StageSwitch();
            break;
        case States::TAUNT:
            UpdateTaunt();
            break;
        case States::WAIT:
            RotateToTarget(targetData.position);
            // Holds the script at this dummy until the player can be seen.
            if (LineOfSightWithPlayer()) Advance();
            break;
        case States::DODGE:
            break;
    }
}

// The index may run past the end here; CheckDummy puts it back to the first dummy.
void CharacterBossInput::Advance() {
    bossData()->currentDummy += 1;
    CheckDummy();
}

void CharacterBossInput::UpdateMove() {
    CharacterBossData& bd = *bossData();
    GameObject* dummy = bd.targetDummy.get();
    // Worked out again each frame, so a dummy that moves is followed.
    bd.targetPosition = TargetPosition(dummy);
    const Vec3 p = transform()->position();
    const float level =
        Math::Distance(Vec3(p.x, 0.0f, p.z), Vec3(bd.targetPosition.x, 0.0f, bd.targetPosition.z));
    // It stops walking within kStandStill of the dummy; standing there on ground a little higher or
    // lower than its feet (a terrace, a kerb) counts as there, or it would wait for ever.
    const bool arrived = Math::Distance(p, bd.targetPosition) <= kArrived ||
                         (level <= kStandStill && std::abs(bd.targetPosition.y - p.y) <= kArrivedHeight);
    if (arrived) {
        // Must come before the jump is set below, since it clears that command along with the
        // walk.
        Reset();
        const std::string behaviour = GetBehaviourFromDummy(dummy);
        // A "Move" dummy is finished once reached. For other behaviours the index stays, and
        // CheckDummy starts the action now that the boss has arrived.
        if (behaviour == "Move") bd.currentDummy += 1;
        if (behaviour == "Jump") {
            // The jump starts at this dummy and is aimed at the next one, so the index moves on
            // with the command set.
            bd.currentDummy += 1;
            jump = true;
        }
        CheckDummy();
        return;
    }
    RotateToTarget(bd.targetPosition);
    // Stands when almost above or below the dummy, and uses a separate walking value while a jump
    // is on.
    verAxis = level <= kStandStill ? 0.0f : (jump ? kAirborneWalk : 1.0f);
    Jump();
}

// Holds the fire for kAttackTime, then gives one frame with it released before moving on. The
// animator is told in the same frame, so the fire pose ends before the next dummy's action begins.
void CharacterBossInput::UpdateAttack() {
    CharacterBossData& bd = *bossData();
    RotateToTarget(targetData.position);
    bd.attackTimer += deltaTime;
    if (bd.attackTimer < kAttackTime) {
        primaryFire = true;
    } else {
        primaryFire = false;
        bd.attackTimer = 0.0f;
    }
    if (Animator* anim = boss_->animator.get(); anim && anim->controllerData())
        anim->SetBool("Fire1", primaryFire);
    if (!primaryFire) Advance();
}

void CharacterBossInput::UpdateTaunt() {
    CharacterBossData& bd = *bossData();
    const AudioSource* source = bd.tauntSound.get();
    // A missing source or clip has length 0; the replay test below checks for that before it
    // divides.
    const float length = source && source->clip ? source->clip->length() : 0.0f;
    bd.tauntSoundTimer += deltaTime;
    if (bd.tauntSoundTimer > length) SetTaunt(false);
    // The pause shrinks as the clip grows: a clip twice as long is followed by half the pause.
    // Switching the source off and on again is what replays it.
    if (length > 0.0f && bd.tauntSoundTimer > length + kTauntPause / length) {
        bd.tauntSoundTimer = 0.0f;
        SetTaunt(true);
    }
    // The taunt as a whole has its own clock, so it ends even without a sound.
    bd.tauntTimer += deltaTime;
    if (bd.tauntTimer > kTauntTime) {
        bd.tauntTimer = 0.0f;
        SetTaunt(false);
        Advance();
    }
}

void CharacterBossInput::SetTaunt(bool on) {
    AudioSource* source = bossData()->tauntSound.get();
    if (!source || source->enabled() == on) return;
    source->SetEnabled(on);  // it plays its clip whenever it is switched on
}

// Reached through low health or through a "StageSwitch" dummy. The stage goes up only if there is
// another one and the health is low enough; otherwise the same stage begins again from its first
// dummy.
void CharacterBossInput::StageSwitch() {
    CharacterBossData& bd = *bossData();
    if (bd.currentStage + 1 < bd.amountOfStages && HealthPercentage() <= bd.switchStageHealth)
        bd.currentStage += 1;
    bd.currentDummy = 0;
    // The new list and threshold must be in place before CheckDummy picks from them.
    GetDummys();
    CheckDummy();
}

void CharacterBossInput::CheckDummy() {
    CharacterBossData& bd = *bossData();
    if (bd.dummyList.empty()) {
        // A scene without this boss's stages: it stands where it is.
        WarnOnce(warnedNoDummies_, "[CharacterBossInput] \"" + boss_->characterData.prefab +
                                       "\" has no dummies in stage " + std::to_string(bd.currentStage + 1) +
                                       "; it stands where it is");
        // IDLE calls this again each frame, which is why the warning is given only once.
        bd.targetDummy = nullptr;
        state = States::IDLE;
        return;
    }
    if (bd.currentDummy < 0 || bd.currentDummy >= int32_t(bd.dummyList.size())) {
        // The stage ran out without a "StageSwitch" dummy: it starts again from its first.
        WarnOnce(warnedRanOut_, "[CharacterBossInput] stage " + std::to_string(bd.currentStage + 1) +
                                    " of \"" + boss_->characterData.prefab +
                                    "\" ends without a StageSwitch dummy; it starts again");
        bd.currentDummy = 0;
    }
    GameObject* dummy = bd.dummyList[size_t(bd.currentDummy)].get();
    bd.targetDummy = dummy;
    bd.targetPosition = TargetPosition(dummy);
    std::string behaviour = GetBehaviourFromDummy(dummy);
    // Too far away, it walks first. The index is unchanged, so arriving leads back here and the
    // dummy's real behaviour is then used.
    if (Math::Distance(transform()->position(), bd.targetPosition) > kAtDummy) behaviour = "Move";
    SetState(behaviour);
}

// A name that matches none of these leaves the state as it was.
void CharacterBossInput::SetState(std::string_view aState) {
    CharacterBossData& bd = *bossData();
    previousState = state;
    if (aState == "Attack") {
        bd.amountOfHitsTaken = 0;
        state = States::ATTACK;
    } else if (aState == "SpawnEnemies") {
        // Enabled but not yet spawning; Update sets them active in the next frame.
        SetSpawnersInDummysActive(bd.targetDummy.get(), true);
        state = States::SPAWNENEMIES;
    } else if (aState == "Taunt") {
        SetTaunt(true);
        state = States::TAUNT;
    } else if (aState == "Wait") {
        state = States::WAIT;
    } else if (aState == "Move") {
        state = States::MOVE;
        // Never below 0: a dummy lower than the boss asks for no jump at all.
        if (CharacterMotor* motor = characterMotor.get())
            motor->jumping.baseHeight =
                std::max(0.0f, (bd.targetPosition.y - transform()->position().y) * kJumpFactor);
    } else if (aState == "StageSwitch") {
        state = States::STAGESWITCH;
    }
}

void CharacterBossInput::GetStages() {
    CharacterBossData& bd = *bossData();
    bd.stageList.clear();
    const MissionManager* missions = Scripts::missions();
    const int32_t mission = missions && missions->missionData ? missions->missionData->mission : 0;
    // Stops at the first gap: with Stage1, Stage2 and Stage4 in the scene, two stages are found.
    for (int32_t k = 1;; ++k) {
        GameObject* stage = GameObject::Find(StagePath(mission, k));
        if (!stage) break;
        bd.stageList.emplace_back(stage);
        // Spawners in every stage found stay off until a "SpawnEnemies" dummy turns its own on.
        SetSpawnersInDummysActive(stage, false);
    }
    bd.amountOfStages = int32_t(bd.stageList.size());
    if (bd.stageList.empty())
        Log::Warning("[CharacterBossInput] no \"" + StagePath(mission, 1) + "\" in the scene: \"" +
                     boss_->characterData.prefab + "\" has no stages and stands where it is");
}

void CharacterBossInput::GetDummys() {
    CharacterBossData& bd = *bossData();
    bd.dummyList.clear();
    GameObject* stage = bd.currentStage >= 0 && bd.currentStage < int32_t(bd.stageList.size())
                            ? bd.stageList[size_t(bd.currentStage)].get()
                            : nullptr;
    if (stage) {
        // One pass looks for the next number only, so the dummies must stand in rising order in
        // the hierarchy. In the order Dummy1, Dummy3, Dummy2 the list becomes Dummy1, Dummy2.
        int next = 1;
        VisitDescendants(stage->transform(), [&](GameObject* g) {
            const std::string& name = g->name();
            if (name.find(std::string(kDummy) + std::to_string(next)) != std::string::npos) {
                bd.dummyList.emplace_back(g);
                ++next;
            }
            // The number is read straight after the word; without digits it is 0. A stage with no
            // such name keeps the threshold of the stage before.
            if (const size_t at = name.find(kStageSwitchHealth); at != std::string::npos)
                bd.switchStageHealth = float(std::atof(name.c_str() + at + kStageSwitchHealth.size()));
        });
    }
    bd.amountOfDummys = int32_t(bd.dummyList.size()) + 1;
}

// Cuts off everything up to and including the number: "Dummy12Move" gives "Move". A name with
// "Attack" anywhere in the rest, such as "Dummy3HeavyAttack", gives plain "Attack". No dummy, or a
// name without the word, gives an empty result.
std::string CharacterBossInput::GetBehaviourFromDummy(const GameObject* aDummy) const {
    if (!aDummy) return "";
    const std::string& name = aDummy->name();
    const size_t at = name.find(kDummy);
    if (at == std::string::npos) return "";
    size_t rest = at + kDummy.size();
    while (rest < name.size() && std::isdigit(static_cast<unsigned char>(name[rest]))) ++rest;
    std::string behaviour = name.substr(rest);
    if (behaviour.find("Attack") != std::string::npos) return "Attack";
    return behaviour;
}

bool CharacterBossInput::Probe(const Vec3& origin, const Vec3& direction, float reach, uint32_t mask) {
    rayOrigin = origin;
    rayDirection = direction;
    layerMask = mask;
    // Cleared first, so a miss leaves no collider from an earlier ray. Callers read the hit from
    // this field, and the next probe overwrites it.
    rayCastHit = RaycastHit{};
    return Physics::Raycast(origin, direction, &rayCastHit, reach, mask);
}

Vec3 CharacterBossInput::TargetPosition(const GameObject* aDummy) {
    if (!aDummy) return transform()->position();
    const Vec3 p = aDummy->transform()->position();
    // Starts 1 m above the dummy so that one placed on the ground or slightly in it still finds
    // the surface. Without ground in reach its own position is used.
    if (Probe(p + Math::Up, -Math::Up, kGroundReach, kGroundMask)) return rayCastHit.point;
    return p;
}

void CharacterBossInput::SetSpawnersInDummysActive(GameObject* aDummy, bool aState) {
    if (!aDummy) return;
    for (Spawner* spawner : aDummy->GetComponentsInChildren<Spawner>(true)) {
        // Cleared whichever way the component is switched, so enabling a spawner never starts it
        // by itself.
        spawner->spawnerActive = false;
        spawner->SetEnabled(aState);
    }
}

void CharacterBossInput::RotateToTarget(const Vec3& aPosition) {
    const Vec3 p = transform()->position();
    // The point is brought to the boss's own height, so it turns without tilting. A point straight
    // above or below gives no direction and is left alone.
    const Vec3 level(aPosition.x, p.y, aPosition.z);
    if (Math::Distance(level, p) < 1e-4f) return;
    transform()->LookAt(level);
}

bool CharacterBossInput::LineOfSightWithPlayer() {
    const GameObject* player = targetData.gameObject.get();
    if (!targetData.target || !player) return false;
    const Vec3 p = transform()->position();
    const Vec3 to = targetData.position - p;
    if (glm::length(to) < 1e-4f) return false;
    // The direction is taken from the feet but the ray starts higher, so it runs parallel to that
    // line. The first thing hit must be the player; a wall in between means no sight.
    if (!Probe(p + Vec3(0.0f, kSightHeight, 0.0f), glm::normalize(to), kSightReach, kSightMask)) return false;
    const GameObject* hit = rayCastHit.collider ? rayCastHit.collider->gameObject() : nullptr;
    return hit == player;
}

bool CharacterBossInput::GroundedCheck() {
    // Starts above the feet, as a ray from the feet themselves could begin inside the ground.
    return Probe(transform()->position() + Math::Up, -Math::Up, kGroundedReach, kGroundMask);
}

// Run on each walking frame, after the walk is set: it ends a jump on landing and starts one when
// something blocks the way.
void CharacterBossInput::Jump() {
    CharacterMotor* motor = characterMotor.get();
    if (!motor) return;
    CharacterBossData& bd = *bossData();
    motor->grounded = GroundedCheck();
    const float velocitySqr = glm::dot(motor->movement.velocity, motor->movement.velocity);
    // Grounded and slow with the jump still set means it has landed. Both speeds are squared,
    // which saves a root.
    if (motor->grounded && jump && velocitySqr < kLandedSpeedSqr) {
        jump = false;
        return;
    }
    const Transform& t = *transform();
    const Vec3 p = t.position(), forward = t.forward();
    const float rise = bd.targetPosition.y - p.y;
    bool blocked = Probe(p + Vec3(0.0f, 0.5f, 0.0f) + forward * 0.2f, forward, kKneeReach, kGroundMask);
    // The second ray goes upward from 0.7 m ahead and is cast only if the first missed, so
    // rayCastHit belongs to the ray that found the obstacle.
    if (!blocked) blocked = Probe(p + forward * 0.7f + Math::Up * 0.5f, Math::Up, kHeadReach, kGroundMask);
    if (!blocked) {
        // With the way clear the jump is let go, unless the dummy lies high enough to need it
        // still.
        if (rise < kHighDummy) jump = false;
        return;
    }
    float& height = motor->jumping.baseHeight;
    // Height is taken from the climb to the dummy first. On level ground that is 0, so the
    // obstacle decides: a crate 1.2 m tall gives 1.2 plus kJumpClearance.
    if (height <= 1.0f) height = std::max(0.0f, rise * kJumpFactor);
    if (height <= 1.0f) {
        float obstacle = 0.0f;
        Bounds bounds;
        GameObject* hit = rayCastHit.collider ? rayCastHit.collider->gameObject() : nullptr;
        if (hit && RendererBounds(*hit, bounds)) obstacle = bounds.max.y - bounds.min.y;
        height = obstacle + kJumpClearance;
    }
    jump = true;
}

Vec3 CharacterBossInput::GetBulletDirection(const Vec3& aPosition) {
    if (targetData.target) {
        // Aims 1 m above the target's position. With no target, or one too close to give a
        // direction, the shot goes straight ahead.
        const Vec3 d = targetData.position + Math::Up - aPosition;
        if (glm::length(d) > 1e-6f) return glm::normalize(d);
    }
    return transform()->forward();
}

// Clears the commands only; the state, the dummy index and the clocks stay.
void CharacterBossInput::Reset() {
    verAxis = horAxis = 0.0f;
    primaryFire = secondaryFire = use = jump = dive = false;
}

void CharacterBossInput::WarnOnce(bool& warned, const std::string& message) {
    // Each message has its own flag, held by the caller, so one warning does not silence another.
    if (!warned) Log::Warning(message);
    warned = true;
}

KX_REGISTER_CLASS(CharacterBossInput);

}  // namespace kx
