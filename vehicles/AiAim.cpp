/*
 * Turns a computer gunner's turret and barrel part of the way to a target on each call, so
 * repeated calls ease them in. The angle TurretAndBarrel returns can go to Settled, which judges
 * the aim and switches the turning sound.
 */
#include "vehicles/AiAim.h"

#include "vehicles/AimMath.h"
#include "vehicles/HeavyParts.h"

namespace kx::AiAim {

void TurnTowards(GameObject* aPart, const Quat& aGoal, float aShare) {
    if (aPart) aPart->transform()->SetRotation(Math::Slerp(aPart->transform()->rotation(), aGoal, aShare));
}

float TurretAndBarrel(GameObject* aTurret, GameObject* aBarrel, const Vec3& aTarget,
                      const Vec3& aBarrelTarget, float aShare) {
    // Without a turret the answer is 180 degrees, the widest angle two rotations can have.
    if (!aTurret) return 180.0f;
    const Vec3 from = aTurret->transform()->position();
    // Giving the target the turret's own height keeps the direction level, so the turret does not
    // pitch.
    const Quat q = Math::LookRotation(Math::SafeNormalize(Vec3(aTarget.x, from.y, aTarget.z) - from));
    TurnTowards(aTurret, q, aShare);
    if (aBarrel) {
        const Vec3 dir = AimMath::AiBarrelDirection(aBarrel->transform()->position(), aBarrelTarget,
                                                    aTurret->transform()->forward());
        TurnTowards(aBarrel, Math::LookRotation(dir), aShare);
    }
    // Measured after the turn: 40 degrees off with a share of 0.25 leaves 30.
    return Math::Angle(q, aTurret->transform()->rotation());
}

bool Settled(float aAngleLeft, float aTolerance, AudioSource* aTurningSound) {
    const bool settled = aAngleLeft < aTolerance;
    HeavyParts::SetLoop(aTurningSound, !settled);
    return settled;
}

void ReturnToRest(GameObject* aTurret, AudioSource* aTurningSound, float aShare) {
    if (!aTurret) return;
    const Quat before = aTurret->transform()->rotation();
    TurnTowards(aTurret, Math::Identity, aShare);
    // This compares one call's step, not the angle left to rest: with a share of 0.1 the sound
    // stops within about 10 degrees of rest.
    if (Math::Angle(before, aTurret->transform()->rotation()) < 1.0f)
        HeavyParts::SetLoop(aTurningSound, false);
}

}  // namespace kx::AiAim
