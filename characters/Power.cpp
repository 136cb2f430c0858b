/*
 * Steps the held-button powers: the two time powers multiply the global time scale by 1.1 or 0.9
 * and clamp it, so they hold no state of their own, while the super jump keeps its charge and the
 * last button state. The jump needs Initialize before Update, as that is where it finds the Korvex
 * whose motor it drives.
 */
#include "characters/Power.h"

#include <algorithm>

#include "characters/Korvex.h"
#include "platform/Time.h"

namespace kx {

void Power::Initialize(GameObject* aParent) {
    type = std::string(ClassRegistry::NameOf(*this));
    InitializeSpecific(aParent);
}

bool PowerFastMo::Update(bool aPowerOn) {
    const float scale = Time::timeScale() * (aPowerOn ? 1.1f : 0.9f);
    Time::SetTimeScale(std::clamp(scale, kMin, kMax));
    return aPowerOn;
}

bool PowerSlowMo::Update(bool aPowerOn) {
    const float scale = Time::timeScale() * (aPowerOn ? 0.9f : 1.1f);
    Time::SetTimeScale(std::clamp(scale, kMin, kMax));
    return aPowerOn;
}

void PowerSuperJump::InitializeSpecific(GameObject* aParent) {
    parentScript = aParent ? aParent->GetComponent<Korvex>() : nullptr;
}

bool PowerSuperJump::Update(bool aPowerOn) {
    jumpboost = aPowerOn ? jumpboost * 1.15f + 0.001f : jumpboost * 0.9f;
    jumpboost = std::clamp(jumpboost, kMinBoost, kMaxBoost);
    Korvex* hero = parentScript.get();
    CharacterMotor* motor = hero ? hero->characterMotor.get() : nullptr;
    if (motor) {
        // On the release frame the charge has already shrunk once above, so a boost of 10 jumps
        // with 9 added to the height.
        if (!aPowerOn && previousOn) motor->inputJump = true;
        motor->jumping.baseHeight = hero->characterData.jumpHeight + jumpboost;
    }
    previousOn = aPowerOn;
    return aPowerOn;
}

KX_REGISTER_CLASS(PowerNone);
KX_REGISTER_CLASS(PowerFastMo);
KX_REGISTER_CLASS(PowerSlowMo);
KX_REGISTER_CLASS(PowerSuperJump);

}  // namespace kx
