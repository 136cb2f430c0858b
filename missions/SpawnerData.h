#pragma once
// What a spawner makes, how often, how many and where: bound from "Spawners" -> entry name.
#include <cstdint>
#include <string>

#include "platform/Fields.h"
#include "platform/Math.h"

namespace kx {

// What a spawner makes.
enum class SPAWNER_TYPES { Enemy = 0, Vehicle = 1, PickUp = 2 };
KX_ENUM_NAMES(SPAWNER_TYPES, Enemy, Vehicle, PickUp);

// How a spawned thing is placed and turned.
//   None: at the offset, unturned; Random: at the offset, any way up; GameObject: in front of the
//   spawner (minMaxOffset.x metres either side, 0 to minMaxOffset.y whole metres ahead), turned as
//   the spawner; Offset / InverseOffset: at the offset, looking away from / towards the spawner.
enum class SPAWNER_ROTATION { None = 0, Random = 1, GameObject = 2, Offset = 3, InverseOffset = 4 };
KX_ENUM_NAMES(SPAWNER_ROTATION, None, Random, GameObject, Offset, InverseOffset);

struct SpawnerData {
    std::string entry = "None";  // the entry name; set by the registry, not bound
    SPAWNER_TYPES type = SPAWNER_TYPES::Enemy;
    std::string subType = "EnemySuit";  // a "Characters" kind, a "Vehicles" kind or a pick-up name
    float interval = 1.0f;              // seconds between spawns
    float intervalTimer = 1.0f;         // seconds to the next spawn
    int32_t amount = 1;                 // spawns left
    bool unlimitedAmount = false;       // spawning never uses up amount
    bool inRange = false;               // the hero was within range at the last check
    float range = 30.0f;                // metres from the hero at which it works
    Vec2 minMaxOffset{0.0f};            // placement spread in metres (see SPAWNER_ROTATION)
    SPAWNER_ROTATION rotation = SPAWNER_ROTATION::GameObject;
};
KX_FIELDS(SpawnerData, type, subType, interval, intervalTimer, amount, unlimitedAmount, inRange, range,
          minMaxOffset, rotation);

}  // namespace kx
