#pragma once
// The emplacements' record ("TurretSettings" entry named by the vehicle's typeSetting); the gun
// and the missile turret share it.
#include <string>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Rigidbody.h"
#include "platform/audio/AudioSource.h"

namespace kx {

struct TurretData {
    Ref<GameObject> turret;  // the part that turns
    Ref<GameObject> barrel;  // the guns or pods
    Ref<GameObject> muzzleFlash1, muzzleFlash2;
    Ref<Rigidbody> rigidBody;
    Ref<AudioSource> aimingSound;
    float idleToAimRange = 0.0f;  // m (computer gunner)
    float aimSpeed = 0.0f;        // turning, interpolation rate per second
    float aimToFireAngle = 0.0f;  // degrees
    float rof = 0.0f;             // s between shots
    float currentRof = 0.0f;
    std::string projectile, muzzleFlash, sound;
};
KX_FIELDS(TurretData, idleToAimRange, aimSpeed, aimToFireAngle, rof, currentRof, projectile, muzzleFlash,
          sound);
using MissileTurretData = TurretData;

}  // namespace kx
