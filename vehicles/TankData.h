#pragma once
// The fighting records of the tanks ("TankSettings" entry named by the vehicle's typeSetting); the
// scene parts and sounds are found at set-up. The computer drivers read the same records.
#include <string>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Rigidbody.h"
#include "platform/audio/AudioSource.h"

namespace kx {

class MeshCollider;

struct TankData {
    Ref<GameObject> turret;        // turns freely about its up axis
    Ref<GameObject> barrel;        // child of the turret; points at the aim
    Ref<GameObject> muzzleFlash1;  // the flash at the barrel's mouth; shots leave from it
    Ref<Rigidbody> rigidBody;
    Ref<GameObject> collider;  // the model's collider object
    Ref<AudioSource> drivingSound, aimingSound;
    float idleToAimRange = 0.0f;  // m: a target nearer than this is aimed at (computer driver)
    float aimSpeed = 0.0f;        // turret and barrel turning, interpolation rate per second
    float aimToFireAngle = 0.0f;  // degrees: aimed well enough to fire
    float rof = 0.0f;             // s between shots
    float currentRof = 0.0f;      // s to the next shot; rof at set-up
    std::string projectile;       // "Projectiles" kind fired
    std::string muzzleFlash;      // effect "Effects/" + muzzleFlash + "_Prefab"
    std::string sound;            // shot sound
};
KX_FIELDS(TankData, idleToAimRange, aimSpeed, aimToFireAngle, rof, currentRof, projectile, muzzleFlash,
          sound);

// Twin cannons (barrel) and twin grenade launchers (launcher) on one turret.
struct MammothTankData : TankData {
    Ref<GameObject> launcher;
    Ref<GameObject> muzzleFlash2;                // second cannon mouth
    Ref<GameObject> muzzleFlash3, muzzleFlash4;  // launcher mouths
    float rof2 = 0.0f;                           // s between launcher shots
    float currentRof2 = 0.0f;
    std::string projectile2;        // the launchers' kind
    std::string muzzleFlashImage2;  // the launchers' flash effect
    std::string sound2;
};
KX_FIELDS_EXTEND(MammothTankData, TankData, rof2, currentRof2, projectile2, muzzleFlashImage2, sound2);

}  // namespace kx
