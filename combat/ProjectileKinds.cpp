/*
 * Flies the projectiles that steer, curl or fall, and ends them in an explosion with area damage.
 * The trailed kinds begin each unpaused Update by probing the coming step with HitAhead, and move
 * only if nothing is there. Bombs, shells and grenades are moved by their Rigidbody, and their
 * Update only watches that motion and casts a ray along it. The finished flag is shared by all of
 * them: Update, Explode and Destroy return early once it is set, so a projectile cannot blast or
 * be given up twice.
 */
#include "combat/ProjectileKinds.h"

#include "combat/AreaDamageManager.h"
#include "combat/CombatData.h"
#include "combat/ExplosionManager.h"
#include "combat/ProjectileManager.h"
#include "core/Data.h"
#include "core/GameLayers.h"
#include "core/Loader.h"
#include "core/PoolManager.h"
#include "core/Scripts.h"
#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Rigidbody.h"
#include "platform/Time.h"
#include "presentation/AudioManager.h"

namespace kx {

namespace {

// "None" marks a projectile without a sound of its own.
void StopSound(const ProjectileData& d) {
    if (AudioManager* audio = Scripts::audio(); audio && d.sound != "None") audio->StopSFX(d.sound);
}

void Blast(std::string_view anExplosion, std::string_view anAreaDamage, const Vec3& aPosition,
           GameObject* aSender) {
    // The two halves are independent: a level without one of the managers still gets the other's
    // effect.
    if (ExplosionManager* explosions = Scripts::explosions())
        explosions->AddExplosion(anExplosion, aPosition);
    if (AreaDamageManager* area = Scripts::areaDamage())
        area->AddAreaDamage(anAreaDamage, aPosition, aSender);
}

// The rotation that looks at aPoint with the local up axis along the look.
Quat UpTowards(const Vec3& aFrom, const Vec3& aPoint, const Quat& aCurrent) {
    const Vec3 look = aPoint - aFrom;
    // Two points that coincide give no direction, so the current rotation is kept.
    if (Math::Length(look) < Math::Epsilon) return aCurrent;
    const Vec3 dir = Math::SafeNormalize(look);
    // Within about 8 degrees of vertical the world's up is nearly parallel to the look and cannot
    // fix the roll, so forward stands in for it.
    const Quat facing = Math::LookRotation(dir, std::abs(dir.y) > 0.99f ? Math::Forward : Math::Up);
    return facing * Math::AngleAxis(90.0f, Math::Right);
}

}  // namespace

// ---- trails ----

void TrailedProjectile::MakeTrail(const std::string& aPath) {
    // The trail starts dark and is lit by HitAhead. If the template cannot be loaded, trail stays
    // null and DropTrail has nothing to do.
    GameObject* made = Loader::Instantiate(aPath, transform());
    if (!made) return;
    made->transform()->SetLocalPosition(Vec3(0.0f));
    combat::SetEmission(made, false);
    trail = made;
}

void TrailedProjectile::DropTrail(float aDelay, bool anUnderEffects) {
    GameObject* t = trail.get();
    if (!t) return;
    // Detached before the projectile goes, keeping its place in the world, so the particles
    // already in the air can fade during aDelay instead of vanishing with their parent.
    t->transform()->SetParent(nullptr, true);
    combat::SetEmission(t, false);
    // Without an "Effects" object the trail simply stays at the scene's root until it is deleted.
    if (anUnderEffects)
        if (GameObject* effects = GameObject::Find("Effects"))
            t->transform()->SetParent(effects->transform(), true);
    kx::Destroy(t, aDelay);
    trail = nullptr;
}

// Tips the nose 6 to 15 degrees about its right axis and up to 7 about its forward axis, so a
// homing flight starts off its line and bends back. The direction must follow the new nose at
// once, because HitAhead casts along it before any steering is done.
void TrailedProjectile::Kick() {
    transform()->Rotate(Math::Right, float(Random::RangeInclusive(-15, -6)), Space::Self);
    transform()->Rotate(Math::Forward, float(Random::RangeInclusive(-7, 6)), Space::Self);
    projectileData.direction = transform()->up();
}

bool TrailedProjectile::HitAhead(float aDeltaTime, std::string_view anExplosion,
                                 std::string_view anAreaDamage) {
    if (!trailEnabled) {
        combat::SetEmission(trail.get(), true);
        trailEnabled = true;
    }
    const ProjectileData& d = projectileData;
    // The ray covers this frame's step plus 0.1 m, so a fast projectile cannot jump over a thin
    // wall: at 60 m/s and a frame of 0.02 s it reaches 1.3 m for a step of 1.2 m.
    if (!CastRay(d.direction, d.speed * aDeltaTime + 0.1f)) return false;
    hitData = ProjectileManager::RayCastHitToHitData(rayCastHit);
    // The blast is placed where the projectile is now, just short of the point the ray found.
    Explode(anExplosion, anAreaDamage);
    return true;
}

void TrailedProjectile::Explode(std::string_view anExplosion, std::string_view anAreaDamage) {
    if (finished) return;
    // The blast comes before Destroy, while position and sender can still be read from the
    // projectile. Destroy is the kind's own, so each kind cleans up in its own way.
    Blast(anExplosion, anAreaDamage, transform()->position(), projectileData.sender.get());
    Destroy();
}

// ---- missile ----

bool Missile::Homable(const GameObject* aTarget) {
    if (!aTarget) return false;
    const int layer = aTarget->layer();
    return layer == GameLayers::Korvex || layer == GameLayers::Destructibles || layer == GameLayers::Vehicles;
}

void Missile::InitializeSpecific() {
    // A missile without a homable target is not kicked either: it keeps its launch direction and
    // only rolls.
    if (!Homable(projectileData.target.get()))
        homeTo = false;
    else
        Kick();
    MakeTrail("Effects/MissileTrail_Prefab");
}

void Missile::Update() {
    if (finished || Paused()) return;
    ProjectileData& d = projectileData;
    const float dt = Time::deltaTime();
    // The missile's blast is fixed here, whereas the rocket takes both names from its data.
    if (HitAhead(dt, "DefaultSmall", "Small")) return;
    Transform* t = transform();
    if (homeTo) {
        // When the target is gone or has left the homable layers, the last endPosition stays, and
        // the missile flies on to where the target was last seen.
        if (GameObject* target = d.target.get(); target && Homable(target))
            d.endPosition = target->transform()->position();
        // Turns by a share of the remaining angle, not at a fixed rate: a frame of 0.02 s closes a
        // tenth of it. The flight direction is then taken from the nose, so the path curves along
        // with the turn.
        t->SetRotation(
            Math::Slerp(t->rotation(), UpTowards(t->position(), d.endPosition, t->rotation()), 5.0f * dt));
        d.direction = t->up();
    } else {
        // Rolling about the flight direction itself changes the look but not the path.
        t->Rotate(d.direction, 45.0f * dt, Space::World);
    }
    t->SetPosition(t->position() + d.direction * d.speed * dt);
    // A missile that outlives its time goes without a blast, unlike the rockets, which explode.
    if (LifeBookkeeping()) Destroy();
}

void Missile::Destroy() {
    if (finished) return;
    // Missiles are deleted rather than given up through Release, so the flag is set here by hand.
    finished = true;
    DropTrail(2.0f, true);
    StopSound(projectileData);
    kx::Destroy(gameObject());
}

// ---- rocket ----

void Rocket::InitializeSpecific() {
    // Any target will do here, whatever its layer, because the rocket steers for the fixed
    // endPosition and does not follow the target.
    if (!projectileData.target)
        homeTo = false;
    else
        Kick();
    MakeTrail("Effects/RocketTrail_Prefab");
}

void Rocket::Update() {
    if (finished || Paused()) return;
    ProjectileData& d = projectileData;
    const float dt = Time::deltaTime();
    if (HitAhead(dt, d.explosion, d.areaDamage)) return;
    Transform* t = transform();
    if (homeTo) {
        t->SetRotation(
            Math::Slerp(t->rotation(), UpTowards(t->position(), d.endPosition, t->rotation()), 5.0f * dt));
        d.direction = t->up();
        // Without an aimed point (nothing was hit) there is nothing to pass.
        const float now = Math::Distance(t->position(), d.endPosition);
        // The distance may only shrink. It starts at infinity, so the first measurement passes;
        // after 9 m and 8.5 m, a reading of 8.7 m means the point has been passed and the rocket
        // explodes.
        if (now <= distance) {
            distance = now;
        } else {
            Explode(d.explosion, d.areaDamage);
            return;
        }
    } else {
        t->Rotate(d.direction, 45.0f * dt, Space::World);
    }
    t->SetPosition(t->position() + d.direction * d.speed * dt);
    if (LifeBookkeeping()) Explode(d.explosion, d.areaDamage);
}

void Rocket::Destroy() {
    if (finished) return;
    // The trail leaves before Release, so it no longer hangs on the object being given up.
    DropTrail(3.0f, false);
    Release();
}

// ---- helicopter pod rocket ----

void ApacheRocket::InitializeSpecific() {
    // The random roll decides which way the constant pitch in Update will bend the path, so
    // rockets fired along one line fan out.
    transform()->Rotate(projectileData.direction, float(Random::Range(0, 360)), Space::World);
    MakeTrail("Effects/MissileTrail_Prefab");
}

void ApacheRocket::Update() {
    if (finished || Paused()) return;
    ProjectileData& d = projectileData;
    const float dt = Time::deltaTime();
    Transform* t = transform();
    // The ray follows the rocket's actual flight, which curves away from the launch line.
    d.direction = t->up();
    if (HitAhead(dt, d.explosion, "Small")) return;
    t->SetPosition(t->position() + t->up() * d.speed * dt);
    // Pitches the nose by 0.15 degrees a frame, which adds up to 9 degrees over 60 frames.
    t->Rotate(Math::Right, 0.15f, Space::Self);
    if (LifeBookkeeping()) Explode(d.explosion, "Small");
}

void ApacheRocket::Destroy() {
    if (finished) return;
    DropTrail(2.0f, true);
    Release();
}

// ---- bomb and shell ----

void Bomb::Launch() {
    Transform* t = transform();
    t->SetPosition(t->position() + projectileData.direction * 1.0f);
    // The body first: a collider that joins the world without one is static for a moment, and
    // taking it back out of the static set rebuilds the city's whole ray tree.
    Rigidbody* body = gameObject()->GetComponent<Rigidbody>();
    if (!body) body = gameObject()->AddComponent<Rigidbody>();
    if (!gameObject()->GetComponent<Collider>())
        gameObject()->AddComponent<BoxCollider>()->SetSize(Vec3(0.3f, 0.6f, 0.3f));
    // Physics may move the body but not turn it; FixedUpdate points the nose along the fall.
    body->SetConstraints(kFreezeRotation);
    if (GameObject* made = Loader::Instantiate("Effects/MammothTankGrenadeTrail_Prefab", t)) {
        made->transform()->SetLocalPosition(Vec3(0.0f));
        combat::SetEmission(made, false);
        trail = made;
    }
    // Needs the body added above: both versions of Push do nothing without one.
    Push();
    // Taken after the bomb has been placed, so the first FixedUpdate measures real movement and
    // not the way from the world's origin.
    previousPosition = t->position();
}

void Bomb::Push() {
    if (Rigidbody* body = gameObject()->GetComponent<Rigidbody>()) body->AddForce(transform()->up() * 450.0f);
}

void Bomb::InitializeSpecific() {
    Launch();
}

void Bomb::FixedUpdate() {
    if (finished) return;
    const Vec3 now = transform()->position();
    const Vec3 moved = now - previousPosition;
    // A bomb that has not moved keeps its last direction and rotation.
    if (Math::Length(moved) > Math::Epsilon) {
        projectileData.direction = Math::SafeNormalize(moved);
        transform()->SetRotation(UpTowards(now, now + projectileData.direction, transform()->rotation()));
    }
    previousPosition = now;
}

void Bomb::Update() {
    if (finished || Paused()) return;
    ProjectileData& d = projectileData;
    const float dt = Time::deltaTime();
    d.position = transform()->position();
    // For bombs speed holds metres per frame, not per second, so the ray below adds it without
    // another dt. At 50 m/s and 0.02 s that is 1 m, and the ray reaches 2 m.
    if (Rigidbody* body = gameObject()->GetComponent<Rigidbody>())
        d.speed = Math::Length(body->velocity()) * dt;
    // The flag starts false, so the trail is first lit on the second Update.
    if (trailActive) combat::SetEmission(trail.get(), true);
    trailActive = !trailActive;
    if (CastRay(d.direction, d.speed + 1.0f)) {
        hitData = ProjectileManager::RayCastHitToHitData(rayCastHit);
        Blast(ExplosionName(), AreaDamageName(), d.position, d.sender.get());
        Destroy();
        return;
    }
    d.lifetime -= dt;
    // Running out of time removes the bomb without a blast.
    if (d.lifetime <= 0.0f) Destroy();
}

void Bomb::Destroy() {
    if (finished) return;
    finished = true;
    // The same hand-over as DropTrail, which bombs do not inherit; this trail lingers for one
    // second.
    if (GameObject* t = trail.get()) {
        t->transform()->SetParent(nullptr, true);
        combat::SetEmission(t, false);
        kx::Destroy(t, 1.0f);
        trail = nullptr;
    }
    StopSound(projectileData);
    kx::Destroy(gameObject());
}

// Lobs the shell at 45 degrees by giving the launch as much rise as level distance. On flat ground
// the range is then speed squared over gravity, so 100 m at 9.81 needs about 31.3 m/s. The scatter
// shifts only the origin used for the sum, not the shell, so the shot lands off its aim by that
// shift. Without a target it aims 100 m straight below itself.
void Shell::Push() {
    const ProjectileData& d = projectileData;
    const Vec3 own = transform()->position();
    const Vec3 aim = d.target ? d.target->transform()->position() : own - Vec3(0.0f, 100.0f, 0.0f);
    const Vec3 origin = own + Random::InsideUnitSphere() * 12.0f;
    const Vec3 v = aim - origin;
    const float level = Math::Length(Vec3(v.x, 0.0f, v.z));
    const Vec3 launch = combat::Normalized(Vec3(v.x, level, v.z), Math::Up);
    const float speed = std::sqrt(std::abs(v.y + level) * Math::Length(Physics::gravity()));
    if (Rigidbody* body = gameObject()->GetComponent<Rigidbody>()) body->SetVelocity(launch * speed);
}

// ---- grenade ----

void Grenade::Initialize(const ProjectileData& aData, const HitData& anAim) {
    projectileData = aData;
    hitData = anAim;
    const ProjectileManager* manager = Scripts::projectiles();
    layerMask = manager ? manager->projectileLayerMask : GameLayers::kAimMask;
    transform()->SetPosition(aData.startPosition);
    gameObject()->SetLayer(manager ? manager->projectileLayer : GameLayers::Projectiles);
    // The body first, as for bombs: no passing stay in the static set.
    Rigidbody* body = gameObject()->GetComponent<Rigidbody>();
    if (!body) body = gameObject()->AddComponent<Rigidbody>();
    if (!gameObject()->GetComponent<Collider>())
        gameObject()->AddComponent<SphereCollider>()->SetRadius(0.08f);
    body->SetAngularDrag(1.0f);
    Vec3 aim;
    // An aimed hit beyond maxRange is dropped in favour of a point at maxRange ahead of the
    // camera, or along the fire direction when no camera is active.
    if (anAim.result && anAim.distance <= maxRange) {
        aim = anAim.position;
    } else if (GameObject* cam = combat::ActiveCamera()) {
        aim = cam->transform()->position() + cam->transform()->forward() * maxRange;
    } else {
        aim = aData.startPosition + aData.direction * maxRange;
    }
    const Vec3 d = aim - transform()->position();
    const float length = Math::Length(d);
    const Vec3 launch = combat::Normalized(Vec3(d.x, length, d.z), Math::Up);
    const float speed = std::sqrt(std::abs(d.y + length) * Math::Length(Physics::gravity()));
    Vec3 momentum(0.0f);
    if (GameObject* hero = GameObject::Find("Korvex_Prefab"))
        if (const CharacterController* controller = hero->GetComponent<CharacterController>())
            momentum = controller->velocity();
    // The hero's own velocity is added, so a throw on the run carries further forward.
    body->SetVelocity(launch * speed + momentum);
    const Vec2 spin = Random::InsideUnitCircle();
    body->AddRelativeTorque(Vec3(spin.x, spin.y, 0.0f) * 100.0f);
}

void Grenade::Update() {
    if (finished) return;
    if (const Data* data = Scripts::data(); data && data->pause) return;
    deltaTime = Time::deltaTime();
    lifeTime -= deltaTime;
    const Rigidbody* body = gameObject()->GetComponent<Rigidbody>();
    const Vec3 velocity = body ? body->velocity() : Vec3(0.0f);
    rayOrigin = transform()->position();
    // At rest there is no flight direction, so the ray looks down at the ground.
    rayDirection = combat::Normalized(velocity, Math::Down);
    RaycastHit hit;
    // Looks one physics step ahead plus 0.3 m: 0.6 m at 15 m/s with a step of 0.02 s.
    const bool touched = Physics::Raycast(rayOrigin, rayDirection, &hit,
                                          Math::Length(velocity) * Time::fixedDeltaTime() + 0.3f, layerMask);
    if (touched || lifeTime <= 0.0f) Explode();
}

void Grenade::Explode() {
    if (finished) return;
    // No sender is named, so the area damage gets nobody to spare.
    Blast("Default", "Small", transform()->position(), nullptr);
    Destroy();
}

void Grenade::Destroy() {
    if (finished) return;
    finished = true;
    // The prefab name doubles as the pool's name, so it must stay as AddProjectile read it.
    if (PoolManager* pools = Scripts::pools())
        pools->ReturnObjectToPool(projectileData.prefab, gameObject());
    else
        kx::Destroy(gameObject());
}

// AddProjectile adds a behaviour by its name as a string, so these names must match the ones
// BehaviourOf returns.
KX_REGISTER_CLASS(Missile);
KX_REGISTER_CLASS(F22Missile);
KX_REGISTER_CLASS(Rocket);
KX_REGISTER_CLASS(ApacheRocket);
KX_REGISTER_CLASS(Bomb);
KX_REGISTER_CLASS(Shell);
KX_REGISTER_CLASS(Grenade);

}  // namespace kx
