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
    // Copies: a system may be disabled by what it drives.
    for (ParticleSystem* p : std::vector<ParticleSystem*>(ParticleSystem::All())) p->Simulate(dt);
    for (TrailRenderer* t : std::vector<TrailRenderer*>(TrailRenderer::All())) t->Sample(now);
}

}  // namespace kx
