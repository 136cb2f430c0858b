#include "characters/AutoPilotGroundSeats.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "characters/AutoPilotAngles.h"
#include "characters/AutoPilotTargets.h"
#include "core/GameLayers.h"
#include "core/Scripts.h"
#include "platform/Physics.h"
#include "presentation/CameraManager.h"
#include "presentation/CameraScript.h"
#include "vehicles/HeavyParts.h"
#include "vehicles/Tank.h"
#include "vehicles/TankUserController.h"
#include "vehicles/VehicleBounds.h"

namespace kx {

using AutoPilotAngles::Elevation;
using AutoPilotAngles::Heading;
using AutoPilotAngles::Level;

namespace {

// The first thing from `from` towards `to` that is no part of the vehicle: true when it is the
// target or nothing stands in the way.
bool ClearLine(const Vehicle& vehicle, const Vec3& from, const Vec3& to, const AutoTarget& target) {
    const Vec3 d = to - from;
    const float length = Math::Length(d);
    if (length < 0.1f) return true;
    const std::vector<RaycastHit> hits =
        Physics::RaycastAll(from, d / length, length - 0.05f, GameLayers::kAimMask);
    const RaycastHit* first = nullptr;
    for (const RaycastHit& hit : hits) {
        const GameObject* o = hit.gameObject();
        if (!o || o->transform()->IsChildOf(vehicle.transform())) continue;
        if (!first || hit.distance < first->distance) first = &hit;
    }
    return !first || target.Owns(first->gameObject());
}

}  // namespace

void GroundAutoPilotSeat::Stop(AutoPilotSeatInput& input) {
    input.horizontal = input.vertical = 0.0f;
}

AutoPilotPath::Settings GroundAutoPilotSeat::PathSettings(const Vehicle& vehicle) {
    const GameObject* model = vehicle.boundsObject ? vehicle.boundsObject.get() : vehicle.gameObject();
    const Vec3 half = VehicleBounds::Extents(model);
    AutoPilotPath::Settings s;
    s.cell = 2.0f;
    // Its half width with some room: it turns on the spot, so the length swings round inside the way.
    s.bodyRadius = std::max(1.0f, std::min(half.x, half.z) + 0.4f);
    s.bodyHeight = s.bodyRadius + 0.8f;  // the probe clears the ground and a kerb
    s.stepHeight = 0.6f;
    s.jumpHeight = 0.6f;  // no jumps: a rise above a step is no way
    s.maxDrop = 1.5f;
    s.maxExpanded = 3000;
    // Ground and buildings; props and other vehicles are pushed aside.
    s.obstacleMask = GameLayers::Bit(GameLayers::Default) | GameLayers::Bit(GameLayers::Buildings);
    return s;
}

void GroundAutoPilotSeat::Steer(const Vehicle& vehicle, const Vec3& toward, float throttle,
                                AutoPilotSeatInput& input) {
    const Vec3 local = vehicle.transform()->InverseTransformDirection(Level(toward));
    const float angle = std::atan2(local.x, local.z) * Math::Rad2Deg;
    // Nearly behind: on round the way it turns already, not flipping as the angle crosses 180.
    const float steer = std::abs(angle) > kBehind ? turnSign_ : std::clamp(angle / kFullSteer, -1.0f, 1.0f);
    if (steer != 0.0f) turnSign_ = steer > 0.0f ? 1.0f : -1.0f;
    input.horizontal = steer;
    input.vertical = std::abs(angle) > kTurnFirst ? 0.0f : throttle;
}

bool GroundAutoPilotSeat::DriveTo(const Vehicle& vehicle, const Vec3& goal, float reach, float dt,
                                  AutoPilotSeatInput& input) {
    clock_ += dt;
    const Vec3 position = vehicle.transform()->position();
    const float left = Math::Length(Level(goal - position));
    if (lastProgress_ < 0.0f) lastProgress_ = clock_;
    if (left <= reach) {
        Stop(input);
        progressMark_ = position;
        progressSince_ = clock_;
        lastProgress_ = clock_;
        return true;
    }
    if (clock_ < reverseUntil_) {
        // Backing out, the wheel the other way: the nose swings clear of what held it.
        input.vertical = -1.0f;
        input.horizontal = reverseSteer_;
        return false;
    }
    const AutoPilotPath::Settings settings = PathSettings(vehicle);
    // Again on time, at the route's end, or when the goal has moved on (an empty route waits its time).
    const bool consumed = !route.steps.empty() && nextStep >= route.steps.size();
    if (clock_ >= nextPlan_ || consumed || Math::Length(Level(goal - goal_)) > 5.0f) {
        const float near = std::max(settings.cell, reach * 0.8f);
        route = AutoPilotPath::Find(position, goal, near, settings);
        if (route.steps.empty()) {
            // Hemmed in (a gate, between sheds): every cell round it is too narrow for the whole
            // hull, so the way out is found for a narrower one.
            AutoPilotPath::Settings narrow = settings;
            narrow.bodyRadius = kNarrowRadius;
            narrow.bodyHeight = kNarrowRadius + 0.8f;
            route = AutoPilotPath::Find(position, goal, near, narrow);
        }
        nextStep = 0;
        routesPlanned += 1;
        nextPlan_ = clock_ + kReplanSeconds;
        goal_ = goal;
    }
    while (nextStep < route.steps.size() &&
           Math::Length(Level(route.steps[nextStep].point - position)) < kWaypointReach)
        nextStep += 1;
    Vec3 toward = goal - position;
    if (nextStep < route.steps.size()) {
        // The furthest of the next cells in plain sight at the hull's height: the corners are cut.
        size_t aim = nextStep;
        const Vec3 from = position + Vec3(0.0f, settings.bodyHeight, 0.0f);
        while (aim + 1 < route.steps.size() && aim < nextStep + 4) {
            const Vec3 to = route.steps[aim + 1].point + Vec3(0.0f, settings.bodyHeight, 0.0f);
            const float length = Math::Length(to - from);
            // The hull's width swept along the short cut, not a thin ray: gate posts catch it.
            if (length > Math::Epsilon &&
                Physics::SphereCast(from, settings.bodyRadius * 0.9f, (to - from) / length, nullptr, length,
                                    settings.obstacleMask))
                break;
            aim += 1;
        }
        toward = route.steps[aim].point - position;
    }
    const float throttle = left < reach + kSlowDistance ? 0.5f : 1.0f;
    Steer(vehicle, toward, throttle, input);
    if (clock_ - progressSince_ >= kStuckSeconds) {
        // Neither moved nor turned: wedged (a tank turning on the spot against a wall is stuck too).
        const float heading = vehicle.transform()->eulerAngles().y;
        const bool moved = Math::Length(Level(position - progressMark_)) >= kStuckDistance ||
                           std::abs(Math::DeltaAngle(progressHeading_, heading)) >= kStuckTurn;
        progressMark_ = position;
        progressHeading_ = heading;
        progressSince_ = clock_;
        const bool pushing = input.vertical != 0.0f || input.horizontal != 0.0f;
        if (moved || !pushing) lastProgress_ = clock_;
        if (!moved && pushing) {
            reverseUntil_ = clock_ + kReverseSeconds;
            reverseSteer_ = input.horizontal >= 0.0f ? -1.0f : 1.0f;
            reversals += 1;
            nextPlan_ = 0.0f;
        }
    }
    return false;
}

bool GroundAutoPilotSeat::KeepSeat(const Vehicle& vehicle) const {
    return AutoPilotSeat::KeepSeat(vehicle) && !Wedged();
}

bool GroundAutoPilotSeat::Wedged() const {
    return lastProgress_ >= 0.0f && clock_ - lastProgress_ > kWedgedSeconds;
}

bool TankAutoPilotSeat::Reaches(const AutoTarget& target) const {
    // The barrel lifts 20 degrees: an aircraft is out of its reach.
    const GameObject* o = target.object.get();
    const Vehicle* v = o && target.vehicle ? o->GetComponent<Vehicle>() : nullptr;
    return !v ||
           (v->vehicleData.type != VEHICLE_TYPES::Helicopter && v->vehicleData.type != VEHICLE_TYPES::Plane);
}

float TankAutoPilotSeat::Aim(const Vec3& point, AutoPilotSeatInput& input) const {
    const CameraManager* cameras = Scripts::cameras();
    const GameObject* camera = cameras ? cameras->activeCamera.get() : nullptr;
    if (!camera) return 180.0f;
    const Vec3 forward = camera->transform()->forward();
    const Vec3 to = point - camera->transform()->position();
    const float sensitivity = HeavyParts::MouseSensitivity();
    if (sensitivity <= 0.0f) return Math::Angle(forward, to);
    // The turret turns with "Mouse X" and the view with it; the view's pitch with "Mouse Y".
    const float yaw =
        std::clamp(Math::DeltaAngle(Heading(forward), Heading(to)) * kAimGain, -kMaxTurn, kMaxTurn);
    input.mouseX = yaw / (TankUserController::kTurretDegreesPerMouse * sensitivity);
    if (const CameraScript* script = cameras->activeCameraScript.get();
        script && script->mouseSettings.mouseLookY && script->mouseSettings.mouseSensitivity.y > 0.0f) {
        const CameraMouseSettings& m = script->mouseSettings;
        const float pitch = std::clamp((Elevation(to) - Elevation(forward)) * kAimGain, -kMaxTurn, kMaxTurn);
        const float v = pitch / (m.mouseSensitivity.y * sensitivity);
        input.mouseY = m.invertMouse ? -v : v;
    }
    return Math::Angle(forward, to);
}

void TankAutoPilotSeat::Drive(const AutoPilotSeatFrame& frame, AutoPilotSeatInput& input) {
    Vehicle* vehicle = frame.vehicle;
    const AutoTarget* target = frame.target;
    auto* tank = dynamic_cast<TankChassis*>(vehicle);
    if (!tank || !target || !target->alive()) {
        clock_ += frame.dt;
        Stop(input);
        firing_ = false;
        return;
    }
    const CameraManager* cameras = Scripts::cameras();
    const GameObject* camera = cameras ? cameras->activeCamera.get() : nullptr;
    const Vec3 hull = vehicle->transform()->position();
    const Vec3 eye = camera ? camera->transform()->position() : hull + Vec3(0.0f, 3.0f, 0.0f);
    const Vec3 aimPoint = target->AimPoint(eye);
    const GameObject* muzzle = tank->gun().muzzleFlash1.get();
    const Vec3 from = muzzle ? muzzle->transform()->position() : hull + Vec3(0.0f, 2.0f, 0.0f);
    const float distance = target->FootprintDistance(hull);
    // Seen, and within the view's pitch (from the highway's deck a thing below the kerb is not):
    // else it drives on, down to where it can aim. Out of pitch: the look is held at its limit and
    // the view still points past the target.
    bool inSight = ClearLine(*vehicle, from, aimPoint, *target);
    if (const CameraScript* script = cameras ? cameras->activeCameraScript.get() : nullptr;
        inSight && camera && script && script->mouseSettings.mouseLookY) {
        const CameraMouseSettings& m = script->mouseSettings;
        const float low = std::min(m.mouseLookYLimit.x, m.mouseLookYLimit.y);
        const float high = std::max(m.mouseLookYLimit.x, m.mouseLookYLimit.y);
        const float pitchError = Elevation(aimPoint - eye) - Elevation(camera->transform()->forward());
        if ((m.y <= low + kPitchMargin && pitchError < -kPitchMargin) ||
            (m.y >= high - kPitchMargin && pitchError > kPitchMargin))
            inSight = false;
    }
    const float error = Aim(aimPoint, input);

    // In sight from the barrel but the view's ray lands short of it (a wall's top): closer.
    const HeavyParts::ViewAim view = HeavyParts::AimFromView();
    const bool onTarget = (view.hit && target->Owns(view.rayHit.gameObject())) || error < kFireTolerance;
    if (!inSight || onTarget)
        blockedSince_ = -1.0f;
    else if (blockedSince_ < 0.0f)
        blockedSince_ = clock_;
    const bool viewBlocked = blockedSince_ >= 0.0f && clock_ - blockedSince_ > kViewBlockedSeconds;
    if (!inSight || distance > kEngageRange || viewBlocked) {
        Vec3 lo, hi;
        target->Bounds(lo, hi);
        // Out of sight: on until it comes into view (the route leads round what hides it).
        DriveTo(*vehicle, (lo + hi) * 0.5f, inSight && !viewBlocked ? kEngageRange * 0.7f : 2.0f, frame.dt,
                input);
    } else {
        clock_ += frame.dt;
        Stop(input);
        if (distance < kTooNear) input.vertical = -1.0f;
    }
    // The shot goes where the view's ray lands: fired when that is on the target.
    // Held, not tapped, while it stays roughly on, and pressed afresh only once the cannon has
    // reloaded: a fresh press fires at once, so a trigger tapped with every wobble of the aim would
    // outpace its rate of fire.
    const bool keep = firing_ && inSight && error < kHoldFireTolerance && distance >= kTooNear;
    const bool loaded = lastPress_ < 0.0f || clock_ - lastPress_ >= tank->gun().rof;
    input.fire1 = keep || (loaded && inSight && onTarget && distance >= kTooNear);
    if (input.fire1 && !firing_) {
        firePresses += 1;
        lastPress_ = clock_;
    }
    firing_ = input.fire1;
}

KX_REGISTER_CLASS(TankAutoPilotSeat);

}  // namespace kx
