#pragma once
// A rigid body: moves its object by physics. Colliders on the object and below it (down to the next
// rigid body) are its parts. Forces and torques added during a frame act over the next physics
// step; impulses and velocity changes act at once. After each step the body writes its pose back to
// the transform; moving the transform by code teleports a dynamic body and drives a kinematic one.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace kx {

class PhysicsService;
class Collider;

enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };
KX_ENUM_NAMES(RigidbodyInterpolation, None, Interpolate, Extrapolate);

class Rigidbody : public Component {
public:
    // Settings; direct writes take effect at the next physics step, setters at once.
    float mass = 1.0f;          // kilograms
    float drag = 0.0f;          // share of velocity lost per second
    float angularDrag = 0.05f;  // share of angular velocity lost per second
    bool useGravity = true;
    bool isKinematic = false;
    // Kept for the renderer, which draws bodies between their last two physics poses.
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    uint32_t constraints = kFreezeNone;  // RigidbodyConstraints flags

    void SetMass(float m);
    void SetDensity(float kilogramsPerCubicMetre);  // mass from the volume of its colliders
    void SetDrag(float d);
    void SetAngularDrag(float d);
    void SetUseGravity(bool on);
    void SetKinematic(bool on);
    void SetConstraints(uint32_t flags);

    Vec3 centerOfMass() const;  // in the object's local space
    void SetCenterOfMass(const Vec3& local);
    void ResetCenterOfMass();
    Vec3 worldCenterOfMass() const;

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vec3& w);
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;

    void AddForce(const Vec3& f, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& f, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // Kinematic bodies: where the body is put for the next step.
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    // The physics poses before and after the last step (for interpolation).
    const Pose& previousPose() const { return previous_; }
    const Pose& currentPose() const { return current_; }

    BodyId handle() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsService;
    friend class Collider;
    void Join();
    void Leave();
    void Sync();       // before a step
    void WriteBack();  // after a step

    BodyId id_;
    uint64_t epoch_ = 0;
    uint64_t version_ = ~0ull;
    float appliedMass_ = 1.0f, appliedDrag_ = 0.0f, appliedAngularDrag_ = 0.05f;
    bool appliedGravity_ = true, appliedKinematic_ = false;
    uint32_t appliedConstraints_ = 0;
    Pose previous_, current_;
    int serviceIndex_ = -1;
};

// mass, drag, angularDrag, useGravity, isKinematic, interpolation, and constraints as a list of
// flag names (["FreezePositionY", "FreezeRotation"]; also FreezePositionX/Z, FreezeRotationX/Y/Z,
// FreezePosition, FreezeAll; an empty list frees every axis).
template <>
struct FieldsOf<Rigidbody> {
    static const FieldTable& Table();
};

// The constraint flags of names such as "FreezeRotationY"; std::invalid_argument naming an unknown one.
uint32_t RigidbodyConstraintsOf(const std::vector<std::string>& names);
// The single-axis names of the flags set, X before Y before Z, position before rotation.
std::vector<std::string> RigidbodyConstraintNames(uint32_t flags);

}  // namespace kx
