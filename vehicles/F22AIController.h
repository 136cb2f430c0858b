#pragma once
// The jet's computer pilot: it climbs away, circles after a patrol point, and when the hero comes
// within range of the ground below it turns to pass over him, drops up to four bombs while it
// passes within 40 m, flies on, and returns to its patrol past the return distance. Terrain or a
// building just ahead of its nose crashes it.
#include "combat/TargetManager.h"
#include "vehicles/Aircraft.h"
#include "vehicles/VehicleInputController.h"

namespace kx {

class F22AIController : public VehicleInputController {
public:
    enum class State : int32_t { INACTIVE, FIRE, PATROL, LIFTOFF };
    static constexpr float kPatrolSpeed = 70.0f;   // m/s of the patrol point round its circle
    static constexpr float kReleaseRange = 40.0f;  // m from the aimed spot the bombs drop within
    static constexpr int32_t kShotsPerPass = 4;

    Ref<F22> f22;
    TargetData targetData;
    State state = State::LIFTOFF;
    float deltaTime = 0.0f;
    int32_t fired = 0;
    float returnToPatrolDistance = 250.0f;
    float rotateTimer = 3.0f;
    int32_t rotateDirection = -1;
    float thrustSpeed = 50.0f;  // m/s along its nose
    Vec3 attackPosition{0.0f}, targetPosition{0.0f}, groundPosition{0.0f};
    bool targetInRange = false;
    uint32_t layerMask = 8193;  // ground and buildings: what it crashes into

    void Initialize() override;
    void Update() override;
    void OnDestroy() override;
    void Attack();
    bool TargetInSight() const;
    void RotatePlaneInCircle();
    void ResetAngle();
    void CalculateTargetSideOfForward(const Vec3& aPosition, const Vec3& aTargetPosition);
    void Fire(GameObject* aTarget);

private:
    void Crash();
    void PatrolStep();
    bool placed_ = false;  // lift-off target taken from where it was put
};

}  // namespace kx
