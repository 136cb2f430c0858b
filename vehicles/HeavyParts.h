#pragma once
// What the tanks, aircraft and turrets share: finding their parts, muzzle-flash effects, engine
// loops that are switched on and off, shots, the view ray their guns follow, and the frame's
// conditions (paused, phone build).
#include <string>
#include <string_view>

#include "combat/HitData.h"
#include "platform/GameObject.h"
#include "platform/PhysicsEvents.h"
#include "platform/audio/AudioSource.h"

namespace kx::HeavyParts {

// The object at path below root; nullptr (logged once per call, naming the vehicle) when missing.
GameObject* Part(GameObject* root, std::string_view path);

// The effect "Effects/" + name + "_Prefab" under anchor with zero offset; none for an empty name.
GameObject* AttachEffect(GameObject* anchor, const std::string& name);
// Plays every particle system of the effect, or emits count particles from each.
void PlayEffect(GameObject* effect);
void EmitEffect(GameObject* effect, int count);

// A looping placed sound on the object ("Vehicles/TankDriving"), in the engine-loop sound set,
// stopped. SetLoop starts it when off and stops it when on.
AudioSource* AddLoop(GameObject* on, std::string_view sound);
void SetLoop(AudioSource* loop, bool on);
inline bool LoopOn(const AudioSource* loop) {
    return loop && loop->isPlaying();
}

// A shot sound at the object, in the heavy guns' sound set; a bare name ("TankShot") is one of
// the weapons' sounds.
void Shot(std::string_view sound, GameObject* at);
// A projectile through the level's registry (nothing without one).
void Fire(std::string_view kind, const Vec3& position, const Vec3& direction, GameObject* target = nullptr,
          GameObject* sender = nullptr, const HitData& hit = HitData{});

// The active camera's ray, started forwardOffset metres along its view: 1000 m against the aim
// mask. False without a camera; aimPoint is the hit point or the point 1000 m along the ray.
struct ViewAim {
    bool camera = false;
    bool hit = false;
    RaycastHit rayHit;
    Vec3 origin{0.0f}, direction{0.0f, 0.0f, 1.0f};
    Vec3 aimPoint{0.0f};
};
ViewAim AimFromView(float forwardOffset = 0.0f);
// The shake of the active camera, when there is one.
void Shake(float intensity);

// Lifts an object put with its base in the ground (a spawn point on the road, the builder's aim
// point) so the base stands restHeight above the ground below it. Returns whether there was ground
// within probe metres above and below.
bool LiftOntoGround(Transform* t, float restHeight, uint32_t mask, float probe = 3.0f);

bool Paused();
bool MobileBuild();
float MouseSensitivity();
// The frame time while not paused.
float DeltaTime();

}  // namespace kx::HeavyParts
