#include "characters/AutoPilotJet.h"

#include <algorithm>
#include <cmath>

#include "characters/AutoPilotAngles.h"
#include "characters/AutoPilotFlight.h"
#include "characters/AutoPilotTargets.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "presentation/CameraManager.h"
#include "presentation/CameraScript.h"
#include "vehicles/HeavyParts.h"
#include "vehicles/Vehicle.h"

namespace kx {

using AutoPilotAngles::Level;
using AutoPilotAngles::Owns;

namespace {

constexpr float kBankPerDegree = 6.0f;   // degrees of bank for each degree the target lies aside
constexpr float kBankMost = 45.0f;       // degrees of bank at most for a small turn
constexpr float kRollAhead = 10.0f;      // degrees off the nose within which the wings are levelled
constexpr float kRollBand = 10.0f;       // degrees round the nose's up left alone
constexpr float kPullBand = 30.0f;       // degrees round the nose's up within which it pulls
constexpr float kPushBand = 150.0f;      // degrees: a target this far round, below the nose, is pushed to
constexpr float kLookAhead = 200.0f;     // m of the way ahead whose roofs set the floor
constexpr float kNothingBelow = 1.0e3f;  // m: further down than this is nothing

// A direction with its climb limited to +-limit degrees.
Vec3 Limit(const Vec3& d, float lowest, float highest) {
    const Vec3 flat = Level(d);
    const float length = Math::Length(flat);
    if (length < Math::Epsilon) return Vec3(0.0f, d.y > 0.0f ? 1.0f : -1.0f, 0.0f);
    const float climb = std::clamp(std::atan2(d.y, length) * Math::Rad2Deg, lowest, highest) * Math::Deg2Rad;
    return flat / length * std::cos(climb) + Vec3(0.0f, std::sin(climb), 0.0f);
}

}  // namespace

void PlaneAutoPilotSeat::Steer(const Transform& jet, const Vec3& direction, AutoPilotSeatInput& input) {
    const Vec3 l = Math::SafeNormalize(jet.InverseTransformDirection(direction));
    const float offNose = std::acos(std::clamp(l.z, -1.0f, 1.0f)) * Math::Rad2Deg;
    // Round the nose from the jet's up, degrees: positive to its right.
    const float round = std::atan2(l.x, l.y) * Math::Rad2Deg;
    if (offNose < kRollAhead) {
        // Nearly ahead: banked a little towards its side (a right wing up rolls right), the nose
        // onto it by pitch; the wings level once it is on the nose.
        const float roll = -std::asin(std::clamp(jet.right().y, -1.0f, 1.0f)) * Math::Rad2Deg;
        const float side = std::asin(std::clamp(l.x, -1.0f, 1.0f)) * Math::Rad2Deg;
        const float wanted =
            offNose > kAimBand ? std::clamp(side * kBankPerDegree, -kBankMost, kBankMost) : 0.0f;
        if (std::fabs(roll - wanted) > kLevelBand) input.horizontal = roll < wanted ? 1.0f : -1.0f;
        const float above = std::asin(std::clamp(l.y, -1.0f, 1.0f)) * Math::Rad2Deg;
        // Pulled while banked its way: the nose then comes round to it.
        const bool bankedTowards = roll * side > 0.0f && std::fabs(roll) > kLevelBand;
        if (above > kAimBand * 0.5f || (std::fabs(side) > kAimBand && bankedTowards))
            input.vertical = -1.0f;
        else if (above < -kAimBand * 0.5f)
            input.vertical = 1.0f;
        return;
    }
    // Rolled until it lies above the nose, then pulled up to it (S pulls, W pushes).
    if (std::fabs(round) > kPushBand && offNose < 3.0f * kRollAhead) {
        input.vertical = 1.0f;
        return;
    }
    // Rolling and pulling at once turns the jet about an axis that can point at the target itself,
    // which then never comes round: the pull waits for the roll.
    if (std::fabs(round) > kRollBand) input.horizontal = round > 0.0f ? 1.0f : -1.0f;
    if (std::fabs(round) < kPullBand) input.vertical = -1.0f;
}

void PlaneAutoPilotSeat::Aim(const Vehicle& vehicle, const GameObject* target, const Vec3& point,
                             AutoPilotSeatInput& input) {
    const CameraManager* cameras = Scripts::cameras();
    const GameObject* camera = cameras ? cameras->activeCamera.get() : nullptr;
    if (!camera) return;
    const Transform* c = camera->transform();
    // The view banks with the wings: its pitch error is measured in its own frame.
    const Vec3 l = c->InverseTransformDirection(point - c->position());
    if (const CameraScript* script = camera->GetComponent<CameraScript>(); script && l.z > 0.0f)
        input.mouseY = HelicopterAutoPilotSeat::ViewPitch(*script, std::atan2(l.y, l.z) * Math::Rad2Deg);
    const float ahead = Math::Distance(c->position(), vehicle.transform()->position());
    const HeavyParts::ViewAim aim = HeavyParts::AimFromView(ahead);
    if (!aim.hit || Math::Distance(vehicle.transform()->position(), point) > kFireReach) return;
    if (!Owns(target, aim.rayHit.gameObject())) return;
    input.fire1 = true;
    shots += 1;
}

void PlaneAutoPilotSeat::Drive(const AutoPilotSeatFrame& frame, AutoPilotSeatInput& input) {
    const Vehicle* vehicle = frame.vehicle;
    if (!vehicle) return;
    const Transform& t = *vehicle->transform();
    const Vec3 p = t.position();
    const Vec3 forward = t.forward();
    // Over nothing (past the city's edge) the last ground seen holds.
    const float below = HelicopterAutoPilotSeat::HeightAboveGround(p);
    if (below < kNothingBelow) ground_ = p.y - below;
    const float floor =
        std::max(HelicopterAutoPilotSeat::HighestRoof(p, p + Level(forward) * kLookAhead), ground_) + kFloor;

    if (phase == Phase::TakeOff) {
        if (p.y < floor) {
            Steer(t, Limit(Level(forward), kClimbOut, kClimbOut), input);
            return;
        }
        phase = Phase::Attack;
    }
    const AutoTarget* target = frame.target && frame.target->object ? frame.target : nullptr;
    if (!target) {
        // Nothing to fight: on round at the floor.
        Steer(t, Limit(Level(forward) + Vec3(0.0f, (floor - p.y) * 0.01f, 0.0f), -10.0f, 10.0f), input);
        return;
    }
    const Vec3 point = HelicopterAutoPilotSeat::AimPoint(*target);
    const Vec3 to = point - p;
    const float distance = Math::Length(to);
    if (phase == Phase::Attack &&
        (distance < kPassed || (Math::Dot(to, forward) < 0.0f && distance < kRunIn))) {
        phase = Phase::Extend;
        extendFrom_ = point;
        passes += 1;
    }
    if (phase == Phase::Extend) {
        // Straight out, fast, to where a new pass has room to line up.
        const Vec3 away = Level(p - extendFrom_);
        input.jump = true;
        if (Math::Length(away) > kRunIn) phase = Phase::Attack;
        Vec3 out = Math::Length(away) > Math::Epsilon ? Math::SafeNormalize(away) : Level(forward);
        out.y = std::clamp((std::max(floor, p.y) - p.y) * 0.02f, 0.0f, 0.3f);
        Steer(t, out, input);
        return;
    }
    // The pass: at it, no steeper than the limit and never into the floor; slow, so the aim holds.
    Vec3 way = Limit(to, -kSteepest, kSteepest);
    if (p.y < floor + 10.0f) way = Limit(way, p.y < floor ? 10.0f : 0.0f, kSteepest);
    input.crouch = distance < kRunIn;
    Steer(t, way, input);
    Aim(*vehicle, target->object.get(), point, input);
}

KX_REGISTER_CLASS(PlaneAutoPilotSeat);

}  // namespace kx
