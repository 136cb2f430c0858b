#pragma once
// A thing of the city that can be shot to pieces. Its numbers come from the "Destructibles" entry
// its name picks; when its health is gone it becomes flying debris with an explosion and a blast,
// and reports itself to the mission as a target of its kind.
#include <cstdint>
#include <string>
#include <vector>

#include "combat/HitData.h"
#include "combat/ProjectileData.h"
#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

struct DestructibleData {
    std::string type = "Default";  // the entry name; reported to the mission
    bool destroyed = false;
    float health = 100.0f;
    int32_t score = 10;
    bool dynamic = false;
    int32_t mass = 0;
    std::string impact = "Default";
    std::string explosion = "Default";
    float lifetime = 3.0f;  // seconds the debris stays; negative keeps it
    std::vector<std::string> spawners;
    std::vector<std::string> pickUps;
    bool reParent = false;
};
KX_FIELDS(DestructibleData, health, score, dynamic, mass, impact, explosion, lifetime, spawners, pickUps);

class Destructible : public Behaviour {
public:
    std::string destructible;  // the entry name
    DestructibleData destructibleData;

    void Initialize(const DestructibleData& aData);
    virtual void InitializeSpecific() {}
    virtual void Damage(ProjectileData& aProjectileData, const HitData& aHitData);
    virtual void Kill();
    virtual void Kill(ProjectileData& aProjectileData, const HitData& aHitData);

    // What stands below the object, never the object itself or its own children: a ray down from
    // just below its lowest point.
    static GameObject* ParentBelow(GameObject* anObject);
};

}  // namespace kx
