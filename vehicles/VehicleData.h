#pragma once
// The records every vehicle kind shares: its kind and seat enumerations, the "Vehicles" entry it is
// made from, and who sits in it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Fields.h"
#include "platform/GameObject.h"

namespace kx {

class VehicleDamageEffect;

// The kinds; "Unkown" is the data's spelling and binds by that name.
enum class VEHICLE_TYPES : int32_t { Unkown = 0, Helicopter = 1, Plane = 2, Turret = 3, Tank = 4, Car = 5 };
KX_ENUM_NAMES(VEHICLE_TYPES, Unkown, Helicopter, Plane, Turret, Tank, Car);

// Who holds the seat.
enum class VEHICLE_CONTROLLER : int32_t { Empty = 0, User = 1, AI = 2 };
KX_ENUM_NAMES(VEHICLE_CONTROLLER, Empty, User, AI);

// One entry of "Vehicles" in SharedData.txt.
struct VehicleData {
    VEHICLE_TYPES type = VEHICLE_TYPES::Unkown;
    // The template "Vehicles/" + prefab + "_Prefab", its model child, and the prefix of its
    // controller classes ("Tank" + "AI" + "Controller").
    std::string prefab = "None";
    std::string typeSetting = "None";       // the entry of the kind's own settings section
    std::string cameraSetting = "Default";  // camera set while driven
    int32_t score = 0;                      // reported when destroyed
    float health = 0.0f;
    bool destroyed = false;
    bool dynamic = false;   // false: rides on whatever is below it at creation (a turret on a roof)
    int32_t mass = 0;       // kilograms of the rigid body; cars scale their forces by it
    std::string impact;     // impact effect when hit
    std::string explosion;  // explosion when destroyed
    float lifeTime = 0.0f;  // seconds the wreck stays; 0 or less keeps it
    bool damageEffect = false;
    Ref<VehicleDamageEffect> vehicleDamageEffect;
    std::vector<std::string> spawners;  // spawner sets released at the wreck
    std::vector<std::string> pickUps;   // pick-ups released at the wreck
};
KX_FIELDS(VehicleData, type, prefab, typeSetting, cameraSetting, score, health, destroyed, dynamic, mass,
          impact, explosion, lifeTime, damageEffect, spawners, pickUps);

struct VehicleInUseData {
    bool inUse = false;
    bool AI = false;
    Ref<GameObject> driver;  // the hero while he drives
    std::string previousCameraSetting;
};

}  // namespace kx
