/*
 * Finds related scene objects by climbing the parent chain or casting a ray downwards.
 */
#include "core/GenericFunctionsScript.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"

namespace kx {

GameObject* GenericFunctionsScript::FindTopParentInCurrentLayer(GameObject* object, int layer) {
    constexpr int kMaxSteps = 15;
    GameObject* top = object;
    for (int i = 0; top && i < kMaxSteps; ++i) {
        Transform* parent = top->transform()->parent();
        // Only the parent's layer is tested, so the starting object may itself be on another
        // layer.
        if (!parent || parent->gameObject()->layer() != layer) break;
        top = parent->gameObject();
    }
    return top;
}

GameObject* GenericFunctionsScript::GetParentBelow(const glm::vec3& position) {
    RaycastHit hit;
    // The raised start keeps a point lying exactly on a surface above it.
    if (!Physics::Raycast(position + glm::vec3(0.0f, 0.025f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), &hit,
                          100.0f))
        return nullptr;
    return hit.gameObject();
}

}  // namespace kx
