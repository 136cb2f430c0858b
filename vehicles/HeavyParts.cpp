/*
 * Wraps the engine and the game's shared managers for the vehicle code. Managers are fetched on
 * each call, and a missing sound, effect, camera or manager makes a helper do nothing or return a
 * neutral default; LiftOntoGround, by contrast, needs a valid transform. AddLoop creates a silent
 * source that SetLoop later switches, and AimFromView turns the active camera into a ray and an
 * aim point. Nothing is stored here between calls.
 */
#include "vehicles/HeavyParts.h"

#include "combat/ProjectileManager.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/GameLayers.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Time.h"
#include "platform/audio/AudioClips.h"
#include "platform/render/ParticleSystem.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraData.h"
#include "presentation/CameraManager.h"

namespace kx::HeavyParts {

namespace {
constexpr float kAimLength = 1000.0f;
}

GameObject* Part(GameObject* root, std::string_view path) {
    if (!root) return nullptr;
    if (Transform* t = root->transform()->Find(path)) return t->gameObject();
    Log::Error("[Vehicle] " + root->name() + ": no part \"" + std::string(path) + "\"");
    return nullptr;
}

GameObject* AttachEffect(GameObject* anchor, const std::string& name) {
    // The text "None" counts as no effect, just like an empty name.
    if (!anchor || name.empty() || name == "None") return nullptr;
    GameObject* effect = Loader::Instantiate("Effects/" + name + "_Prefab", anchor->transform());
    if (!effect) return nullptr;
    // Clears whatever offset, turn or scale the prefab brings, so the effect sits exactly on its
    // anchor.
    effect->transform()->SetLocalPositionAndRotation(Vec3(0.0f), Math::Identity);
    effect->transform()->SetLocalScale(Vec3(1.0f));
    return effect;
}

void PlayEffect(GameObject* effect) {
    if (!effect) return;
    for (ParticleSystem* p : effect->GetComponentsInChildren<ParticleSystem>(true)) p->Play();
}

void EmitEffect(GameObject* effect, int count) {
    if (!effect) return;
    for (ParticleSystem* p : effect->GetComponentsInChildren<ParticleSystem>(true)) p->Emit(count);
}

AudioSource* AddLoop(GameObject* on, std::string_view sound) {
    if (!on) return nullptr;
    auto* source = on->AddComponent<AudioSource>();
    if (!source) return nullptr;
    source->clip = AudioClips::Load("Audio/SFX/" + std::string(sound) + "_SFX");
    source->playOnAwake = false;
    source->loop = true;
    source->spatialBlend = 1.0f;
    // The engine-loop set ("Aiming" of "SoundSet"): close by, until stopped.
    source->volume = 0.6f * (Scripts::data() ? Scripts::data()->sfxVolume : 1.0f);
    // The volume above is read once, so a later change of sfxVolume does not reach a loop already
    // made.
    source->minDistance = 3.0f;
    source->maxDistance = 40.0f;
    source->rolloffMode = AudioRolloffMode::Linear;
    source->Stop();
    return source;
}

void SetLoop(AudioSource* loop, bool on) {
    if (!loop || !loop->clip) return;
    // The isPlaying checks let callers repeat the same request every frame without restarting the
    // sound.
    if (on && !loop->isPlaying() && loop->isActiveAndEnabled()) loop->Play();
    if (!on && loop->isPlaying()) loop->Stop();
}

void Shot(std::string_view sound, GameObject* at) {
    if (sound.empty() || !at) return;
    AudioManager* audio = Scripts::audio();
    if (!audio) return;
    // The settings name a gun's sound by itself ("TankShot"): it lives with the weapons.
    if (sound.find('/') == std::string_view::npos)
        audio->PlaySFX3D("Weapons/" + std::string(sound), at, "FireGun");
    else
        audio->PlaySFX3D(sound, at, "FireGun");
}

void Fire(std::string_view kind, const Vec3& position, const Vec3& direction, GameObject* target,
          GameObject* sender, const HitData& hit) {
    if (kind.empty()) return;
    if (ProjectileManager* projectiles = Scripts::projectiles())
        projectiles->AddProjectile(kind, position, Math::SafeNormalize(direction), hit, target, sender);
}

ViewAim AimFromView(float forwardOffset) {
    ViewAim aim;
    const CameraManager* cameras = Scripts::cameras();
    GameObject* camera = cameras ? cameras->activeCamera.get() : nullptr;
    // The defaults go back with camera false and aimPoint at zero, so callers have to check camera
    // before using the point.
    if (!camera) return aim;
    aim.camera = true;
    aim.direction = camera->transform()->forward();
    // Starting ahead of the camera keeps the ray from hitting anything nearer than the offset.
    aim.origin = camera->transform()->position() + aim.direction * forwardOffset;
    aim.hit = Physics::Raycast(aim.origin, aim.direction, &aim.rayHit, kAimLength, GameLayers::kAimMask);
    // A hit exactly at the origin of the world is a miss.
    if (aim.hit && aim.rayHit.point == Vec3(0.0f)) aim.hit = false;
    // On a miss the point is 1000 m from the shifted origin: an offset of 10 puts it 1010 m from
    // the camera.
    aim.aimPoint = aim.hit ? aim.rayHit.point : aim.origin + aim.direction * kAimLength;
    return aim;
}

void Shake(float intensity) {
    if (CameraManager* cameras = Scripts::cameras())
        if (cameras->activeCameraData) cameras->activeCameraData->shakeIntensity = intensity;
}

bool LiftOntoGround(Transform* t, float restHeight, uint32_t mask, float probe) {
    RaycastHit hit;
    const Vec3 at = t->position();
    // With a probe of 3 and the object at y = 10 the ray runs from 13 down to 7. Ground at 9.5 and
    // a restHeight of 1 lift it to 10.5; an object already higher is never lowered, yet the result
    // is still true.
    if (!Physics::Raycast(at + Vec3(0.0f, probe, 0.0f), Math::Down, &hit, 2.0f * probe, mask)) return false;
    if (at.y < hit.point.y + restHeight) t->SetPosition(Vec3(at.x, hit.point.y + restHeight, at.z));
    return true;
}

bool Paused() {
    const Data* data = Scripts::data();
    return data && data->pause;
}

bool MobileBuild() {
    const GameData* game = Scripts::gameData();
    return game && game->mobile;
}

float MouseSensitivity() {
    const GameData* game = Scripts::gameData();
    return game ? game->mouseSensitivity : 1.0f;
}

float DeltaTime() {
    return Time::deltaTime();
}

}  // namespace kx::HeavyParts
