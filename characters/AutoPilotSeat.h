#pragma once
// The autopilot in a vehicle's seat. A seat driver, one per vehicle class, fills each frame the named
// inputs the player's seat of that class reads; the autopilot hands them to Input as virtual axes and
// buttons, so the vehicle is played through the same controls as the player's.
//
// Drivers are made by name: the vehicle's class + "AutoPilotSeat" ("TankAutoPilotSeat"), else its
// type's name + "AutoPilotSeat" (a Hind flies on "HelicopterAutoPilotSeat"), each registered with
// KX_REGISTER_CLASS in a file of its own, so a new kind plugs in without touching this one. A vehicle
// class without a driver is never taken.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ClassRegistry.h"

namespace kx {

class Vehicle;
class AutoPilotTargets;
struct AutoTarget;

// What a seat driver sets in one frame; everything starts at rest each frame.
struct AutoPilotSeatInput {
    float horizontal = 0.0f;  // "Horizontal": steer, roll or strafe, -1 to 1
    float vertical = 0.0f;    // "Vertical": throttle and reverse, or pitch, -1 to 1
    float mouseX = 0.0f;      // "Mouse X": a turret's or the aircraft's turn, mouse units this frame
    float mouseY = 0.0f;      // "Mouse Y": the view's pitch, mouse units this frame
    bool fire1 = false;       // "Fire1" held
    bool fire2 = false;       // "Fire2" held
    bool jump = false;        // "Jump" held: a car's drift, an aircraft's climb or boost
    bool crouch = false;      // "Crouch" held: an aircraft's descent or brake
    bool use = false;         // "Use": pressed this frame, gets out

    // Writes the inputs to Input: the axes at once (read as set), the buttons from the next input
    // phase (as a device press would be).
    void Apply() const;
    // Every one of them back to rest (axes 0, buttons released).
    static void Release();
};

// What a seat driver is handed each frame.
struct AutoPilotSeatFrame {
    Vehicle* vehicle = nullptr;                 // the one the hero sits in
    const AutoTarget* target = nullptr;         // what to fight; nullptr when none is left
    const AutoPilotTargets* targets = nullptr;  // all the autopilot sees (targets, enemies, sources)
    float dt = 0.0f;                            // real seconds since the last frame
};

class AutoPilotSeat : public Reflected {
public:
    // One frame in the seat: fills input.
    virtual void Drive(const AutoPilotSeatFrame& frame, AutoPilotSeatInput& input) = 0;
    // True while the vehicle is worth staying in; the autopilot gets out (one "Use") when it turns
    // false. The base: until the vehicle smokes (a burning one is a wreck in moments).
    virtual bool KeepSeat(const Vehicle& vehicle) const;
    // Whether this seat can fight the target at all (a tank's barrel cannot reach an aircraft); the
    // autopilot gets out for one it cannot. The base: any.
    virtual bool Reaches(const AutoTarget& target) const;

    // The driver for a vehicle (by its class, then its type); nullptr when there is none.
    static std::unique_ptr<AutoPilotSeat> Make(const Vehicle& vehicle);
    static std::unique_ptr<AutoPilotSeat> Make(std::string_view vehicleClass, std::string_view vehicleType);
    // The vehicle kinds ("Vehicles" entries) worth taking against a target of this kind, best
    // first; empty: it is fought on foot.
    static const std::vector<std::string_view>& VehiclesFor(std::string_view targetKind);
};

}  // namespace kx
