#include "platform/render/Effects.h"

#include <vector>

#include "platform/Time.h"
#include "platform/World.h"
#include "platform/render/Lines.h"
#include "platform/render/ParticleSystem.h"

namespace kx {

int Effects::InstallHook() {
    return World::AddHook(HookPhase::Animation, [] { Step(Time::deltaTime(), Time::time()); });
}

void Effects::Step(float dt, float now) {
    // Copies, as a system may be disabled by what it drives; the buffers stay for the next frame.
    static std::vector<ParticleSystem*> systems;
    static std::vector<TrailRenderer*> trails;
    systems.assign(ParticleSystem::All().begin(), ParticleSystem::All().end());
    trails.assign(TrailRenderer::All().begin(), TrailRenderer::All().end());
    for (ParticleSystem* p : systems) p->Simulate(dt);
    for (TrailRenderer* t : trails) t->Sample(now);
}

}  // namespace kx
