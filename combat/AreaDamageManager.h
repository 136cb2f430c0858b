#pragma once
// Area damage: a sphere that grows from "start" to "end" over its life while its damage falls to 0,
// so what it hits takes damage falling with the distance from the centre; each thing is hit once.
// Routed by layer like a projectile hit, without impacts. One manager per level
// (Scripts::areaDamage()); the sets are "AreaDamage" of the shared data.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "combat/HitData.h"
#include "combat/ProjectileData.h"
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"

namespace kx {

struct AreaDamageData {
    Vec3 position{0.0f};
    float damage = 10.0f;
    float sourceDamage = 10.0f;
    float strength = 5.0f;
    float start = 3.0f;
    float end = 15.0f;
    float radius = 3.0f;
    float size = 12.0f;
    float lifeTime = 0.3f;
    float sourceLifeTime = 0.3f;
    float lifePercentage = 1.0f;
};
KX_FIELDS(AreaDamageData, damage, strength, start, end, lifeTime);

class AreaDamage : public Behaviour {
public:
    AreaDamageData areaDamageData;
    std::vector<Ref<GameObject>> damagedList;
    ProjectileData projectileData;
    HitData hitData;
    uint32_t layerMask = 0;
    Ref<GameObject> sphere;
    bool done = false;

    void Initialize(const AreaDamageData& aData, GameObject* aSender);
    void Update() override;
    // One frame of it: damage then bookkeeping (Update without the pause check).
    void Step(float aDeltaTime);

private:
    bool Damaged(const GameObject* anObject) const;
};

class AreaDamageManager {
public:
    static constexpr std::string_view kSection = "AreaDamage";
    int32_t areaDamageCounter = 0;
    Ref<GameObject> areaDamageHolder;
    bool areaDamageDebug = false;

    void Initialize();
    ::kx::AreaDamage* AddAreaDamage(std::string_view aSet, const Vec3& aPosition,
                                    GameObject* aSender = nullptr);
    // The area router.
    static void AreaDamage(ProjectileData& aData, const HitData& aHitData);
};

}  // namespace kx
