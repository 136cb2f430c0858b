/*
 * Puts transforms back to a neutral local pose, applies one setting or action to the particle
 * systems or audio sources under an object, breaks a hierarchy into loose roots and tests whether
 * an object projects onto the screen. The particle and audio helpers share one template that does
 * the lookup and the null check. Nothing is kept between calls, and the GameObjectHelper methods
 * accept a null object.
 */
#include "core/SceneHelpers.h"

#include "platform/GameObject.h"
#include "platform/MeshShape.h"
#include "platform/Transform.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/Lines.h"
#include "platform/render/ParticleSystem.h"

namespace kx {

void TransformHelper::ResetToParent(Transform* placement, Transform* parent) {
    // The world pose need not survive the move, since Reset overwrites the local one.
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

namespace {

template <class T, class F>
void ForEachInChildren(GameObject* object, F&& f) {
    if (!object) return;
    for (T* c : object->GetComponentsInChildren<T>()) f(*c);
}

}  // namespace

void GameObjectHelper::SetEmissionInChildren(GameObject* object, bool on) {
    ForEachInChildren<ParticleSystem>(object, [on](ParticleSystem& p) { p.emissionEnabled = on; });
}

void GameObjectHelper::EmitInChildren(GameObject* object, int n) {
    ForEachInChildren<ParticleSystem>(object, [n](ParticleSystem& p) { p.Emit(n); });
}

void GameObjectHelper::PlayInChildren(GameObject* object) {
    ForEachInChildren<ParticleSystem>(object, [](ParticleSystem& p) { p.Play(); });
}

void GameObjectHelper::StopInChildren(GameObject* object) {
    ForEachInChildren<ParticleSystem>(object, [](ParticleSystem& p) { p.Stop(); });
}

void GameObjectHelper::SetAudioSourcesInChildren(GameObject* object, bool on) {
    ForEachInChildren<AudioSource>(object, [on](AudioSource& a) { a.SetEnabled(on); });
}

std::vector<GameObject*> GameObjectHelper::UnparentChildren(GameObject* object, bool onlyMeshes) {
    std::vector<GameObject*> detached;
    if (!object || !object->activeInHierarchy()) return detached;
    auto collect = [&](auto& self, GameObject& g) -> void {
        // An inactive object ends its branch here, its descendants being inactive in the hierarchy
        // too.
        if (!g.activeInHierarchy()) return;
        if (!onlyMeshes || g.GetComponent<MeshShape>() || g.GetComponent<DynamicMesh>())
            detached.push_back(&g);
        for (Transform* child : g.transform()->children()) self(self, *child->gameObject());
    };
    collect(collect, *object);
    // Detaching waits until the walk is over, because SetParent changes the child lists the
    // recursion iterates.
    for (GameObject* g : detached) g->transform()->SetParent(nullptr, true);
    return detached;
}

bool GameObjectHelper::IsInView(GameObject* object, const Camera* camera, float aspect) {
    if (!object) return false;
    // The camera manager's active camera is the one enabled "MainCamera".
    if (!camera) camera = Camera::main();
    if (!camera) return false;
    const Vec4& rect = camera->rect;
    // A viewport 0.5 wide and 1 high on a 16:9 screen gives 1.78 * 0.5 = 0.89.
    const float viewAspect = aspect * (rect.w > 0 ? rect.z / rect.w : 1.0f);
    const Vec4 clip = camera->ProjectionMatrix(viewAspect) * camera->ViewMatrix() *
                      Vec4(object->transform()->position(), 1.0f);
    // Must precede the divisions by w: a negative w would mirror a point behind the camera back
    // into range.
    if (clip.w <= 0.0f) return false;  // behind the camera
    // Normalised device coordinates to the share of the screen, through the camera's viewport.
    const float x = rect.x + (clip.x / clip.w * 0.5f + 0.5f) * rect.z;
    // With rect.y and rect.w both 0.5, the view's centre (0) becomes 0.5 + 0.5 * 0.5 = 0.75.
    const float y = rect.y + (clip.y / clip.w * 0.5f + 0.5f) * rect.w;
    return x >= 0.0f && x <= 1.0f && y >= 0.0f && y <= 1.0f;
}

}  // namespace kx
