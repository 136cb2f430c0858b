#include "presentation/AmbientScript.h"

#include "platform/ClassRegistry.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"

namespace kx {

void AmbientScript::Awake() {
    GameObject* rain = GameObject::Create("Rain");
    rain->transform()->SetParent(transform());
    rain->transform()->SetEulerAngles({90, 0, 0});  // falling: forward is down
    ParticleSystem* drops = rain->AddComponent<ParticleSystem>();
    drops->playOnAwake = false;
    drops->emissionRate = 2400;
    drops->startLifetime = 1.0f;
    drops->startSpeed = 20;
    drops->coneAngle = 4;
    drops->startSize = 0.035f;
    drops->velocityStretch = 0.025f;  // 20 m/s: half-metre streaks
    drops->endSize = 1;
    drops->startColor = {0.75f, 0.78f, 0.85f, 0.55f};
    drops->endColor = {0.75f, 0.78f, 0.85f, 0.45f};
    drops->maxParticles = 3000;
    drops->shapeBox = {44, 44, 1};
    drops->SetEnabled(false);
    ambient.rain = drops;
    ambient.SetAmbientStyle(startStyle);
}

void AmbientScript::LateUpdate() {
    ParticleSystem* drops = ambient.rain.get();
    const Camera* cam = Camera::main();
    if (!drops || !drops->isActiveAndEnabled() || !cam) return;
    const Transform* view = cam->transform();
    Vec3 ahead = view->forward();
    ahead.y = 0;
    const Vec3 at = view->position() + Vec3(0, rainHeight, 0) +
                    (glm::length(ahead) > 1e-3f ? glm::normalize(ahead) * rainAhead : Vec3(0.0f));
    drops->transform()->SetPosition(at);
}

AmbientManager* AmbientScript::Find() {
    GameObject* owner = GameObject::Find(kObjectName);
    AmbientScript* script = owner ? owner->GetComponent<AmbientScript>() : nullptr;
    return script ? &script->ambient : nullptr;
}

KX_REGISTER_CLASS(AmbientScript);

}  // namespace kx
