#pragma once
// Hit effects by name ("Impacts" of the shared data): ricochets, blood, crash sparks, with their
// sounds; and the violent push of a wreck. One per level (Scripts::impacts()).
#include <cstdint>
#include <string>
#include <string_view>

#include "combat/HitData.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"

namespace kx {

class Rigidbody;

struct ImpactData {
    std::string prefab = "None";
    std::string sound = "None";
};
KX_FIELDS(ImpactData, prefab, sound);

class ImpactManager {
public:
    static constexpr std::string_view kSection = "Impacts";
    int32_t impactCounter = 0;
    Ref<GameObject> impactHolder;

    void Initialize();
    GameObject* AddImpact(std::string_view aName, const HitData& aHitData, bool aDelete = true);
    // Once: a force up and along direction, and a torque about world up.
    static void ImpactForce(Rigidbody& aBody, const Vec3& aDirection, float aStrength);
    void Reset() { impactCounter = 0; }
};

}  // namespace kx
