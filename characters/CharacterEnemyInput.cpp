/*
 * Runs a soldier as a state machine that turns the hero's position and a few ground probes into
 * the command record. InitializeSpecific binds the radii, then settles where the soldier starts,
 * where its spawn walk ends and how long that may take, so it has to run before the first Update.
 * Update refreshes targetData ahead of the switch because the state tests read it. The ground
 * probe also rewrites attackRadius, so what one Update finds underfoot decides whether a later one
 * attacks.
 */
#include "characters/CharacterEnemyInput.h"

#include <algorithm>

#include "characters/Enemy.h"
#include "combat/ProjectileManager.h"
#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "core/KeyReader.h"
#include "core/Scripts.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Time.h"

namespace kx {

namespace {

constexpr std::string_view kSection = "CharactersAIData";
const Vec3 kUp(0.0f, CharacterEnemyInput::kProbeHeight, 0.0f);

// The nearest hit that is not part of `self`. The set-up probes run before the first physics step,
// when the new capsule still has the shape it was made with and its surface can sit on the ray's
// start.
bool RaycastPastSelf(const GameObject* self, const Vec3& origin, const Vec3& direction, float reach,
                     RaycastHit& out) {
    // Hits are compared by distance, so the order RaycastAll gives them in does not matter. When
    // nothing but the soldier itself is hit, out is left untouched.
    bool found = false;
    for (const RaycastHit& h :
         Physics::RaycastAll(origin, direction, reach, CharacterEnemyInput::ProbeMask())) {
        const GameObject* g = h.collider ? h.collider->gameObject() : nullptr;
        if (g && g->transform()->IsChildOf(self->transform())) continue;
        if (!found || h.distance < out.distance) out = h;
        found = true;
    }
    return found;
}

}  // namespace

// Read on each call, so the probes follow the projectiles' current layers; kAimMask stands in
// while there is no projectile manager.
uint32_t CharacterEnemyInput::ProbeMask() {
    const ProjectileManager* projectiles = Scripts::projectiles();
    return projectiles ? projectiles->projectileLayerMask : GameLayers::kAimMask;
}

void CharacterEnemyInput::InitializeSpecific() {
    Enemy* self = GetComponent<Enemy>();
    enemy = self;
    AIData = CharacterEnemyData{};
    const std::string file(Data::kSharedFile);
    const DictionaryPtr section = ReadDict(*Scripts::data()->Shared, kSection, file);
    const std::string context = file + ": " + std::string(kSection);
    const std::string& name = self ? self->characterData.AIData : std::string();
    const DictionaryPtr entry = ReadDict(*section, name, context);
    GenericFunctionsScript::ParseDictionaryToClass(*entry, AIData, context + "/" + name);
    // Has to be copied before any ground probe, which rebuilds attackRadius from this value.
    AIData.sourceAttackRadius = AIData.attackRadius;

    targetData = TargetManager::GetTargetData(gameObject());
    const Vec3 here = transform()->position();
    const CharacterController* capsule = self ? self->characterController.get() : nullptr;
    // A grounded capsule already stands on its start point; otherwise the ground below is probed
    // for it.
    sourceLocation = capsule && capsule->isGrounded() ? here : CheckSourceLocation(here);
    targetLocation = CheckTargetLocation(self ? self->targetLocation : here);
    speed = self ? self->characterData.speed : 0.0f;
    // Uses the spot as shortened by CheckTargetLocation, so that call comes first. A walk of 26 m
    // at 13 m/s gets 2 s; a speed of zero gets 0 s, and the first Update then ends the walk.
    targetLocationTimer = speed > 0.0f ? Math::Distance(here, targetLocation) / speed : 0.0f;
}

void CharacterEnemyInput::Update() {
    targetData = TargetManager::GetTargetData(gameObject());
    verticallyInRange = std::abs(targetData.verticalOffset) <= kVerticalRange;
    switch (state) {
        case States::SPAWN:
            RotateToPosition(targetLocation);
            targetLocationTimer -= Time::deltaTime();
            if (Math::Distance(transform()->position(), targetLocation) <= kArrived ||
                targetLocationTimer <= 0.0f || !CheckFutureVerticalOffset(sourceLocation))
                state = States::IDLE;
            // Tested after the walk's end, so a hero within the home radius wins over IDLE.
            if (targetData.distance <= AIData.homeRadius) state = States::HOME;
            verAxis = 1.0f;
            break;
        case States::IDLE:
            if (targetData.distance <= AIData.homeRadius) state = States::HOME;
            verAxis = 0.0f;
            primaryFire = false;
            break;
        case States::SPAWNHOME:
            break;
        case States::HOME:
            RotateToPosition(targetData.position);
            if (targetData.distanceLeveled <= AIData.attackRadius) {
                state = States::ATTACK;
            } else if (targetData.distance > AIData.homeRadius) {
                state = States::IDLE;
            } else if (CheckFutureVerticalOffset(transform()->position())) {
                verAxis = 1.0f;
                primaryFire = false;
            } else {
                // The widened radius outlives this change of state. With radii 50 and 10 and the
                // hero 20 m away on level ground, the failed probe makes attackRadius 30, the next
                // Update returns from IDLE to HOME, and the one after finds 20 <= 30 and attacks.
                state = States::IDLE;
                verAxis = 0.0f;
            }
            break;
        case States::ATTACK:
            // No ground probe runs in this state, so a radius widened at an edge holds until HOME
            // probes again.
            if (targetData.distance > AIData.homeRadius || !targetInSight) {
                state = States::IDLE;
            } else if (targetData.distanceLeveled > AIData.attackRadius) {
                state = States::HOME;
            } else {
                RotateToPosition(targetData.position);
                verAxis = 0.0f;
                primaryFire = true;
            }
            break;
    }
}

void CharacterEnemyInput::RotateToPosition(const Vec3& aPosition) {
    Transform& t = *transform();
    const Vec3 here = t.position();
    const Vec3 l = here + (aPosition - here) * kTurnShare;
    // Keeping the soldier's own height makes it turn about the vertical only, without tilting
    // towards a higher or lower target.
    const Vec3 level(l.x, here.y, l.z);
    // Standing on the point itself there is no way to face.
    if (Math::Distance(level, here) < 1e-4f) return;
    t.LookAt(level, Math::Up);
}

Vec3 CharacterEnemyInput::CheckSourceLocation(const Vec3& aPosition) const {
    RaycastHit hit;
    // The ray starts 1 m above the feet, so its 10 m reach ends 9 m below them.
    if (RaycastPastSelf(gameObject(), transform()->position() + kUp, -Math::Up, kSourceProbeReach, hit))
        return hit.point;
    return aPosition;
}

Vec3 CharacterEnemyInput::CheckTargetLocation(const Vec3& aPosition) const {
    // Level with the soldier's chest on both ends, so the ray runs parallel to the walk and the spot
    // is shortened along it from the feet.
    const Vec3 here = transform()->position();
    const Vec3 origin = here + kUp;
    const Vec3 d = (aPosition + kUp) - origin;
    const float length = glm::length(d);
    if (length < 1e-4f) return aPosition;
    const Vec3 direction = d / length;
    RaycastHit hit;
    if (!RaycastPastSelf(gameObject(), origin, direction, length, hit)) return aPosition;
    // A wall 6 m away ends the walk at 5.5 m; one at 0.3 m gives 0, not a step backwards.
    return here + direction * std::max(0.0f, hit.distance - kWallClearance);
}

bool CharacterEnemyInput::CheckFutureVerticalOffset(const Vec3& aPosition) {
    AIData.attackRadius = AIData.sourceAttackRadius;
    // Looks along the current facing, so turn the soldier before calling. Starting 1 m up with a
    // reach of 1.5 m, it accepts ground down to 0.5 m below aPosition.
    const Vec3 from = aPosition + kUp + transform()->forward() * kStepAhead;
    const bool ground = Physics::Raycast(from, -Math::Up, nullptr, kStepProbeReach, ProbeMask());
    if (!ground) AIData.attackRadius = AIData.sourceAttackRadius * kEdgeAttackFactor;
    return ground;
}

Vec3 CharacterEnemyInput::GetBulletDirection(const Vec3& aPosition) {
    if (targetData.target) {
        // Aims 1 m above the target's position. With no target, or with the muzzle on that very
        // point, the shot goes straight ahead.
        const Vec3 to = targetData.position + Vec3(0.0f, 1.0f, 0.0f) - aPosition;
        if (glm::length(to) > 1e-6f) return glm::normalize(to);
    }
    return transform()->forward();
}

void CharacterEnemyInput::Reset() {
    verAxis = horAxis = 0.0f;
    primaryFire = jump = dive = false;
    // Goes to IDLE rather than SPAWN, so a reset soldier does not take up its spawn walk again.
    state = States::IDLE;
}

KX_REGISTER_CLASS(CharacterEnemyInput);

}  // namespace kx
