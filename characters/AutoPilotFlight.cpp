#include "characters/AutoPilotFlight.h"

#include <algorithm>
#include <cmath>

#include "characters/AutoPilotAngles.h"
#include "characters/AutoPilotTargets.h"
#include "core/GameData.h"
#include "core/GameLayers.h"
#include "core/Scripts.h"
#include "platform/Physics.h"
#include "presentation/CameraManager.h"
#include "presentation/CameraScript.h"
#include "vehicles/Aircraft.h"
#include "vehicles/AircraftUserControllers.h"
#include "vehicles/HeavyParts.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleBounds.h"

namespace kx {

using AutoPilotAngles::Elevation;
using AutoPilotAngles::Heading;
using AutoPilotAngles::Level;
using AutoPilotAngles::Owns;

namespace {

constexpr float kSky = 400.0f;           // m: roofs are looked for from this high
constexpr float kRoofStep = 8.0f;        // m between two looks down along a way
constexpr float kNothingBelow = 1.0e4f;  // m above the ground over nothing

// The vehicle's own colliders and the target's are on the vehicles' layer, which this leaves out.
constexpr uint32_t kObstacles = GameLayers::kGroundMask;

}  // namespace

float HelicopterAutoPilotSeat::Stick(const FlightModel::Rotorcraft& flight, float speed, float wanted,
                                     float response) {
    // Along one axis the craft feels pull (maxSpeed - v) s for a stick s > 0, pull (maxSpeed + v) s
    // for s < 0, less damping v (per unit mass, the multipliers of the axis). The stick is the one
    // whose pull, net of the damping, is the wanted acceleration.
    const float pull = flight.accelerationMultiplier.z;
    const float damping = flight.dragMultiplier.z;
    const float need = response * (wanted - speed) + damping * speed;
    const float room = need >= 0.0f ? flight.maxSpeed - speed : flight.maxSpeed + speed;
    if (room <= Math::Epsilon) return need >= 0.0f ? 1.0f : -1.0f;
    return std::clamp(need / (pull * room), -1.0f, 1.0f);
}

float HelicopterAutoPilotSeat::HighestRoof(const Vec3& from, const Vec3& to) {
    const Vec3 span = Level(to - from);
    const float length = Math::Length(span);
    const int steps = std::max(1, int(std::ceil(length / kRoofStep)));
    float highest = -kNothingBelow;
    for (int i = 0; i <= steps; ++i) {
        const Vec3 at = from + span * (float(i) / float(steps));
        RaycastHit hit;
        if (Physics::Raycast(Vec3(at.x, kSky, at.z), Math::Down, &hit, 2.0f * kSky, kObstacles))
            highest = std::max(highest, hit.point.y);
    }
    return highest;
}

float HelicopterAutoPilotSeat::HeightAboveGround(const Vec3& p) {
    RaycastHit hit;
    if (Physics::Raycast(p, Math::Down, &hit, kSky, kObstacles)) return hit.distance;
    return kNothingBelow;
}

Vec3 HelicopterAutoPilotSeat::AimPoint(const AutoTarget& target) {
    const GameObject* o = target.object.get();
    if (!o) return Vec3(0.0f);
    Vec3 lo, hi;
    if (const Vehicle* v = o->GetComponent<Vehicle>()) {
        const GameObject* model = v->boundsObject ? v->boundsObject.get() : o;
        if (VehicleBounds::Of(model, lo, hi)) return (lo + hi) * 0.5f;
        return o->transform()->position();
    }
    target.Bounds(lo, hi);
    return (lo + hi) * 0.5f;
}

const FlightModel::Rotorcraft& HelicopterAutoPilotSeat::Flight(const Vehicle& vehicle) const {
    if (const auto* h = dynamic_cast<const Helicopter*>(&vehicle)) return h->flight;
    if (const auto* a = vehicle.gameObject()->GetComponent<ApacheUserController>()) return a->flight;
    return defaults_;
}

float HelicopterAutoPilotSeat::ViewPitch(const CameraScript& script, float error) {
    const CameraMouseSettings& m = script.mouseSettings;
    if (!m.mouseLookY) return 0.0f;
    const GameData* game = Scripts::gameData();
    if (game && game->mobile) {
        // The touch stick: its deflection times the lowest pitch's size is an offset from the pitch
        // it was let go at; let go when the offset wanted is beyond its reach.
        const float reach = std::fabs(m.mouseLookYLimit.x);
        if (reach < Math::Epsilon) return 0.0f;
        const float v = (m.y + error * kPitchGain - m.storedY) / reach;
        return std::fabs(v) > 1.0f ? 0.0f : v;
    }
    // The mouse: the error in degrees over the degrees one unit turns it.
    const float perUnit = m.mouseSensitivity.y * (game ? game->mouseSensitivity : 1.0f);
    if (std::fabs(perUnit) < Math::Epsilon) return 0.0f;
    return error * kPitchGain / perUnit * (game && game->invertMouse ? -1.0f : 1.0f);
}

float HelicopterAutoPilotSeat::TurnInput(const Vehicle& vehicle, float heading, float dt) {
    const Transform* t = vehicle.transform();
    const float current = Heading(t->forward());
    const float step = kTurnRate * dt;
    const float turn = std::clamp(Math::DeltaAngle(current, heading) * kTurnGain * dt, -step, step);
    const GameData* game = Scripts::gameData();
    if (!game || !game->mobile) return turn;  // the mouse turns it by its value, degrees
    // The touch stick turns it to up to maxAngle from where it rested when let go.
    float rest = current, most = 25.0f;
    if (const auto* h = dynamic_cast<const HelicopterUserController*>(vehicle.controller.get())) {
        rest = h->storedY;
        most = h->maxAngle;
    } else if (const auto* a = dynamic_cast<const ApacheUserController*>(vehicle.controller.get())) {
        rest = a->storedY;
        most = a->maxAngle;
    }
    if (most < Math::Epsilon) return 0.0f;
    const float goal = current + turn;
    const float off = Math::DeltaAngle(rest, goal);
    if (std::fabs(off) <= most) return off / most;
    // Beyond its reach: held over until the craft gets there, then let go to rest again.
    const float sign = off > 0.0f ? 1.0f : -1.0f;
    return std::fabs(Math::DeltaAngle(current, rest + sign * most)) < 1.0f ? 0.0f : sign;
}

bool HelicopterAutoPilotSeat::KeepSeat(const Vehicle& vehicle) const {
    if (vehicle.vehicleData.destroyed) return false;
    if (vehicle.vehicleData.health > kLandHealth) return true;
    // Worn down (Drive takes it down): getting out up here is a fall.
    return HeightAboveGround(vehicle.transform()->position()) > kLanded;
}

void HelicopterAutoPilotSeat::FlyTo(const Vehicle& vehicle, const Vec3& point, float height, float heading,
                                    float dt, AutoPilotSeatInput& input) {
    const Transform* t = vehicle.transform();
    const Vec3 p = t->position();
    const Rigidbody* body = vehicle.rigidBody.get();
    const Vec3 velocity = body ? body->velocity() : Vec3(0.0f);
    const FlightModel::Rotorcraft& flight = Flight(vehicle);

    // The wanted ground speed: towards the point, slowing as it comes near.
    Vec3 to = Level(point - p);
    const float distance = Math::Length(to);
    Vec3 wanted =
        distance > Math::Epsilon ? to / distance * std::min(kCruiseSpeed, distance * kArrive) : Vec3(0);
    const float aboveGround = HeightAboveGround(p);
    // Off the ground before anything else: skids dragged along the road catch on the kerb.
    if (aboveGround < kLiftOff) wanted *= 0.0f;

    // A wall ahead: no nearer than the margin, and over it.
    const float speed = Math::Length(wanted);
    if (speed > Math::Epsilon) {
        const Vec3 ahead = wanted / speed;
        RaycastHit hit;
        const float reach = Math::Length(Level(velocity)) * kWallLead + kWallMargin + kWallRadius;
        if (Physics::SphereCast(p, kWallRadius, ahead, &hit, reach, kObstacles)) {
            const float room = std::max(0.0f, hit.distance - kWallMargin);
            wanted = ahead * std::min(speed, room * kArrive);
            const Vec3 beyond = hit.point + ahead * 1.0f;
            height = std::max(height, HighestRoof(beyond, beyond) + kRoofClearance);
        }
    }
    if (aboveGround < kNothingBelow) height = std::max(height, p.y - aboveGround + kLowest);

    // In the craft's own frame: x strafes, z flies forward.
    const Vec3 localVelocity = t->InverseTransformDirection(velocity);
    const Vec3 localWanted = t->InverseTransformDirection(wanted);
    FlightModel::Rotorcraft side = flight;
    side.accelerationMultiplier.z = flight.accelerationMultiplier.x;
    side.dragMultiplier.z = flight.dragMultiplier.x;
    input.horizontal = Stick(side, localVelocity.x, localWanted.x, kResponse);
    input.vertical = Stick(flight, localVelocity.z, localWanted.z, kResponse);

    // Climb and descend are keys: held while the height, counting the climb rate, is off.
    const float error = height - p.y - velocity.y * kHeightLead;
    input.jump = error > kHoldBand;
    input.crouch = error < -kHoldBand;

    if (!std::isnan(heading)) input.mouseX = TurnInput(vehicle, heading, dt);
}

void HelicopterAutoPilotSeat::AimAndFire(const Vehicle& vehicle, const AutoTarget& target, const Vec3& point,
                                         AutoPilotSeatInput& input) {
    const CameraManager* cameras = Scripts::cameras();
    const GameObject* camera = cameras ? cameras->activeCamera.get() : nullptr;
    if (!camera) return;
    const Transform* c = camera->transform();
    if (const CameraScript* script = camera->GetComponent<CameraScript>())
        input.mouseY = ViewPitch(*script, Elevation(point - c->position()) - Elevation(c->forward()));
    // The guns follow the view's ray, started past the craft: fired while it lies on the target.
    const float ahead = Math::Distance(c->position(), vehicle.transform()->position());
    const HeavyParts::ViewAim aim = HeavyParts::AimFromView(ahead);
    const float distance = Math::Distance(vehicle.transform()->position(), point);
    if (!aim.hit || distance > kFireReach) return;
    if (!Owns(target.object.get(), aim.rayHit.gameObject())) return;
    input.fire1 = true;
    shots += 1;
    if (HasRockets() && distance > kRocketNearest) input.fire2 = true;
}

void HelicopterAutoPilotSeat::Drive(const AutoPilotSeatFrame& frame, AutoPilotSeatInput& input) {
    const Vehicle* vehicle = frame.vehicle;
    if (!vehicle) return;
    clock_ += frame.dt;
    const Vec3 p = vehicle->transform()->position();
    const float ground = p.y - std::min(HeightAboveGround(p), p.y + kSky);
    const float hereRoof = HighestRoof(p, p);

    // Worn down: straight down, and out on the ground (KeepSeat).
    if (vehicle->vehicleData.health <= kLandHealth) {
        phase = Phase::Land;
        FlyTo(*vehicle, p, ground, std::nanf(""), frame.dt, input);
        input.jump = false;
        input.crouch = HeightAboveGround(p) > kLanded * 0.5f;
        return;
    }
    if (!frame.target || !frame.target->object) {
        phase = Phase::Hold;
        FlyTo(*vehicle, p, std::max(p.y, hereRoof + kRoofClearance), std::nanf(""), frame.dt, input);
        return;
    }
    const AutoTarget& target = *frame.target;
    const Vec3 point = AimPoint(target);
    const float targetGround =
        point.y - std::min(HeightAboveGround(point + Vec3(0.0f, 0.5f, 0.0f)), point.y + kSky);
    const bool inTheAir = point.y - targetGround > kLowest + 2.0f;

    // The stand-off point: on the line from the target to the craft, carried round the target one
    // way and then the other, so shots aimed where it hovered miss; while a building hides the
    // target, on round the same way until it comes out from behind it.
    Vec3 away = Level(p - point);
    const float range = Math::Length(away);
    away = range > Math::Epsilon ? away / range : Vec3(0.0f, 0.0f, -1.0f);
    const bool hidden = Physics::Linecast(p, point, nullptr, kObstacles);
    if (hidden) circleSince_ = clock_;
    if (clock_ - circleSince_ >= kCircleSeconds) {
        circleSign_ = -circleSign_;
        circleSince_ = clock_;
    }
    const Vec3 round = Vec3(away.z, 0.0f, -away.x) * circleSign_;
    Vec3 station = point + away * kStandoff;
    const bool near = range < kEngageReach;
    if (near) station += round * (kCircleSpeed / kArrive);
    station.y = p.y;

    // High enough over the roofs under the way there and under the point itself.
    float height = point.y + (inTheAir ? kAboveAircraft : kAboveGround);
    height = std::max(height, HighestRoof(p, station) + kRoofClearance);
    const float aboveGround = HeightAboveGround(p);
    if (aboveGround < kLiftOff)
        phase = Phase::LiftOff;
    else
        phase = near ? Phase::Engage : Phase::Transit;
    const float heading = near ? Heading(point - p) : Heading(station - p);
    FlyTo(*vehicle, station, height,
          Math::Length(Level(station - p)) > 2.0f || near ? heading : std::nanf(""), frame.dt, input);
    if (near || range < kFireReach) AimAndFire(*vehicle, target, point, input);
}

KX_REGISTER_CLASS(HelicopterAutoPilotSeat);
KX_REGISTER_CLASS(ApacheAutoPilotSeat);

}  // namespace kx
