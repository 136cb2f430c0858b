#pragma once
// The common base of every input source of a character (the player's, an AI): the command record
// the source writes and the character reads each frame.
#include <cstdint>

#include "combat/HitData.h"
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"

namespace kx {

class CharacterInputController : public Behaviour {
public:
    float verAxis = 0.0f;  // forward/backward, -1 to 1
    float horAxis = 0.0f;  // sideways, -1 to 1
    bool primaryFire = false;
    bool secondaryFire = false;  // the explosive (hero)
    bool powerOn = false;        // the hero's power
    bool use = false;            // enter a vehicle (hero)
    bool jump = false;
    bool dive = false;  // the hero animator's "Fire3" flag
    bool bulletTime = false;
    bool nextPrimary = false;
    bool previousPrimary = false;
    HitData hitData;                 // the aim hit its character hands it
    bool targetInSight = true;       // nothing sets it false; enemy AI needs it to attack
    bool verticallyInRange = false;  // enemy AI: the target's height is within 0.5
    int32_t selectedVehicle = 0;     // vehicle chosen for building (hero)
    bool buildVehicle = false;       // build it this frame (hero)

    void Initialize() { InitializeSpecific(); }
    virtual void InitializeSpecific() {}
    virtual Vec3 GetBulletDirection(const Vec3& /*aPosition*/) { return Vec3(0.0f); }
    virtual void Reset() {}
};
KX_FIELDS(CharacterInputController, verAxis, horAxis, primaryFire, secondaryFire, powerOn, use, jump, dive,
          bulletTime, nextPrimary, previousPrimary, targetInSight, verticallyInRange, selectedVehicle,
          buildVehicle);

}  // namespace kx
