#pragma once
// The seat of a vehicle: the command record a user, AI or empty controller fills and the vehicle
// kinds read. One per vehicle; the vehicle swaps it by class name.
#include <string>

#include "platform/Component.h"

namespace kx {

class Vehicle;

class VehicleInputController : public Behaviour {
public:
    std::string type = "Empty";  // the seat kind it was installed as
    float verAxis = 0.0f;        // throttle / pitch, -1 to 1
    float horAxis = 0.0f;        // steering, -1 to 1
    bool verAxisAsBool = false;
    bool horAxisAsBool = false;
    bool drift = false;
    bool primaryFire = false;
    bool secondaryFire = false;
    bool use = false;
    bool up = false;
    bool down = false;

    virtual void Initialize() {}
    // Called by the vehicle before the controller goes; the base removes the component.
    virtual void Reset() {}
    virtual void Destroy();
    // The vehicle this seat belongs to (its object's Vehicle).
    Vehicle* vehicle() const;
};

// Parked, wrecked or switched off: every input stays false and zero.
class EmptyVehicleController : public VehicleInputController {
public:
    void Initialize() override {}
    void Reset() override {}
};

}  // namespace kx
