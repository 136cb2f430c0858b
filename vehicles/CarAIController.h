#pragma once
// The traffic's driver: it cruises round its block in the lane it was placed in, races away
// (faster, on the same route) when the hero comes close or it is hit, calms down once he is far
// again, and backs out when it is stuck. It drives through the controller fields, like the user.
#include <cstdint>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "vehicles/Car.h"
#include "vehicles/VehicleInputController.h"

namespace kx {

class CarAIController : public VehicleInputController {
public:
    enum class State : int32_t { INACTIVE, CRUISE, FLEE, REVERSE };

    float cruiseSpeed = 9.0f;     // m/s
    float fleeShare = 0.85f;      // of top speed while fleeing
    float alarmRange = 15.0f;     // m: the hero this close makes it flee
    float calmRange = 45.0f;      // m: beyond this it calms down
    float calmTime = 3.0f;        // s beyond calmRange before it cruises again
    float stuckTime = 1.5f;       // s on the throttle below 1 m/s before it backs out
    float reverseTime = 1.2f;     // s it backs out for
    float lookAhead = 12.0f;      // m along the route it steers at
    float fullLockAngle = 30.0f;  // degrees off the route that is full steering
    float minRing = 6.0f;         // m: nearer its group's centre it drives straight on

    Ref<Car> car;
    State state = State::INACTIVE;
    State resumeState = State::CRUISE;  // what REVERSE goes back to
    Vec3 ringCentre{0.0f};
    float ringHalf = 0.0f;   // half the side of the square it drives round; 0: straight on
    float direction = 1.0f;  // +1 or -1 along the ring
    float timer = 0.0f;
    float stuckTimer = 0.0f;
    float lastHealth = 0.0f;

    void Initialize() override;
    void Update() override;
    // One decision and the controls for aDeltaTime, against a target at aTarget (aHasTarget false:
    // no hero).
    void Step(float aDeltaTime, bool aHasTarget, const Vec3& aTarget);
    // The point of the ring at perimeter distance s, and the distance of the point of the ring
    // nearest aPoint (both from the corner (-r, -r), counter-clockwise seen from above).
    Vec3 RingPoint(float s) const;
    float RingDistance(const Vec3& aPoint) const;

private:
    void Drive(float aDeltaTime, float aSpeed, float aLookAhead);
};
KX_FIELDS(CarAIController, cruiseSpeed, fleeShare, alarmRange, calmRange, calmTime, stuckTime, reverseTime,
          lookAhead, fullLockAngle, minRing);

}  // namespace kx
