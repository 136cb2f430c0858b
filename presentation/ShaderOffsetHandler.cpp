/*
 * Moves a mesh's texture by game time on a material of its own, and holds a one-shot component
 * that nudges its object upwards. Start must make the material copy before Update has something to
 * move.
 */
#include "presentation/ShaderOffsetHandler.h"

#include "platform/ClassRegistry.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace kx {

void ShaderOffsetHandler::Start() {
    rend = GetComponent<MeshShape>();
    MeshShape* mesh = rend.get();
    // Its own copy of the look, so the other users of the material stay still.
    if (mesh && !mesh->materialOverride) {
        const MaterialRef shared = mesh->material.empty() ? nullptr : Materials::Find(mesh->material);
        mesh->materialOverride = Materials::Instance(shared ? *shared : Material{});
    }
}

void ShaderOffsetHandler::Update() {
    MeshShape* mesh = rend.get();
    if (!mesh || !mesh->materialOverride) return;
    // Set from total time, not added up: speed -1 at 2.5 seconds gives -2.5.
    mesh->materialOverride->uvOffset = Vec2(Time::time() * scrollSpeed, mesh->materialOverride->uvOffset.y);
}

void ParticleOffset::Update() {
    transform()->SetLocalPosition(transform()->localPosition() + Vec3(0, kLift, 0));
    // Removes this component, not its object, so the lift happens once.
    Destroy(this);
}

KX_REGISTER_CLASS(ShaderOffsetHandler);
KX_REGISTER_CLASS(ParticleOffset);

}  // namespace kx
