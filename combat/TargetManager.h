#pragma once
// Where the player is, seen from an object: every AI and spawner asks. One per level
// (Scripts::targets()).
#include <limits>

#include "platform/GameObject.h"

namespace kx {

struct TargetData {
    bool target = false;         // a player exists
    Ref<GameObject> gameObject;  // the hero, or his vehicle while he drives
    Vec3 position{0.0f};
    float distance = std::numeric_limits<float>::infinity();
    float distanceLeveled = std::numeric_limits<float>::infinity();
    float verticalOffset = std::numeric_limits<float>::infinity();
};

class TargetManager {
public:
    void Initialize() {}
    static TargetData GetTargetData(const GameObject* anObject);
};

}  // namespace kx
