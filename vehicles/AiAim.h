#pragma once
// The computer gunners' turning: parts turned by spherical interpolation towards a goal.
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"

namespace kx::AiAim {

// Turns part towards the goal rotation by the share t.
void TurnTowards(GameObject* aPart, const Quat& aGoal, float aShare);
// The turret turned towards the target at its own height, the barrel towards barrelTarget within
// its height limits along the turret's heading. Returns the angle, degrees, between the turret's
// goal and where it now points.
float TurretAndBarrel(GameObject* aTurret, GameObject* aBarrel, const Vec3& aTarget,
                      const Vec3& aBarrelTarget, float aShare);
// An aim within the tolerance has settled: its turning sound stops; still turning, it plays.
// Returns whether it settled.
bool Settled(float aAngleLeft, float aTolerance, AudioSource* aTurningSound);
// The turret swung back to its rest between bursts; its turning sound stops once it has all but
// stopped (under a degree a frame).
void ReturnToRest(GameObject* aTurret, AudioSource* aTurningSound, float aShare);

}  // namespace kx::AiAim
