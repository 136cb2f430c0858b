#pragma once
// The records of the flying kinds: "HelicopterSettings" (helicopter, Apache) and "PlaneSettings"
// (the jet) entries named by the vehicle's typeSetting. Scene parts and sounds are found at set-up.
#include <array>
#include <string>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Rigidbody.h"
#include "platform/audio/AudioSource.h"

namespace kx {

struct HelicopterData {
    Ref<GameObject> body, barrel, mainRotor, tailRotor, muzzleFlash1, muzzleFlash2;
    float baseHeight = 25.0f;  // m, the computer pilot's hover height
    float rotorSpeed = 0.0f;   // degrees per second of the main rotor
    Ref<Rigidbody> rigidBody;
    Ref<AudioSource> rotorSound;
    float idleToAimRange = 0.0f;  // m (computer pilot)
    float aimSpeed = 0.0f;        // body turning, interpolation rate per second
    float aimToFireAngle = 0.0f;  // degrees
    float rof = 0.0f;             // s between bursts
    float currentRof = 0.0f;
    std::string projectile, muzzleFlash, sound;
};
KX_FIELDS(HelicopterData, baseHeight, rotorSpeed, idleToAimRange, aimSpeed, aimToFireAngle, rof, currentRof,
          projectile, muzzleFlash, sound);

struct ApacheData {
    Ref<GameObject> body, gun, mainRotor, tailRotor, rocketLauncher;
    Ref<GameObject> muzzleFlash5;                                            // chin gun mouth
    Ref<GameObject> muzzleFlash1, muzzleFlash2, muzzleFlash3, muzzleFlash4;  // rocket pod mouths
    std::array<Ref<GameObject>, 4> launchers;                                // the same four, in order
    std::string projectile2;                                                 // rocket kind
    std::string muzzleFlashImage2;                                           // rocket flash effect
    float baseHeight = 25.0f;
    float rotorSpeed = 0.0f;  // degrees per frame of the main rotor
    Ref<Rigidbody> rigidBody;
    Ref<AudioSource> rotorSound;
    float idleToAimRange = 0.0f, aimSpeed = 0.0f, aimToFireAngle = 0.0f;
    float rof = 0.0f, currentRof = 0.0f;
    float rof2 = 0.0f, currentRof2 = 0.0f;  // s between rockets
    std::string projectile, muzzleFlash, sound;
};
KX_FIELDS(ApacheData, projectile2, muzzleFlashImage2, baseHeight, rotorSpeed, idleToAimRange, aimSpeed,
          aimToFireAngle, rof, currentRof, rof2, currentRof2, projectile, muzzleFlash, sound);

struct F22Data {
    Ref<GameObject> turret;  // the jet's body
    Ref<GameObject> barrel;  // the missile rack
    Ref<GameObject> F22Trail1, F22Trail2;
    Ref<GameObject> muzzleFlash1, muzzleFlash2, muzzleFlash3, muzzleFlash4;  // rail mouths
    Ref<GameObject> patrolObject;  // the point the computer pilot circles after
    float baseHeight = 200.0f;     // m above its start the computer pilot climbs to
    Vec3 liftOffTarget{0.0f};
    Ref<Rigidbody> rigidBody;
    Ref<AudioSource> flyingSound;
    float idleToAimRange = 0.0f, aimSpeed = 0.0f, aimToFireAngle = 0.0f;
    float rof = 0.0f, currentRof = 0.0f;    // missiles (computer pilot: bombs)
    float rof2 = 0.0f, currentRof2 = 0.0f;  // bombs
    std::string projectile, muzzleFlash, sound;
    std::string projectile2, muzzleFlashImage2, sound2;
};
KX_FIELDS(F22Data, baseHeight, liftOffTarget, idleToAimRange, aimSpeed, aimToFireAngle, rof, currentRof, rof2,
          currentRof2, projectile, muzzleFlash, sound, projectile2, muzzleFlashImage2, sound2);

}  // namespace kx
