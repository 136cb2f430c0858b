#pragma once
// The computer gunners' turning: parts turned by spherical interpolation towards a goal.
#include "platform/GameObject.h"

namespace kx::AiAim {

// Turns part towards the goal rotation by the share t.
void TurnTowards(GameObject* aPart, const Quat& aGoal, float aShare);
// The turret turned towards the target at its own height, the barrel towards barrelTarget within
// its height limits along the turret's heading. Returns the angle, degrees, between the turret's
// goal and where it now points.
float TurretAndBarrel(GameObject* aTurret, GameObject* aBarrel, const Vec3& aTarget,
                      const Vec3& aBarrelTarget, float aShare);

}  // namespace kx::AiAim
