#pragma once
// Where a registry places a new character or vehicle: the spawner (or the group of a scene-placed
// thing), the place, an offset from the spawner and the rotation.
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace kx {

struct SpawnData {
    Ref<GameObject> gameObject;  // the spawner, or the parent group of a thing already placed
    Vec3 position{0.0f};
    Vec3 offset{0.0f};
    Quat rotation = Math::Identity;
};
KX_FIELDS(SpawnData, position, offset);

}  // namespace kx
