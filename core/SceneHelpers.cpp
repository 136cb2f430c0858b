#include "core/SceneHelpers.h"

#include "platform/GameObject.h"
#include "platform/MeshShape.h"
#include "platform/Transform.h"

namespace kx {

void TransformHelper::ResetToParent(Transform* placement, Transform* parent) {
    placement->SetParent(parent, false);
    Reset(placement);
}

void TransformHelper::Reset(Transform* placement) {
    placement->SetLocalPositionAndRotation(Vec3(0.0f), Quat(1, 0, 0, 0));
    placement->SetLocalScale(Vec3(1.0f));
}

void GameObjectHelper::SetLayerRecursively(GameObject* object, int layer) {
    if (object) object->SetLayerRecursively(layer);
}

std::vector<GameObject*> GameObjectHelper::UnparentChildren(GameObject* object, bool onlyMeshes) {
    std::vector<GameObject*> detached;
    if (!object || !object->activeInHierarchy()) return detached;
    auto collect = [&](auto& self, GameObject& g) -> void {
        if (!g.activeInHierarchy()) return;
        if (!onlyMeshes || g.GetComponent<MeshShape>()) detached.push_back(&g);
        for (Transform* child : g.transform()->children()) self(self, *child->gameObject());
    };
    collect(collect, *object);
    for (GameObject* g : detached) g->transform()->SetParent(nullptr, true);
    return detached;
}

}  // namespace kx
