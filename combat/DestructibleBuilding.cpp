/*
 * Runs a building's collapse as a state machine. Damage only lowers health and marks the state;
 * the work happens in Step, which Update calls each unpaused frame while the building is neither
 * idle nor dead. The first collapse step kills the children, starts the dust and makes the body
 * kinematic, and the later ones tremble and sink the object until it has gone down by its height,
 * when Kill deletes it and reports the score. The sourcePosition taken at set-up is the fixed
 * reference for trembling, sinking and blasts, so InitializeSpecific has to run before any hit.
 */
#include "combat/DestructibleBuilding.h"

#include <cmath>

#include "combat/CombatData.h"
#include "combat/DestructibleManager.h"
#include "combat/ExplosionManager.h"
#include "core/Data.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "missions/MissionManager.h"
#include "platform/MeshShape.h"
#include "platform/Random.h"
#include "platform/Rigidbody.h"
#include "platform/Time.h"
#include "platform/render/ParticleSystem.h"
#include "vehicles/Vehicle.h"

namespace kx {

namespace {

// A whole number in [lo, hi); lo when the range is empty or inverted.
int RangeOrLow(int lo, int hi) {
    return hi > lo ? Random::Range(lo, hi) : lo;
}

// A zero or negative half gives 0, so Random::Range is not handed an inverted range.
float Symmetric(float half) {
    return half > 0.0f ? Random::Range(-half, half) : 0.0f;
}

}  // namespace

void DestructibleBuilding::InitializeSpecific() {
    const DestructibleManager* manager = Scripts::destructibles();
    gameObject()->SetLayer(manager ? manager->buildingLayer : 13);
    if (gameObject()->GetComponent<MeshShape>()) {
        sourcePosition = transform()->position();
        // The box meshes are unit cubes scaled by the object.
        const Vec3 size = transform()->lossyScale();
        // A scale of (10, 24, 8) gives extents (5, 12, 4) and a height of 24.
        boundsExtents = size * 0.5f;
        height = size.y;
    }
}

void DestructibleBuilding::Damage(ProjectileData& aProjectileData, const HitData&) {
    if (destructibleData.destroyed) return;
    destructibleData.health -= aProjectileData.damage;
    // Nothing is killed inside the damage call; the next Step does it. Further hits before then
    // only set the same state again.
    if (destructibleData.health <= 0.0f) state = State::HIT_DESTROY;
}

void DestructibleBuilding::KillChildren() {
    // The vehicles riding on it go down with it, before its other parts.
    for (Vehicle* v : gameObject()->GetComponentsInChildren<Vehicle>(true)) v->Kill();
    // The search can return this building too; its own Kill would delete it before the collapse
    // began.
    for (Destructible* other : gameObject()->GetComponentsInChildren<Destructible>(true))
        if (other != this) other->Kill();
}

// Dropping y keeps the tremble horizontal, and normalising afterwards makes its length independent
// of shakeIntensity. How far the building moves is up to the caller, as with the factor f in
// DESTROY.
Vec3 DestructibleBuilding::Tremble() const {
    Vec3 v = Random::OnUnitSphere() * shakeIntensity;
    v.y = 0.0f;
    return combat::Normalized(v, Vec3(0.0f));
}

// Picks a point on a rectangle 2.5 m outside the footprint: one draw chooses the x or the z sides,
// a second the sign, and the other coordinate is free along that side. Heights count from the
// base, half a height below sourcePosition, so the blasts stay round the original footprint while
// the object sinks.
void DestructibleBuilding::SmallExplosion() {
    const float ex = boundsExtents.x + 2.5f, ez = boundsExtents.z + 2.5f;
    Vec3 local;
    if (Random::Value() < 0.5f) {
        local.x = (Random::Value() < 0.5f ? -1.0f : 1.0f) * ex;
        local.z = Symmetric(ez);
    } else {
        local.x = Symmetric(ex);
        local.z = (Random::Value() < 0.5f ? -1.0f : 1.0f) * ez;
    }
    const float y = transform()->position().y;
    local.y = float(RangeOrLow(int(std::abs(sourcePosition.y - std::abs(y))), int(height)));
    // Local to the building's footprint: rotated with it, not scaled by it.
    const Vec3 world = Vec3(sourcePosition.x, sourcePosition.y - height * 0.5f, sourcePosition.z) +
                       transform()->rotation() * local;
    if (ExplosionManager* explosions = Scripts::explosions()) explosions->AddExplosion("DefaultSmall", world);
}

void DestructibleBuilding::Update() {
    // A standing or fallen building does nothing, paused or not: the city's hundreds ask no more.
    if (state == State::INACTIVE || state == State::DEAD) return;
    if (const Data* data = Scripts::data(); data && data->pause) return;
    Step(Time::deltaTime(), Time::frameCount());
}

void DestructibleBuilding::Step(float aDeltaTime, int64_t aFrame) {
    Transform* t = transform();
    // One state runs per call, and a change takes effect in the next, so sinking starts a frame
    // after HIT_DESTROY.
    switch (state) {
        case State::INACTIVE:
        case State::DEAD:
            return;
        case State::ACTIVE:
            shakeIntensity = 0.0f;
            // Takes back the last tremble offset before the building goes idle.
            t->SetPosition(sourcePosition);
            state = State::INACTIVE;
            return;
        case State::HIT_SHAKE:
            // Comes to 1.5; falling by 13.33 a second, the shake lasts about 0.11 seconds.
            shakeIntensity = std::min(1.0f, 0.05f) * 30.0f;
            state = State::SHAKE;
            return;
        case State::SHAKE:
            shakeVector = Tremble();
            // Offset from sourcePosition, not from the current position, so trembles don't add up
            // to a drift.
            t->SetPosition(sourcePosition + shakeVector);
            shakeIntensity = std::max(0.0f, shakeIntensity - 13.33f * aDeltaTime);
            if (shakeIntensity <= 0.0f) state = State::ACTIVE;
            return;
        case State::HIT_DESTROY: {
            KillChildren();
            shakeIntensity = 1.5f;
            state = State::DESTROY;
            // Makes Damage ignore later hits, which would otherwise set HIT_DESTROY again and
            // repeat this set-up.
            destructibleData.destroyed = true;
            // The dust is an object of its own, placed at the base, so it doesn't sink with the
            // building. If it can't be made, the collapse goes on without it.
            if (GameObject* dust = Loader::Instantiate("Effects/BuildingDestructionEmitter_Prefab")) {
                dust->transform()->SetPositionAndRotation(
                    Vec3(sourcePosition.x, sourcePosition.y - height * 0.5f, sourcePosition.z),
                    t->rotation());
                dust->transform()->SetLocalScale(
                    Vec3(boundsExtents.x * 2.0f + 3.5f, 1.0f, boundsExtents.z * 2.0f + 3.5f));
                combat::PlayParticles(dust);
                destructionEmitter = dust;
            }
            Rigidbody* body = gameObject()->GetComponent<Rigidbody>();
            if (!body) body = gameObject()->AddComponent<Rigidbody>();
            // Kinematic, because Step moves the building itself and physics must not pull on it as
            // well.
            body->SetKinematic(true);
            return;
        }
        case State::DESTROY: {
            const Vec3 now = t->position();
            // The share of the height still to sink, which fades the tremble out: with a source y
            // of 12, a height of 24 and y now 6, f is 1 - 6/24 = 0.75.
            const float f = height > 0.0f ? std::max(0.0f, 1.0f - (sourcePosition.y - now.y) / height) : 0.0f;
            shakeVector = Tremble();
            // x and z are rebuilt from the source while y is kept, since y alone carries the
            // sinking from frame to frame.
            t->SetPosition(Vec3(sourcePosition.x, now.y, sourcePosition.z) + shakeVector * f);
            if (aFrame % 5 == 0) SmallExplosion();
            // At 7.5 m/s a height of 24 takes 3.2 seconds to reach this.
            if (now.y <= sourcePosition.y - height) {
                Kill();
                return;
            }
            t->SetPosition(t->position() - Vec3(0.0f, kSinkSpeed * aDeltaTime, 0.0f));
            return;
        }
    }
}

// Also called directly, without any collapse, when a parent building takes its children down. The
// DEAD test keeps a second call from reporting the target twice.
void DestructibleBuilding::Kill() {
    if (state == State::DEAD) return;
    state = State::DEAD;
    destructibleData.destroyed = true;
    if (GameObject* dust = destructionEmitter.get()) {
        combat::SetEmission(dust, false);
        // The delay lets particles already in the air finish after emission stops.
        kx::Destroy(dust, 1.2f);
    }
    // Deleting the building deletes everything below it.
    kx::Destroy(gameObject());
    // Reads destructibleData after the delete request, so it relies on kx::Destroy not freeing the
    // object at once.
    if (MissionManager* missions = Scripts::missions())
        missions->ProcessTarget(destructibleData.type, destructibleData.score);
}

KX_REGISTER_CLASS(DestructibleBuilding);
KX_REGISTER_CLASS(BuildingController);

}  // namespace kx
