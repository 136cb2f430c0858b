/*
 * Flies a projectile in a straight line. Initialize copies the data and places the object; each
 * Update casts a ray over the coming step, then either passes the hit to the ProjectileManager and
 * ends, or moves and ages the projectile. Both endings go through Destroy to Release, which works
 * once.
 */
#include "combat/Projectile.h"

#include "combat/CombatData.h"
#include "combat/ProjectileManager.h"
#include "core/Data.h"
#include "core/PoolManager.h"
#include "core/Scripts.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Time.h"
#include "presentation/AudioManager.h"

namespace kx {

bool Projectile::Paused() {
    const Data* data = Scripts::data();
    return data && data->pause;
}

void Projectile::Awake() {
    const ProjectileManager* manager = Scripts::projectiles();
    layerMask = manager ? manager->projectileLayerMask : GameLayers::kAimMask;
}

void Projectile::Initialize(const ProjectileData& aData) {
    projectileData = aData;
    ProjectileData& d = projectileData;
    // Must have unit length, as the start offset and each step multiply it by metres.
    d.direction = combat::Normalized(d.direction);
    Transform* t = transform();
    t->SetPosition(d.startPosition + d.direction * 2.2f);
    // Local up along the flight: look along it, then pitch the nose up by 90 degrees.
    t->SetRotation(
        Math::LookRotation(d.direction, std::abs(d.direction.y) > 0.99f ? Math::Forward : Math::Up));
    t->Rotate(Math::Right, 90.0f, Space::Self);
    d.position = t->position();
    const ProjectileManager* manager = Scripts::projectiles();
    gameObject()->SetLayer(manager ? manager->projectileLayer : GameLayers::Projectiles);
    // Comes last, so derived kinds find the projectile already placed and turned.
    InitializeSpecific();
}

bool Projectile::CastRay(const Vec3& aDirection, float aLength) {
    rayOrigin = transform()->position();
    rayDirection = aDirection;
    return Physics::Raycast(rayOrigin, rayDirection, &rayCastHit, aLength, layerMask);
}

bool Projectile::LifeBookkeeping() {
    ProjectileData& d = projectileData;
    d.position = transform()->position();
    // Taken before lifetime is reduced, so the first frame has full strength and half the life
    // left gives half of it. A source life of 0 gives 0 instead of a division by zero.
    d.lifePercentage = d.sourceLifeTime > 0.0f ? d.lifetime / d.sourceLifeTime : 0.0f;
    d.strength = d.sourceStrength * d.lifePercentage;
    d.lifetime -= Time::deltaTime();
    return d.lifetime <= 0.0f;
}

void Projectile::Update() {
    if (finished || Paused()) return;
    ProjectileData& d = projectileData;
    const float dt = Time::deltaTime();
    // The ray goes out before the move and reaches past it, so a fast projectile can't jump over a
    // thin collider: 300 m/s at 0.02 s moves 6 m and checks 6.1 m. A hit uses the strength worked
    // out in the frame before.
    if (CastRay(d.direction, d.speed * dt + 0.1f)) {
        hitData = ProjectileManager::RayCastHitToHitData(rayCastHit);
        // Damage is dealt before Destroy, while the object is still out of its pool.
        if (ProjectileManager* manager = Scripts::projectiles()) manager->ProjectileDamage(d, hitData);
        Destroy();
        return;
    }
    transform()->SetPosition(transform()->position() + d.direction * d.speed * dt);
    if (LifeBookkeeping()) Destroy();
}

void Projectile::Release() {
    // A second call would return the same object to the pool twice.
    if (finished) return;
    finished = true;
    if (AudioManager* audio = Scripts::audio(); audio && projectileData.sound != "None")
        audio->StopSFX(projectileData.sound);
    if (PoolManager* pools = Scripts::pools())
        pools->ReturnObjectToPool(projectileData.prefab, gameObject());
    else
        kx::Destroy(gameObject());
}

// The virtual ending, which derived kinds can extend; Release does the actual clean-up.
void Projectile::Destroy() {
    Release();
}

KX_REGISTER_CLASS(DefaultBullet);

}  // namespace kx
