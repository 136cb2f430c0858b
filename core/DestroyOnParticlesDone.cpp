/*
 * Initialize gathers the particle systems below the object, and Update hands the object back to
 * its pool on the first frame none is still running.
 */
#include "core/DestroyOnParticlesDone.h"

#include "core/PoolManager.h"
#include "core/Scripts.h"
#include "platform/GameObject.h"
#include "platform/render/ParticleSystem.h"

namespace kx {

void DestroyOnParticlesDone::Initialize(std::string_view pool) {
    prefab = std::string(pool);
    systems.clear();
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) {
        p->looping = false;
        systems.emplace_back(p);
    }
}

void DestroyOnParticlesDone::Update() {
    // An empty reference counts as finished, and so does an empty list.
    for (const Ref<ParticleSystem>& p : systems)
        if (p && (p->IsAlive() || p->particleCount() > 0)) return;
    Scripts::pools()->ReturnObjectToPool(prefab, gameObject());
}

KX_REGISTER_CLASS(DestroyOnParticlesDone);

}  // namespace kx
