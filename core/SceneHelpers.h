#pragma once
#include <vector>

namespace kx {

class Camera;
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

// Operations on an object and its children. The particle and audio ones reach the object and its
// active descendants.
class GameObjectHelper {
public:
    static constexpr float kDefaultAspect = 16.0f / 9.0f;

    // The object and all its descendants, inactive ones included.
    static void SetLayerRecursively(GameObject* object, int layer);
    // Every particle system: emission by rate on or off; emit n particles; play; stop.
    static void SetEmissionInChildren(GameObject* object, bool on);
    static void EmitInChildren(GameObject* object, int n);
    static void PlayInChildren(GameObject* object);
    static void StopInChildren(GameObject* object);
    // Every audio source enabled or disabled.
    static void SetAudioSourcesInChildren(GameObject* object, bool on);
    // Detaches the object and its active descendants (with onlyMeshes, only those that carry a
    // MeshShape or a DynamicMesh), each keeping its world pose and left without a parent; the
    // detached ones in hierarchy order.
    static std::vector<GameObject*> UnparentChildren(GameObject* object, bool onlyMeshes);
    // The object's position projects in front of the camera and inside its part of the screen.
    // The camera is the camera manager's active one (else the main camera); the screen's aspect is
    // the window's (headless: 16:9). False without a camera.
    static bool IsInView(GameObject* object, const Camera* camera = nullptr, float aspect = kDefaultAspect);
};

}  // namespace kx
