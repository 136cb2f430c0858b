/*
 * Ties a scene component to a body in the physics world, so that settings and transform moves flow
 * in before a step and the simulated pose flows out after it. Enabling creates the body and takes
 * over the colliders below it; disabling hands them back and destroys it. Settings live twice, as
 * the public field and as the value last sent, and Sync sends those that differ. A stored
 * transform version tells moves made by code from the ones WriteBack makes itself. Velocities,
 * forces and sleep state are not cached here but go straight to the world.
 */
#include "platform/Rigidbody.h"

#include <stdexcept>

#include <cmath>

#include "platform/CharacterController.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/physics/ComponentHooks.h"
#include "platform/physics/PhysicsWorld.h"

namespace kx {
namespace {

// False if a single component is NaN or infinite.
bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

// An id counts only in the epoch it was created in. Once Physics::Epoch() moves on, the stored id
// reads as empty: Sync and WriteBack do nothing and Join may create a new body.
BodyId Rigidbody::handle() const {
    return epoch_ == Physics::Epoch() ? id_ : BodyId{};
}

void Rigidbody::OnEnable() {
    Join();
}
void Rigidbody::OnDisable() {
    Leave();
}

// Does nothing while the body exists. The pose and version are recorded before Sync runs, so Sync
// sends settings and does not take the starting pose for a move.
void Rigidbody::Join() {
    if (handle()) return;
    PhysicsWorld& w = Physics::Simulation();
    const Pose pose{transform()->position(), transform()->rotation()};
    id_ = w.CreateBody(pose, reinterpret_cast<uintptr_t>(this));
    epoch_ = Physics::Epoch();
    // Both poses start equal, so interpolation has no stretch to cover from an earlier life of the
    // body.
    previous_ = current_ = pose;
    version_ = transform()->worldVersion();
    physics_detail::Join(this);
    // Colliders already in the world below this body (and no nearer body) become its parts.
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>()) {
        if (dynamic_cast<CharacterController*>(c) || !c->handle()) continue;
        // A collider below a nested body finds that body first and stays with it.
        if (c->GetComponentInParent<Rigidbody>() == this) c->AttachToBody();
    }
    appliedMass_ = -1.0f;  // push every setting
    // Set to the opposite of the wanted value, so the comparison in Sync differs and the flag is
    // sent even when it is false.
    appliedKinematic_ = !isKinematic;
    Sync();
}

// Colliders are let go before the body they refer to is destroyed. The search passes true to take
// in inactive objects too, since a part may have been deactivated while still attached.
void Rigidbody::Leave() {
    if (BodyId id = handle()) {
        for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(true))
            if (c->attachedRigidbody() == this) {
                c->body_.Reset();
                c->version_ = ~0ull;  // re-posed as a static collider at the next step
            }
        Physics::Simulation().DestroyBody(id);
    }
    // Also drops an id left from an earlier epoch, for which the block above is skipped.
    id_ = {};
    physics_detail::Leave(this);
}

// Each assignment inside a call records the value as it is sent: a mass changed from 1 to 2 goes
// out once, and the next Sync finds 2 on both sides. The kinematic flag goes first, so the pose
// below is applied in the mode the body now has.
void Rigidbody::Sync() {
    const BodyId id = handle();
    if (!id) return;
    PhysicsWorld& w = Physics::Simulation();
    if (isKinematic != appliedKinematic_) w.SetKinematic(id, appliedKinematic_ = isKinematic);
    // NaN differs even from itself, so without the finite test it would be sent at each Sync.
    if (mass != appliedMass_ && std::isfinite(mass)) w.SetMass(id, appliedMass_ = mass);
    if (drag != appliedDrag_) w.SetDrag(id, appliedDrag_ = drag);
    if (angularDrag != appliedAngularDrag_) w.SetAngularDrag(id, appliedAngularDrag_ = angularDrag);
    if (useGravity != appliedGravity_) w.SetUseGravity(id, appliedGravity_ = useGravity);
    if (constraints != appliedConstraints_) w.SetConstraints(id, appliedConstraints_ = constraints);
    if (transform()->worldVersion() != version_) {
        // Recorded before the finite test: a broken pose is skipped once and not looked at again
        // until the transform changes.
        version_ = transform()->worldVersion();
        const Pose p{transform()->position(), transform()->rotation()};
        if (!Finite(p.position) || !Finite(p.rotation)) return;
        if (isKinematic)
            w.MoveKinematic(id, p);
        else
            w.SetBodyPose(id, p);  // moved by code: a teleport
    }
}

void Rigidbody::WriteBack() {
    const BodyId id = handle();
    if (!id) return;
    PhysicsWorld& w = Physics::Simulation();
    previous_ = current_;
    // The transform is left alone here: it drives a kinematic body, and a sleeping one has not
    // moved. Only the pose pair advances.
    if (isKinematic || w.IsSleeping(id)) {
        current_ = w.BodyPose(id);
        return;
    }
    const Pose p = w.BodyPose(id);
    // previous_ has already taken current_, so after a broken pose both hold the last good one.
    if (!Finite(p.position) || !Finite(p.rotation)) return;  // never hand a broken pose to the scene
    current_ = p;
    transform()->SetPositionAndRotation(p.position, p.rotation);
    // Taken after the write; otherwise the next Sync would see the body's own movement as a
    // teleport.
    version_ = transform()->worldVersion();
}

// Like the other setters that call Sync, this also sends whatever else is pending, including a
// moved transform.
void Rigidbody::SetMass(float m) {
    mass = m;
    Sync();
}
void Rigidbody::SetDensity(float density) {
    if (BodyId id = handle()) {
        Physics::Simulation().SetDensity(id, density);
        // The world works out the mass; storing it in both copies keeps Sync from sending it back.
        // Without a body the field stays as it was.
        mass = appliedMass_ = Physics::Simulation().Mass(id);
    }
}
void Rigidbody::SetDrag(float d) {
    drag = d;
    Sync();
}
void Rigidbody::SetAngularDrag(float d) {
    angularDrag = d;
    Sync();
}
void Rigidbody::SetUseGravity(bool on) {
    useGravity = on;
    Sync();
}
void Rigidbody::SetKinematic(bool on) {
    isKinematic = on;
    Sync();
}
void Rigidbody::SetConstraints(uint32_t flags) {
    constraints = flags;
    Sync();
}

Vec3 Rigidbody::centerOfMass() const {
    return Physics::Simulation().CenterOfMass(handle());
}
void Rigidbody::SetCenterOfMass(const Vec3& local) {
    if (Finite(local)) Physics::Simulation().SetCenterOfMass(handle(), local);
}
void Rigidbody::ResetCenterOfMass() {
    Physics::Simulation().ResetCenterOfMass(handle());
}
Vec3 Rigidbody::worldCenterOfMass() const {
    return Physics::Simulation().WorldCenterOfMass(handle());
}
Vec3 Rigidbody::velocity() const {
    return Physics::Simulation().Velocity(handle());
}
void Rigidbody::SetVelocity(const Vec3& v) {
    Physics::Simulation().SetVelocity(handle(), v);
}
Vec3 Rigidbody::angularVelocity() const {
    return Physics::Simulation().AngularVelocity(handle());
}
void Rigidbody::SetAngularVelocity(const Vec3& v) {
    Physics::Simulation().SetAngularVelocity(handle(), v);
}
Vec3 Rigidbody::GetPointVelocity(const Vec3& p) const {
    return Physics::Simulation().PointVelocity(handle(), p);
}

void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
    Physics::Simulation().AddForce(handle(), f, mode);
}
void Rigidbody::AddRelativeForce(const Vec3& f, ForceMode mode) {
    Physics::Simulation().AddRelativeForce(handle(), f, mode);
}
void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
    Physics::Simulation().AddTorque(handle(), t, mode);
}
void Rigidbody::AddRelativeTorque(const Vec3& t, ForceMode mode) {
    Physics::Simulation().AddRelativeTorque(handle(), t, mode);
}
void Rigidbody::AddForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
    Physics::Simulation().AddForceAtPosition(handle(), f, p, mode);
}
void Rigidbody::AddExplosionForce(float force, const Vec3& center, float radius, float upwards,
                                  ForceMode mode) {
    Physics::Simulation().AddExplosionForce(handle(), force, center, radius, upwards, mode);
}

// Goes through the transform, so Sync picks a kinematic move or a teleport. Without a body the
// transform still moves.
void Rigidbody::MovePosition(const Vec3& p) {
    if (!Finite(p)) return;
    transform()->SetPosition(p);
    Sync();
}
void Rigidbody::MoveRotation(const Quat& q) {
    if (!Finite(q)) return;
    transform()->SetRotation(q);
    Sync();
}

bool Rigidbody::IsSleeping() const {
    return Physics::Simulation().IsSleeping(handle());
}
void Rigidbody::WakeUp() {
    Physics::Simulation().WakeUp(handle());
}
void Rigidbody::Sleep() {
    Physics::Simulation().Sleep(handle());
}

KX_REGISTER_CLASS(Rigidbody);

namespace {

struct ConstraintName {
    std::string_view name;
    uint32_t flags;
};
// Order matters: RigidbodyConstraintNames reads only the leading single-axis entries, and its
// output follows their order.
constexpr ConstraintName kConstraintNames[] = {
    {"FreezePositionX", kFreezePositionX},
    {"FreezePositionY", kFreezePositionY},
    {"FreezePositionZ", kFreezePositionZ},
    {"FreezeRotationX", kFreezeRotationX},
    {"FreezeRotationY", kFreezeRotationY},
    {"FreezeRotationZ", kFreezeRotationZ},
    {"FreezePosition", kFreezePosition},
    {"FreezeRotation", kFreezeRotation},
    {"FreezeAll", kFreezeAll},
};
constexpr int kSingleAxisNames = 6;  // the first six name one flag each

}  // namespace

// Flags are combined with OR, so order and duplicates make no difference, and an empty list gives
// kFreezeNone. Names must match exactly, including case.
uint32_t RigidbodyConstraintsOf(const std::vector<std::string>& names) {
    uint32_t flags = kFreezeNone;
    for (const std::string& name : names) {
        const ConstraintName* found = nullptr;
        for (const ConstraintName& c : kConstraintNames)
            if (c.name == name) found = &c;
        if (!found)
            throw std::invalid_argument("\"" + name + "\" is no constraint (FreezePositionX ... FreezeAll)");
        flags |= found->flags;
    }
    return flags;
}

// Combined names are not produced, as the loop stops before them; no flags give an empty list.
std::vector<std::string> RigidbodyConstraintNames(uint32_t flags) {
    std::vector<std::string> names;
    for (int i = 0; i < kSingleAxisNames; ++i)
        if (flags & kConstraintNames[i].flags) names.emplace_back(kConstraintNames[i].name);
    return names;
}

const FieldTable& FieldsOf<Rigidbody>::Table() {
    static const FieldTable t = [] {
        FieldTable table;
        table.typeName = "Rigidbody";
        KX_FOR_EACH(KX_FIELD_ENTRY, Rigidbody, mass, drag, angularDrag, useGravity, isKinematic,
                    interpolation)
        FieldInfo constraints;
        constraints.name = "constraints";
        constraints.kind = FieldKind::StringList;
        // Writes the field only; the body gets it at the next Sync. An unknown name throws before
        // the assignment, so the old flags remain.
        constraints.set = [](void* object, const FieldValue& value) {
            static_cast<Rigidbody*>(object)->constraints =
                RigidbodyConstraintsOf(std::get<std::vector<std::string>>(value));
        };
        constraints.get = [](const void* object) {
            return FieldValue(RigidbodyConstraintNames(static_cast<const Rigidbody*>(object)->constraints));
        };
        table.fields.push_back(std::move(constraints));
        return table;
    }();
    return t;
}

}  // namespace kx
