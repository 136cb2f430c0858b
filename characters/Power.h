#pragma once
// The hero's held-button ability, one per hero, made by class name "Power" + its kind's name:
// faster or slower game time, or a charged super jump. Stepped by the hero every frame with the
// power input.
#include <string>

#include "platform/ClassRegistry.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"

namespace kx {

class Korvex;

enum class POWERS { None = 0, FastMo = 1, SlowMo = 2, SuperJump = 3 };
KX_ENUM_NAMES(POWERS, None, FastMo, SlowMo, SuperJump);

class Power : public Reflected {
public:
    std::string type = "Default";  // the class name once initialised

    void Initialize(GameObject* aParent);
    virtual void InitializeSpecific(GameObject* /*aParent*/) {}
    // Returns aPowerOn (PowerNone: false).
    virtual bool Update(bool /*aPowerOn*/) { return false; }
    virtual void UpdateEffects() {}
    virtual void Destroy() {}
};

class PowerNone : public Power {};

// Speeds game time up by 10 % a frame while on, slows it back while off, within 1 to 3.
class PowerFastMo : public Power {
public:
    static constexpr float kMin = 1.0f, kMax = 3.0f;
    bool Update(bool aPowerOn) override;
};

// Slows game time by 10 % a frame while on, speeds it back while off, within 0.3 to 1.
class PowerSlowMo : public Power {
public:
    static constexpr float kMin = 0.3f, kMax = 1.0f;
    bool Update(bool aPowerOn) override;
};

// Charges while held (x1.15 + 0.001 a frame, up to 100 m more), jumps on release.
class PowerSuperJump : public Power {
public:
    static constexpr float kMinBoost = 0.001f, kMaxBoost = 100.0f;
    float jumpboost = 0.0f;
    bool previousOn = false;
    Ref<Korvex> parentScript;

    void InitializeSpecific(GameObject* aParent) override;
    bool Update(bool aPowerOn) override;
};

// The power registry of a level; nothing to set up.
class PowerManager {
public:
    void Initialize() {}
};

}  // namespace kx
