#pragma once
#include <vector>

namespace kx {

class GameObject;
class Transform;

// Placement operations.
class TransformHelper {
public:
    // Under parent (none: a root) at local position 0, rotation identity and scale 1.
    static void ResetToParent(Transform* placement, Transform* parent);
    // The same local reset, keeping the parent.
    static void Reset(Transform* placement);
};

// Operations on an object and its children.
//
// The particle-system and audio-source operations (emission, emit, play, stop, enabling sources),
// IsInView (it needs the active camera) and DestroyOnParticlesDone come with the particle systems,
// the audio sources and the cameras.
class GameObjectHelper {
public:
    // The object and all its descendants, inactive ones included.
    static void SetLayerRecursively(GameObject* object, int layer);
    // Detaches the object and its active descendants (with onlyMeshes, only those that carry a
    // MeshShape), each keeping its world pose and left without a parent; the detached ones in
    // hierarchy order.
    static std::vector<GameObject*> UnparentChildren(GameObject* object, bool onlyMeshes);
};

}  // namespace kx
