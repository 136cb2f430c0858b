#pragma once
// Computer pilots of the helicopters: spin the rotor up, rise 25 m, then hover and turn to the
// hero, fire bursts, and after every second burst move to the next of five points around where
// they rose (once the way there is clear). The Apache does the same with a chin gun and rocket
// salvoes, bobbing up and down while it hovers. They move by placing the craft directly.
#include <array>

#include "combat/TargetManager.h"
#include "vehicles/Aircraft.h"
#include "vehicles/VehicleInputController.h"

namespace kx {

class HelicopterAIController : public VehicleInputController {
public:
    enum class State : int32_t { INACTIVE, IDLE, AIM, FIRE, COOLDOWN, MOVING, LIFTOFF };
    static constexpr float kRise = 25.0f;        // m above the start
    static constexpr float kSpinUpTo = 1200.0f;  // rotor speed before it rises
    static constexpr float kSpinUpStep = 6.0f;   // per frame
    static constexpr float kNoseDown = 30.0f;    // degrees of pitch while it aims

    Ref<Helicopter> helicopter;
    TargetData targetData;
    State state = State::LIFTOFF;
    float deltaTime = 0.0f;
    int32_t fired = 0;  // bursts since it last moved
    int32_t cooldown = 5;
    float cooldownTimer = 2.0f;
    bool clearPath = false;
    int32_t currentPosition = 0;
    std::array<Vec3, 5> movingPositions{};
    float movementTimer = 0.0f;
    Vec3 startPosition{0.0f};

    void Initialize() override;
    void Update() override;
    void AimAI();
    void Fire(GameObject* aMuzzleFlash, GameObject* aTarget);
    void SetPositions();
    void CalculateNewPosition();
};

class HindAIController : public HelicopterAIController {};

class ApacheAIController : public VehicleInputController {
public:
    enum class State : int32_t { INACTIVE, IDLE, AIM, FIRE, FIRE2, COOLDOWN, MOVING, LIFTOFF };

    Ref<Apache> apache;
    TargetData targetData;
    State state = State::LIFTOFF;
    float deltaTime = 0.0f;
    float rof2 = 0.0f;         // the rockets wait only for the aim
    float currentRof2 = 0.0f;  // its own rocket countdown
    int32_t fired = 0;
    int32_t currentLauncher = -1;
    int32_t cooldown = 5;
    float cooldownTimer = 1.0f;
    bool clearPath = false;
    int32_t currentPosition = 0;
    std::array<Vec3, 5> movingPositions{};
    float movementTimer = 0.0f;
    float upAndDownTimer = 0.0f;
    float upAndDownMovement = 0.25f;  // m of the hover bob
    Vec3 startPosition{0.0f};

    void Initialize() override;
    void Update() override;
    // Turns towards the hero; true when aimed within aimToFireAngle.
    bool Aim();
    void Fire1();
    void Fire2(GameObject* aMuzzleFlash);
    void SetPositions();
    void CalculateNewPosition();
};

// Shared by the helicopter pilots: the five points round the hover point, and a clear way to one.
namespace HoverPoints {
std::array<Vec3, 5> Around(const Vec3& aCentre);
bool ClearWay(const Transform& aCraft, const Vec3& aPoint);
// Spins the rotor up to aSpinUpTo by aStep a frame, then rises to HelicopterAIController::kRise
// above where it stood; true once at that height.
bool LiftOff(float& aRotorSpeed, float aSpinUpTo, float aStep, float& aBaseHeight, Transform& aCraft,
             float aDeltaTime);
// One frame of the glide from aStart to aPoint; true on arrival, with the timer reset.
bool Glide(const Vec3& aStart, const Vec3& aPoint, float& aTimer, Transform& aCraft, float aDeltaTime);
}  // namespace HoverPoints

}  // namespace kx
