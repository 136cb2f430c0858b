#pragma once
// A point of the world that makes soldiers, vehicles or pick-ups every few seconds while it is
// active and the hero is within its range, until its stock runs out. Placed in the scene (naming a
// "Spawners" entry) or made at run time by the registry where something died.
#include <string>

#include "combat/TargetManager.h"
#include "missions/SpawnerData.h"
#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class Spawner : public Behaviour {
public:
    bool spawnerActive = false;
    std::string spawner = "None";  // the "Spawners" entry
    SpawnerData spawnerData;
    TargetData targetData;  // where the hero was at the last check
    bool dynamic = false;   // made at run time by the registry, which set it up

    void Start() override;
    void Update() override;
};
KX_FIELDS(Spawner, spawnerActive, spawner, dynamic);

}  // namespace kx
