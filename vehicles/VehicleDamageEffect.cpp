/*
 * Shows a failing vehicle's smoke and then its fire, and burns its health away. Initialize links
 * effect and vehicle both ways and starts the smoke; Update adds the fire once health is down to
 * kFireHealth and from then on sends timed blows through Vehicle::Damage. Destroy detaches what is
 * left so that it can fade by itself.
 */
#include "vehicles/VehicleDamageEffect.h"

#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "core/SceneHelpers.h"
#include "core/Scripts.h"
#include "platform/Time.h"
#include "platform/audio/AudioClips.h"
#include "presentation/ShaderOffsetHandler.h"
#include "vehicles/Vehicle.h"

namespace kx {

void VehicleDamageEffect::Initialize(Vehicle* aVehicle) {
    vehicle = aVehicle;
    aVehicle->vehicleData.damageEffect = true;
    // Vehicle::Damage tests this reference before it adds an effect.
    aVehicle->vehicleData.vehicleDamageEffect = this;
    referenceObject =
        GenericFunctionsScript::FindChild(aVehicle->gameObject(), aVehicle->vehicleData.prefab + "Smoke");
    AddSmokeOrFire("Smoke");
}

void VehicleDamageEffect::AddSmokeOrFire(std::string_view aKind) {
    // Without its anchor child the effect sits on the vehicle's root.
    GameObject* anchor = referenceObject ? referenceObject.get() : gameObject();
    GameObject* effect =
        Loader::Instantiate("Effects/Vehicle" + std::string(aKind) + "_Prefab", anchor->transform());
    if (!effect) return;
    effect->transform()->SetLocalPositionAndRotation(Vec3(0.0f), Math::Identity);
    effect->AddComponent<ParticleOffset>();
    if (aKind == "Fire") {
        fire = effect;
        onFire = true;
        if (auto clip = AudioClips::Load("Audio/SFX/Effects/FireLoop_SFX")) {
            auto* source = effect->AddComponent<AudioSource>();
            source->clip = clip;
            source->loop = true;
            source->spatialBlend = 1.0f;
            source->minDistance = 5.0f;
            source->maxDistance = 60.0f;
            if (const Data* data = Scripts::data()) source->volume = data->sfxVolume;
            source->Play();
            fireAudio = source;
        }
    } else {
        smoke = effect;
    }
}

void VehicleDamageEffect::Destroy() {
    if (GameObject* s = smoke.get()) {
        GameObjectHelper::StopInChildren(s);
        // Detached so that the fading smoke doesn't go with the vehicle's object if that is
        // removed first.
        s->transform()->SetParent(nullptr, true);
        kx::Destroy(s, kSmokeLinger);
    }
    if (AudioSource* a = fireAudio.get()) a->Stop();
    if (GameObject* f = fire.get()) {
        GameObjectHelper::StopInChildren(f);
        f->transform()->SetParent(nullptr, true);
        kx::Destroy(f, kSmokeLinger);
    }
    // The qualifier is needed, as the member Destroy hides the free function here.
    kx::Destroy(this);
}

void VehicleDamageEffect::Update() {
    const Data* data = Scripts::data();
    Vehicle* v = vehicle.get();
    if ((data && data->pause) || !v || v->vehicleData.destroyed) return;
    if (v->vehicleData.health <= kFireHealth && !onFire) AddSmokeOrFire("Fire");
    if (!onFire) return;
    damageTimer -= Time::deltaTime();
    if (damageTimer <= 0.0f) {
        // Reset rather than added to, so a long frame still deals one blow. From 5 health an
        // undriven vehicle lasts about 5 s, a driven one, losing 0.1 a blow, about 50 s.
        damageTimer = 1.0f;
        ProjectileData burn;
        burn.damage = damagePerSecondWhenOnFire;
        HitData hit;
        v->Damage(burn, hit);
    }
}

KX_REGISTER_CLASS(VehicleDamageEffect);

}  // namespace kx
