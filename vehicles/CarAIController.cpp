/*
 * Steers a car round a square route by writing the same axes a player's seat would. Initialize
 * derives the route from the spawn data and must run before Step. Each Step first settles the
 * state from health, distance and timers, then lets Drive aim at a point further along the route,
 * except in reverse, where the controls are held. The route is measured as one distance along the
 * perimeter, which RingPoint and RingDistance convert to and from positions.
 */
#include "vehicles/CarAIController.h"

#include <cmath>

#include "combat/TargetManager.h"
#include "core/Data.h"
#include "core/Scripts.h"
#include "platform/Time.h"

namespace kx {

void CarAIController::Initialize() {
    car = gameObject()->GetComponent<Car>();
    Car* c = car.get();
    if (!c) return;
    c->Unfreeze();
    // Baseline for spotting hits: Step treats any drop below the last seen health as one.
    lastHealth = c->vehicleData.health;
    // The route: the square round the centre of its group (the block), through where it stands.
    const GameObject* group = c->spawnData.gameObject.get();
    // Without a group the centre is the spawn point itself, which makes ringHalf 0 and the car
    // drive straight on.
    ringCentre = group ? group->transform()->position() : c->spawnData.position;
    // The seat is taken before the car is put at its spawn point: the route starts from there.
    const Vec3 at = c->spawnData.position;
    const Vec3 p = at - ringCentre;
    // The larger offset puts the spawn point on the square's edge: offsets of 20 and -12 give a
    // half side of 20.
    ringHalf = std::max(std::abs(p.x), std::abs(p.z));
    if (ringHalf < minRing) ringHalf = 0.0f;
    if (ringHalf > 0.0f) {
        // Along the ring the way it faces.
        const float s = RingDistance(at);
        const Vec3 tangent = RingPoint(s + 1.0f) - RingPoint(s);
        direction = glm::dot(tangent, c->spawnData.rotation * Math::Forward) >= 0.0f ? 1.0f : -1.0f;
    }
    state = State::CRUISE;
}

// Needs ringHalf above 0, since the perimeter is the divisor. With r = 10 the perimeter is 80: s =
// 25 lies 5 along the second side, at (10, -5), and s = -5 wraps to 75, at (-10, -5).
Vec3 CarAIController::RingPoint(float s) const {
    const float r = ringHalf, side = 2.0f * r, round = 8.0f * r;
    s = std::fmod(s, round);
    if (s < 0.0f) s += round;
    Vec3 p;
    if (s < side)
        p = Vec3(-r + s, 0.0f, -r);
    else if (s < 2 * side)
        p = Vec3(r, 0.0f, -r + (s - side));
    else if (s < 3 * side)
        p = Vec3(r - (s - 2 * side), 0.0f, r);
    else
        p = Vec3(-r, 0.0f, r - (s - 3 * side));
    return ringCentre + p;
}

// Picks the side by the larger offset and clamps the other one to it. With r = 10, an offset of
// (12, 3) gives 20 + 13 = 33, and RingPoint(33) returns (10, 3).
float CarAIController::RingDistance(const Vec3& aPoint) const {
    const float r = ringHalf;
    const Vec3 p = aPoint - ringCentre;
    const float x = std::clamp(p.x, -r, r), z = std::clamp(p.z, -r, r);
    if (std::abs(p.z) >= std::abs(p.x)) return p.z < 0.0f ? x + r : 4.0f * r + (r - x);
    return p.x > 0.0f ? 2.0f * r + (z + r) : 6.0f * r + (r - z);
}

void CarAIController::Update() {
    const Data* data = Scripts::data();
    if (data && data->pause) return;
    const TargetData target = TargetManager::GetTargetData(gameObject());
    Step(Time::deltaTime(), target.target, target.position);
}

void CarAIController::Step(float aDeltaTime, bool aHasTarget, const Vec3& aTarget) {
    Car* c = car.get();
    if (!c || c->vehicleData.destroyed) {
        state = State::INACTIVE;
        verAxis = horAxis = 0.0f;
        return;
    }
    // With no hero the distance is infinite, so it raises no alarm and lets a fleeing car calm
    // down.
    const float distance = aHasTarget ? glm::length(aTarget - c->transform()->position()) : INFINITY;
    const bool hit = c->vehicleData.health < lastHealth;
    lastHealth = c->vehicleData.health;
    const float fwd = c->ForwardSpeed();
    switch (state) {
        case State::INACTIVE:
        case State::CRUISE:
            state = State::CRUISE;
            if (hit || distance < alarmRange) {
                state = State::FLEE;
                timer = 0.0f;
            }
            break;
        case State::FLEE:
            // The time beyond calmRange must be unbroken. Between alarmRange and calmRange a
            // fleeing car keeps fleeing, so it does not flicker between states.
            timer = distance > calmRange ? timer + aDeltaTime : 0.0f;
            if (hit) timer = 0.0f;
            if (timer >= calmTime) state = State::CRUISE;
            break;
        case State::REVERSE:
            timer -= aDeltaTime;
            if (timer <= 0.0f) {
                state = resumeState;
                timer = 0.0f;
                stuckTimer = 0.0f;
            }
            break;
    }
    if (state == State::REVERSE) {
        // Backs out with the wheels turned the other way (set on the way in).
        verAxis = -1.0f;
        // Returns before Drive, which would overwrite the turned wheels.
        return;
    }
    const bool fleeing = state == State::FLEE;
    Drive(aDeltaTime, fleeing ? c->carData.maxSpeed * fleeShare : cruiseSpeed,
          fleeing ? lookAhead * 1.5f : lookAhead);
    stuckTimer = verAxis > 0.5f && std::abs(fwd) < 1.0f ? stuckTimer + aDeltaTime : 0.0f;
    if (stuckTimer >= stuckTime) {
        resumeState = state;
        state = State::REVERSE;
        timer = reverseTime;
        stuckTimer = 0.0f;
        // Flipped after Drive has set it, and kept until the reversing ends.
        horAxis = -horAxis;
    }
}

void CarAIController::Drive(float, float aSpeed, float aLookAhead) {
    Car* c = car.get();
    const Transform& t = *c->transform();
    float angle = 0.0f;
    if (ringHalf > 0.0f) {
        const Vec3 goal = RingPoint(RingDistance(t.position()) + direction * aLookAhead);
        const Vec3 local = t.InverseTransformPoint(goal);
        angle = glm::degrees(std::atan2(local.x, local.z));
    }
    // A goal 15 degrees to the right gives 0.5. Beyond 25 degrees the wanted speed is halved.
    horAxis = std::clamp(angle / fullLockAngle, -1.0f, 1.0f);
    horAxisAsBool = std::abs(horAxis) > 0.1f;
    // Slower through the corners.
    const float want = std::abs(angle) > 25.0f ? aSpeed * 0.5f : aSpeed;
    // Full throttle from 2 m/s below the wanted speed; above it the axis goes negative and brakes.
    verAxis = std::clamp((want - c->ForwardSpeed()) * 0.5f, -1.0f, 1.0f);
    verAxisAsBool = std::abs(verAxis) > 0.1f;
    drift = false;
}

KX_REGISTER_CLASS(CarAIController);

}  // namespace kx
