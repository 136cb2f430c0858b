#include "vehicles/AiAim.h"

#include "vehicles/AimMath.h"

namespace kx::AiAim {

void TurnTowards(GameObject* aPart, const Quat& aGoal, float aShare) {
    if (aPart) aPart->transform()->SetRotation(Math::Slerp(aPart->transform()->rotation(), aGoal, aShare));
}

float TurretAndBarrel(GameObject* aTurret, GameObject* aBarrel, const Vec3& aTarget,
                      const Vec3& aBarrelTarget, float aShare) {
    if (!aTurret) return 180.0f;
    const Vec3 from = aTurret->transform()->position();
    const Quat q = Math::LookRotation(Math::SafeNormalize(Vec3(aTarget.x, from.y, aTarget.z) - from));
    TurnTowards(aTurret, q, aShare);
    if (aBarrel) {
        const Vec3 dir = AimMath::AiBarrelDirection(aBarrel->transform()->position(), aBarrelTarget,
                                                    aTurret->transform()->forward());
        TurnTowards(aBarrel, Math::LookRotation(dir), aShare);
    }
    return Math::Angle(q, aTurret->transform()->rotation());
}

}  // namespace kx::AiAim
