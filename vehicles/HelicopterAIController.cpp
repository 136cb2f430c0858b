/*
 * Pilots attack helicopters with per-frame state machines. After lift-off a craft waits for its
 * target to come into range, turns body and gun towards it, fires in bursts with pauses between,
 * and after enough of them glides to another hover point. The HoverPoints functions hold the
 * flight steps the controllers share and change rotor speed, height and timer through references,
 * so the controllers own that state. LiftOff has to finish before SetPositions is called, as the
 * hover points are laid out around the place where the climb ends. Nothing advances while the game
 * is paused or without a target.
 */
#include "vehicles/HelicopterAIController.h"

#include "core/GameLayers.h"
#include "platform/Physics.h"
#include "vehicles/AiAim.h"
#include "vehicles/AimMath.h"
#include "vehicles/HeavyParts.h"

namespace kx {

namespace {

constexpr float kRiseRate = 0.25f;  // interpolation share per second towards 25 m above itself
constexpr float kMoveRate = 0.5f;   // of the way to the next point per second
constexpr float kArrived = 1.0f;    // m

void Hover(Rigidbody* body) {
    if (!body) return;
    // Rotation is frozen and gravity is off, so physics neither turns nor drops the craft; drag
    // bleeds off any speed that collisions give it.
    body->SetDrag(2.0f);
    body->SetAngularDrag(2.0f);
    body->SetConstraints(kFreezeRotation);
    body->SetUseGravity(false);
}

// The body turned towards the flattened target direction, nose down; returns the angle left.
float TurnBody(GameObject* aBody, const Vec3& aFrom, const Vec3& aTarget, float aShare) {
    // 180 is the largest angle there can be, so without a body the aim does not count as good
    // enough to fire.
    if (!aBody) return 180.0f;
    const Vec3 flat = Math::SafeNormalize(Vec3(aTarget.x - aFrom.x, 0.0f, aTarget.z - aFrom.z));
    const Quat goal = Math::LookRotation(flat) * Math::Euler(HelicopterAIController::kNoseDown, 0.0f, 0.0f);
    AiAim::TurnTowards(aBody, goal, aShare);
    return Math::Angle(goal, aBody->transform()->rotation());
}

void AimGun(GameObject* aGun, const GameObject* aBody, const Vec3& aTarget, float aShare) {
    if (!aGun || !aBody) return;
    const Vec3 dir =
        AimMath::AiBarrelDirection(aGun->transform()->position(), aTarget, aBody->transform()->forward());
    AiAim::TurnTowards(aGun, Math::LookRotation(dir), aShare);
}

}  // namespace

namespace HoverPoints {

std::array<Vec3, 5> Around(const Vec3& c) {
    return {c, c + Vec3(25, 0, 0), c + Vec3(0, 0, 25), c + Vec3(-25, 0, 0), c + Vec3(0, 0, -25)};
}

bool ClearWay(const Transform& aCraft, const Vec3& aPoint) {
    const Vec3 from = aCraft.position() + aCraft.forward();
    const Vec3 to = aPoint - from;
    const float length = Math::Length(to);
    // Already at the point: the way counts as clear, and the division by length below never sees
    // zero.
    if (length < Math::Epsilon) return true;
    return !Physics::Raycast(from, to / length, nullptr, length, GameLayers::kAimMask);
}

// Runs once per frame and returns true when the climb is done. First the rotor gains aStep per
// call, not per second: from 0 to 20 in steps of 0.1 takes about 200 frames. aBaseHeight is
// retaken during that time, so the climb is measured from where the craft really stands.
bool LiftOff(float& aRotorSpeed, float aSpinUpTo, float aStep, float& aBaseHeight, Transform& aCraft,
             float aDeltaTime) {
    if (aRotorSpeed < aSpinUpTo) {
        aRotorSpeed += aStep;
        aBaseHeight = aCraft.position().y + HelicopterAIController::kRise;
        return false;
    }
    if (aCraft.position().y >= aBaseHeight) return true;
    const Vec3 p = aCraft.position();
    // The goal moves up with the craft, so the climb keeps a steady rate: a quarter of 25 m is
    // 6.25 m/s.
    aCraft.SetPosition(
        Math::Lerp(p, p + Vec3(0.0f, HelicopterAIController::kRise, 0.0f), aDeltaTime * kRiseRate));
    return false;
}

// aStart has to stay fixed during a leg, because the position is worked out afresh between the two
// ends each time. The timer would reach 1 after 2 seconds whatever the distance; a 25 m leg ends
// at about 0.96, when 1 m is left. It is then zeroed for the next leg.
bool Glide(const Vec3& aStart, const Vec3& aPoint, float& aTimer, Transform& aCraft, float aDeltaTime) {
    aTimer += aDeltaTime * kMoveRate;
    aCraft.SetPosition(Math::Lerp(aStart, aPoint, aTimer));
    if (Math::Distance(aCraft.position(), aPoint) >= kArrived) return false;
    aTimer = 0.0f;
    return true;
}

}  // namespace HoverPoints

// ---- helicopter ----

void HelicopterAIController::Initialize() {
    helicopter = gameObject()->GetComponent<Helicopter>();
    if (!helicopter) return;
    Hover(helicopter->rigidBody.get());
    HeavyParts::SetLoop(helicopter->helicopterData.rotorSound.get(), true);
}

void HelicopterAIController::Update() {
    if (HeavyParts::Paused() || !helicopter) return;
    targetData = TargetManager::GetTargetData(gameObject());
    if (!targetData.target) return;
    HelicopterData& d = helicopter->helicopterData;
    deltaTime = HeavyParts::DeltaTime();
    d.currentRof -= deltaTime;
    Transform* t = transform();
    switch (state) {
        case State::INACTIVE:
            break;
        case State::LIFTOFF:
            if (HoverPoints::LiftOff(d.rotorSpeed, kSpinUpTo, kSpinUpStep, d.baseHeight, *t, deltaTime)) {
                SetPositions();
                state = State::IDLE;
            }
            break;
        case State::IDLE:
            if (targetData.distance <= d.idleToAimRange) state = State::AIM;
            break;
        case State::AIM:
            AimAI();
            // This check comes after AimAI and so cancels a shot just chosen when the target is
            // out of range.
            if (targetData.distance > d.idleToAimRange) state = State::IDLE;
            break;
        case State::FIRE:
            // The barrel is snapped onto the target before the shots, since Fire takes its
            // direction from the barrel.
            if (GameObject* barrel = d.barrel.get()) barrel->transform()->LookAt(targetData.position);
            Fire(d.muzzleFlash1.get(), targetData.gameObject.get());
            Fire(d.muzzleFlash2.get(), targetData.gameObject.get());
            // cooldown counts the volleys left in the burst. FIRE lasts one frame and goes back to
            // AIM until currentRof has run down; the reset value of 5 gives five volleys.
            cooldown -= 1;
            d.currentRof = d.rof;
            if (cooldown > 0) {
                state = State::AIM;
                break;
            }
            state = State::COOLDOWN;
            fired += 1;
            // After the second burst the craft moves instead of pausing. startPosition is fixed
            // here for the whole glide.
            if (fired == 2) {
                clearPath = false;
                startPosition = t->position();
                state = State::MOVING;
            }
            break;
        case State::COOLDOWN:
            cooldownTimer -= deltaTime;
            if (cooldownTimer <= 0.0f) {
                cooldown = 5;
                cooldownTimer = 3.0f;
                state = State::IDLE;
            }
            break;
        case State::MOVING: {
            // One point is tested per frame, so with every way blocked the craft hovers and keeps
            // trying.
            if (!clearPath) {
                CalculateNewPosition();
                break;
            }
            const bool arrived = HoverPoints::Glide(startPosition, movingPositions[currentPosition],
                                                    movementTimer, *t, deltaTime);
            AimAI();
            if (arrived) {
                fired = 0;
                cooldown = 5;
                cooldownTimer = 3.0f;
                state = State::IDLE;
            }
            break;
        }
    }
}

void HelicopterAIController::AimAI() {
    HelicopterData& d = helicopter->helicopterData;
    const float share = d.aimSpeed * deltaTime;
    const float left = TurnBody(d.body.get(), transform()->position(), targetData.position, share);
    AimGun(d.barrel.get(), d.body.get(), targetData.position, share);
    // The state test matters because MOVING aims too: without it a good aim would break off the
    // glide.
    if (state == State::AIM && left < d.aimToFireAngle && d.currentRof <= 0.0f) state = State::FIRE;
}

void HelicopterAIController::Fire(GameObject* aMuzzleFlash, GameObject* aTarget) {
    HelicopterData& d = helicopter->helicopterData;
    GameObject* barrel = d.barrel.get();
    if (!barrel || !aMuzzleFlash) return;
    HeavyParts::Shot("Weapons/M4Fire", barrel);
    HeavyParts::Fire(d.projectile, aMuzzleFlash->transform()->position(), barrel->transform()->forward(),
                     aTarget);
    HeavyParts::EmitEffect(aMuzzleFlash, 20);
}

void HelicopterAIController::SetPositions() {
    movingPositions = HoverPoints::Around(transform()->position());
}

void HelicopterAIController::CalculateNewPosition() {
    currentPosition = (currentPosition + 1) % 5;
    clearPath = HoverPoints::ClearWay(*transform(), movingPositions[currentPosition]);
}

// ---- Apache ----

void ApacheAIController::Initialize() {
    apache = gameObject()->GetComponent<Apache>();
    if (!apache) return;
    Hover(apache->rigidBody.get());
    HeavyParts::SetLoop(apache->apacheData.rotorSound.get(), true);
}

void ApacheAIController::Update() {
    if (HeavyParts::Paused() || !apache) return;
    targetData = TargetManager::GetTargetData(gameObject());
    if (!targetData.target) return;
    ApacheData& d = apache->apacheData;
    deltaTime = HeavyParts::DeltaTime();
    d.currentRof -= deltaTime;
    currentRof2 -= deltaTime;
    Transform* t = transform();
    bool bob = true;
    switch (state) {
        case State::INACTIVE:
            break;
        case State::LIFTOFF:
            // The bobbing at the end would pull the craft towards baseHeight while it is still
            // climbing.
            bob = false;
            if (HoverPoints::LiftOff(d.rotorSpeed, 20.0f, 0.1f, d.baseHeight, *t, deltaTime)) {
                SetPositions();
                state = State::IDLE;
            }
            break;
        case State::IDLE:
            if (targetData.distance <= d.idleToAimRange) state = State::AIM;
            break;
        case State::AIM:
            if (Aim()) {
                d.currentRof -= deltaTime;  // aimed: the gun's countdown runs twice as fast
                // Two gun bursts come first; from then on only rockets are fired, until the next
                // move resets fired.
                if (fired >= 2 && currentRof2 < 0.0f)
                    state = State::FIRE2;
                else if (fired <= 1 && d.currentRof < 0.0f)
                    state = State::FIRE;
            }
            if (targetData.distance > d.idleToAimRange) state = State::IDLE;
            break;
        case State::FIRE:
            if (GameObject* gun = d.gun.get())
                gun->transform()->LookAt(targetData.position + Vec3(0.0f, 0.5f, 0.0f));
            Fire1();
            cooldown -= 1;
            d.currentRof = d.rof;
            if (cooldown > 0) {
                state = State::AIM;
            } else {
                state = State::COOLDOWN;
                fired += 1;
                bob = false;
            }
            break;
        case State::FIRE2:
            // Rockets leave along the gun's forward direction, so turning the gun steers them,
            // here to 1 m below the target position.
            if (GameObject* gun = d.gun.get())
                gun->transform()->LookAt(targetData.position - Vec3(0.0f, 1.0f, 0.0f));
            currentRof2 = rof2;
            // The sign picks the pair of muzzles. A value of 1 fires the first pair and aims
            // again; -1 fires the second pair and adds to fired. A round that ended on -1 starts
            // the next one with 1, so it then takes two salvos to bring fired from 2 to 3 and
            // start the move.
            currentLauncher = -currentLauncher;
            if (currentLauncher == 1) {
                Fire2(d.muzzleFlash1.get());
                Fire2(d.muzzleFlash2.get());
                state = State::AIM;
            } else {
                Fire2(d.muzzleFlash3.get());
                Fire2(d.muzzleFlash4.get());
                fired += 1;
                bob = false;
                if (fired >= 3) {
                    clearPath = false;
                    startPosition = t->position();
                    state = State::MOVING;
                }
            }
            break;
        case State::COOLDOWN:
            cooldownTimer -= deltaTime;
            if (cooldownTimer <= 0.0f) {
                cooldown = 5;
                cooldownTimer = 1.0f;
                state = State::IDLE;
            }
            break;
        case State::MOVING: {
            if (!clearPath) {
                CalculateNewPosition();
                break;
            }
            const bool arrived = HoverPoints::Glide(startPosition, movingPositions[currentPosition],
                                                    movementTimer, *t, deltaTime);
            Aim();
            if (arrived) {
                fired = 0;
                cooldown = 5;
                cooldownTimer = 1.0f;
                state = State::IDLE;
            }
            break;
        }
    }
    if (bob && state != State::LIFTOFF) {
        // The timer doubles as the share of the way to the wanted height. At 60 frames a second it
        // runs 0.067, 0.133, 0.2, 0.267, so the offset changes sign every fourth frame. Only y is
        // touched, so a glide keeps its x and z.
        upAndDownTimer += deltaTime * 4.0f;
        const Vec3 p = t->position();
        t->SetPosition(Math::Lerp(p, Vec3(p.x, d.baseHeight + upAndDownMovement, p.z), upAndDownTimer));
        if (upAndDownTimer >= 0.25f) {
            upAndDownTimer = 0.0f;
            upAndDownMovement = -upAndDownMovement;
        }
    }
}

bool ApacheAIController::Aim() {
    ApacheData& d = apache->apacheData;
    const float share = d.aimSpeed * deltaTime;
    const float left = TurnBody(d.body.get(), transform()->position(), targetData.position, share);
    // The body turns first, so the gun's direction is worked out from this frame's heading.
    AimGun(d.gun.get(), d.body.get(), targetData.position, share);
    return left < d.aimToFireAngle;
}

void ApacheAIController::Fire1() {
    ApacheData& d = apache->apacheData;
    GameObject* gun = d.gun.get();
    GameObject* flash = d.muzzleFlash5.get();
    if (!gun || !flash) return;
    HeavyParts::Shot("Weapons/M4Fire", gun);
    HeavyParts::Fire(d.projectile, flash->transform()->position(), gun->transform()->forward());
    HeavyParts::PlayEffect(flash);
}

void ApacheAIController::Fire2(GameObject* aMuzzleFlash) {
    ApacheData& d = apache->apacheData;
    GameObject* gun = d.gun.get();
    if (!gun || !aMuzzleFlash) return;
    // A missing launcher only silences the shot; the rocket itself still leaves from the muzzle
    // flash.
    HeavyParts::Shot("Weapons/TankShot", d.rocketLauncher.get());
    HeavyParts::Fire(d.projectile2, aMuzzleFlash->transform()->position(), gun->transform()->forward(),
                     nullptr, apache->gameObject());
    HeavyParts::EmitEffect(aMuzzleFlash, 20);
}

void ApacheAIController::SetPositions() {
    movingPositions = HoverPoints::Around(transform()->position());
}

void ApacheAIController::CalculateNewPosition() {
    currentPosition = (currentPosition + 1) % 5;
    clearPath = HoverPoints::ClearWay(*transform(), movingPositions[currentPosition]);
}

KX_REGISTER_CLASS(HelicopterAIController);
KX_REGISTER_CLASS(HindAIController);
KX_REGISTER_CLASS(ApacheAIController);

}  // namespace kx
