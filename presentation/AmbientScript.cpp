/*
 * Makes the rain and keeps it over the camera. Awake builds a disabled particle system, hands it
 * to the level's AmbientManager and only then sets the start style, because that style decides
 * whether the rain runs. LateUpdate moves it while it is active.
 */
#include "presentation/AmbientScript.h"

#include "core/Scripts.h"
#include "platform/ClassRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "presentation/AmbientManager.h"

namespace kx {

void AmbientScript::Awake() {
    GameObject* holder = GameObject::Create("Rain");
    holder->transform()->SetParent(transform());
    holder->transform()->SetEulerAngles({90, 0, 0});  // falling: forward is down
    ParticleSystem* drops = holder->AddComponent<ParticleSystem>();
    drops->playOnAwake = false;
    drops->emissionRate = 2400;
    // One second at speed 20 is a 20 metre fall: from 14 metres above the camera to about 6 below
    // it.
    drops->startLifetime = 1.0f;
    drops->startSpeed = 20;
    drops->coneAngle = 4;
    drops->startSize = 0.035f;
    drops->velocityStretch = 0.025f;  // 20 m/s: half-metre streaks
    drops->endSize = 1;
    drops->startColor = {0.75f, 0.78f, 0.85f, 0.55f};
    drops->endColor = {0.75f, 0.78f, 0.85f, 0.45f};
    // 2400 drops a second living one second make about 2400 at once, under this cap.
    drops->maxParticles = 3000;
    drops->shapeBox = {44, 44, 1};
    drops->SetEnabled(false);
    rain = drops;
    AmbientManager* ambient = Scripts::ambient();
    if (!ambient) {
        Log::Warning("[AmbientScript] No level to set the ambience of; the scene keeps its light");
        return;
    }
    ambient->rain = drops;
    ambient->SetAmbientStyle(startStyle);
}

void AmbientScript::LateUpdate() {
    ParticleSystem* drops = rain.get();
    const Camera* cam = Camera::main();
    if (!drops || !drops->isActiveAndEnabled() || !cam) return;
    const Transform* view = cam->transform();
    Vec3 ahead = view->forward();
    // Flattened so that looking up or down doesn't change the rain's height. Looking straight down
    // leaves almost no length to normalize, and the rain then sits directly above the camera.
    ahead.y = 0;
    const Vec3 at = view->position() + Vec3(0, rainHeight, 0) +
                    (glm::length(ahead) > 1e-3f ? glm::normalize(ahead) * rainAhead : Vec3(0.0f));
    drops->transform()->SetPosition(at);
}

KX_REGISTER_CLASS(AmbientScript);

}  // namespace kx
