/*
 * Flies a jet by moving its transform forward every frame and steering it through a small state
 * machine. Update refreshes the target, advances the jet and the patrol object it chases, tests
 * for a collision ahead, and only then runs the current state. Lift-off leads to patrol;
 * PatrolStep hands over to Attack once the target lies ahead within range, and the fire state
 * returns to patrol after the pass. Attack freezes the positions that the fire state measures
 * against, so the run stays straight even if the target moves.
 */
#include "vehicles/F22AIController.h"

#include "platform/Physics.h"
#include "vehicles/AimMath.h"
#include "vehicles/HeavyParts.h"

namespace kx {

namespace {
constexpr float kSightDegrees = 15.0f;
constexpr float kBankDegrees = 30.0f;
constexpr float kNoseProbe = 7.75f;  // m ahead of the centre, where the nose is
}  // namespace

void F22AIController::Initialize() {
    f22 = gameObject()->GetComponent<F22>();
    if (!f22) return;
    if (Rigidbody* body = f22->rigidBody.get()) {
        // Update writes the position itself, so the body is kinematic and gravity and drag are
        // kept out of the flight.
        body->SetKinematic(true);
        body->SetUseGravity(false);
        body->SetDrag(0.0f);
        body->SetAngularDrag(0.0f);
    }
    F22Data& d = f22->f22Data;
    GameObject* patrol = GameObject::Create("F22PatrolObject");
    patrol->transform()->SetPosition(d.liftOffTarget);
    d.patrolObject = patrol;
    f22->ActivateRearThrust();
    HeavyParts::SetLoop(d.flyingSound.get(), true);
}

void F22AIController::OnDestroy() {
    // The patrol object is created without a parent, so it would outlive the jet if it were not
    // destroyed here.
    if (f22)
        if (GameObject* patrol = f22->f22Data.patrolObject.get()) kx::Destroy(patrol);
}

void F22AIController::Update() {
    if (HeavyParts::Paused() || !f22) return;
    targetData = TargetManager::GetTargetData(gameObject());
    if (!targetData.target) return;
    F22Data& d = f22->f22Data;
    Transform* t = transform();
    if (!placed_) {
        // Set up before the registry put it at its spawn point: aim the climb from there.
        placed_ = true;
        f22->SetLiftOffTarget();
        if (GameObject* patrol = d.patrolObject.get()) patrol->transform()->SetPosition(d.liftOffTarget);
    }
    deltaTime = HeavyParts::DeltaTime();
    d.currentRof -= deltaTime;

    t->SetPosition(t->position() + t->forward() * (thrustSpeed * deltaTime));
    // The jet's x and z at the target's height, so distances measured from here to the target
    // ignore the altitude.
    groundPosition = Vec3(t->position().x, targetData.position.y, t->position().z);
    if (GameObject* patrol = d.patrolObject.get()) {
        // A circle of about 86 m radius.
        Transform* p = patrol->transform();
        // The turn is 70 / 1.5 = 46.7 degrees or 0.81 radians a second, and 70 / 0.81 gives the 86
        // m.
        p->SetPosition(p->position() - p->forward() * (kPatrolSpeed * deltaTime));
        p->Rotate(Math::Up, -kPatrolSpeed * deltaTime / 1.5f);
    }
    const Vec3 probe = t->position() + t->forward() * kNoseProbe + t->up() * 0.85f;
    if (Physics::Raycast(probe, t->forward(), nullptr, 1.0f, layerMask)) {
        Crash();
        return;
    }

    switch (state) {
        case State::INACTIVE:
            break;
        case State::LIFTOFF:
            // Thrust does the climbing: the nose is held on the lift-off target until the height
            // is within 1 m of baseHeight, then levelled with its heading kept.
            if (std::abs(t->position().y - d.baseHeight) > 1.0f) {
                t->LookAt(d.liftOffTarget);
            } else {
                d.liftOffTarget = t->position();
                Vec3 level = t->forward();
                level.y = 0.0f;
                t->LookAt(t->position() + level);
                state = State::PATROL;
            }
            break;
        case State::PATROL:
            PatrolStep();
            break;
        case State::FIRE:
            // Past the return distance it turns back to its patrol, whatever it has dropped: with a
            // slow rate of fire it would otherwise fly on for ever.
            if (Math::Distance(t->position(), attackPosition) > returnToPatrolDistance) {
                targetInRange = false;
                fired = 0;
                state = State::PATROL;
                break;
            }
            if (fired < kShotsPerPass) {
                // The countdown already ran once this frame, so while bombs remain in a pass the
                // wait between them is half of rof: a rof of 1 gives one every 0.5 seconds.
                d.currentRof -= deltaTime;
                if (d.currentRof <= 0.0f && Math::Distance(groundPosition, targetPosition) < kReleaseRange) {
                    d.currentRof = d.rof;
                    fired += 1;
                    Fire(targetData.gameObject.get());
                }
            }
            break;
    }
}

void F22AIController::PatrolStep() {
    F22Data& d = f22->f22Data;
    Transform* t = transform();
    const float toGround = Math::Distance(targetData.position, groundPosition);
    if (!targetInRange) {
        GameObject* patrol = d.patrolObject.get();
        const Vec3 toPatrol = patrol ? patrol->transform()->position() - t->position() : Vec3(0.0f);
        if (patrol && Math::Angle(toPatrol, t->forward()) < kSightDegrees) {
            ResetAngle();
            t->LookAt(patrol->transform()->position());
            if (Math::Length(toPatrol) < 30.0f) t->Rotate(Math::Forward, kBankDegrees);
        } else if (TargetInSight() && toGround < d.idleToAimRange) {
            Attack();
            return;
        } else {
            ResetAngle();
            RotatePlaneInCircle();
        }
        if (toGround < d.idleToAimRange) {
            // This class clears the flag only at the end of a pass, so the jet goes on turning
            // after a target that has left the range again.
            targetInRange = true;
            CalculateTargetSideOfForward(t->position(), targetData.position);
            if (TargetInSight()) {
                Attack();
                return;
            }
        } else {
            return;
        }
    }
    rotateTimer -= deltaTime;
    if (TargetInSight()) {
        Attack();
        return;
    }
    // Within 40 m of the target the turn changes sides, at most once in 3 seconds.
    if (toGround < kReleaseRange && rotateTimer <= 0.0f) {
        rotateTimer = 3.0f;
        rotateDirection = -rotateDirection;
    }
    ResetAngle();
    RotatePlaneInCircle();
}

bool F22AIController::TargetInSight() const {
    return AimMath::TargetInSight(groundPosition, targetData.position, transform()->forward());
}

void F22AIController::RotatePlaneInCircle() {
    const float f = AimMath::CircleTurnFactor(deltaTime);
    transform()->Rotate(Vec3(0.0f, float(rotateDirection) * f, float(rotateDirection) * -kBankDegrees));
}

// Keeps the heading and drops pitch and roll. It has to run before each banking turn, since Rotate
// adds to the current angles and 30 degrees of bank would pile up every frame.
void F22AIController::ResetAngle() {
    transform()->SetEulerAngles(Vec3(0.0f, transform()->eulerAngles().y, 0.0f));
}

void F22AIController::CalculateTargetSideOfForward(const Vec3& aPosition, const Vec3& aTargetPosition) {
    rotateDirection = AimMath::TargetSideOfForward(aPosition, aTargetPosition);
}

void F22AIController::Attack() {
    Transform* t = transform();
    // A target 100 m away gives 250 m, so the jet turns back about 150 m beyond the spot it aimed
    // at.
    returnToPatrolDistance = Math::Distance(groundPosition, targetData.position) + 150.0f;
    ResetAngle();
    t->LookAt(Vec3(targetData.position.x, t->position().y, targetData.position.z));
    attackPosition = t->position();
    targetPosition = targetData.position;
    state = State::FIRE;
}

void F22AIController::Fire(GameObject* aTarget) {
    F22Data& d = f22->f22Data;
    GameObject* body = d.turret.get();
    if (!body) return;
    HeavyParts::Shot(d.sound, d.barrel.get());
    HeavyParts::Fire(d.projectile2, body->transform()->position() - Vec3(0.0f, 1.0f, 0.0f),
                     body->transform()->forward(), aTarget, f22->gameObject());
}

void F22AIController::Crash() {
    F22* jet = f22.get();
    if (Rigidbody* body = jet->rigidBody.get()) body->SetUseGravity(true);
    jet->DeactivateRearThrust();
    if (GameObject* patrol = jet->f22Data.patrolObject.get()) kx::Destroy(patrol);
    jet->Kill();
}

KX_REGISTER_CLASS(F22AIController);

}  // namespace kx
