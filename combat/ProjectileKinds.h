#pragma once
// The projectiles with their own flight: rockets that home on the aimed point, missiles that chase
// a moving target, pod rockets that drift off their line, shells and bombs that fall, and the hand
// grenade's arc. The exploding kinds end in an explosion and an area damage.
#include <limits>
#include <string>

#include "combat/Projectile.h"
#include "platform/GameObject.h"

namespace kx {

// Trail handling shared by the rockets and missiles.
class TrailedProjectile : public Projectile {
public:
    Ref<GameObject> trail;
    bool trailEnabled = false;

protected:
    void MakeTrail(const std::string& aPath);
    // Detached, emission off, deleted after aDelay; under the effects holder when anUnderEffects.
    void DropTrail(float aDelay, bool anUnderEffects);
    void Explode(std::string_view anExplosion, std::string_view anAreaDamage);
    void Kick();
    // The frame's start for every trailed kind: the trail lights on the first frame; a hit along
    // the frame's flight explodes (true: the projectile is done for this frame).
    bool HitAhead(float aDeltaTime, std::string_view anExplosion, std::string_view anAreaDamage);
};

// The homing missile: chases a target on the hero's, destructibles' or vehicles' layer.
class Missile : public TrailedProjectile {
public:
    bool homeTo = true;
    void InitializeSpecific() override;
    void Update() override;
    void Destroy() override;
    static bool Homable(const GameObject* aTarget);
};

class F22Missile : public Missile {};

// Homes on the fixed aimed point when a target was given; explodes once it moves away from it.
class Rocket : public TrailedProjectile {
public:
    bool homeTo = true;
    // Distance to the aimed point, unbounded until first measured.
    float distance = std::numeric_limits<float>::infinity();
    void InitializeSpecific() override;
    void Update() override;
    void Destroy() override;
};

// Never homes: rolls a random way at launch and curves slowly that way.
class ApacheRocket : public TrailedProjectile {
public:
    void InitializeSpecific() override;
    void Update() override;
    void Destroy() override;
};

// Falls under gravity after one push along the fire direction.
class Bomb : public Projectile {
public:
    Vec3 previousPosition{0.0f};
    Ref<GameObject> trail;
    bool trailActive = false;
    void InitializeSpecific() override;
    void FixedUpdate() override;
    void Update() override;
    void Destroy() override;

protected:
    void Launch();  // collider, body, trail; the push or the lob is the kind's
    virtual void Push();
    virtual std::string_view ExplosionName() const { return "DefaultMedium"; }
    virtual std::string_view AreaDamageName() const { return "Large"; }
};

// Lobbed at 45 degrees onto its target, scattered by up to 12 m.
class Shell : public Bomb {
protected:
    void Push() override;
    std::string_view ExplosionName() const override { return "Default"; }
    std::string_view AreaDamageName() const override { return "Small"; }
};

// The hand grenade: thrown in an arc onto the aim point within 35 m, explodes on touching
// something or after its fuse; only its blast hurts.
class Grenade : public Behaviour {
public:
    ProjectileData projectileData;
    HitData hitData;
    uint32_t layerMask = 0;
    Vec3 rayOrigin{0.0f}, rayDirection{0.0f, 0.0f, 1.0f};
    float deltaTime = 0.0f;
    float lifeTime = 5.0f;
    float maxRange = 35.0f;
    bool finished = false;

    void Initialize(const ProjectileData& aData, const HitData& anAim);
    void Update() override;
    void Explode();
    void Destroy();
};

}  // namespace kx
