/*
 * Ties a capsule controller in the physics simulation to the transform of a game object. Join
 * creates the simulated controller and records the settings, layer and transform version it was
 * made with. Sync compares the component with those records and passes on what changed, so fields
 * can be set freely between moves. Move syncs first, lets the simulation resolve the motion,
 * writes the resulting position back to the transform and then delivers the contacts to the
 * behaviours on the same object.
 */
#include "platform/CharacterController.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "platform/Time.h"
#include "platform/physics/ComponentHooks.h"
#include "platform/physics/PhysicsWorld.h"

namespace kx {

// Brings the public fields into a usable range without changing them. A capsule cannot be shorter
// than its two round ends: radius 0.5 with height 0.8 gives a height of 1.
ControllerDesc CharacterController::Desc() const {
    ControllerDesc d;
    d.center = center;
    d.height = std::max(height, 2.0f * radius);
    d.radius = std::max(radius, 1e-3f);
    d.slopeLimit = slopeLimit;
    d.stepOffset = std::max(0.0f, stepOffset);
    d.skinWidth = std::max(0.0f, skinWidth);
    return d;
}

ShapeDesc CharacterController::Shape() const {
    ShapeDesc s;
    s.type = ShapeType::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    return s;
}

void CharacterController::Join() {
    if (handle()) return;
    // Position, layer and version are recorded as created, so the first Sync finds nothing to pass
    // on unless something has changed since.
    appliedDesc_ = Desc();
    layer_ = gameObject()->layer();
    id_ = Physics::Simulation().CreateController(appliedDesc_, {transform()->position(), Quat(1, 0, 0, 0)},
                                                 layer_, reinterpret_cast<uintptr_t>(this));
    epoch_ = Physics::Epoch();
    version_ = transform()->worldVersion();
    physics_detail::Join(this);
}

void CharacterController::Sync() {
    const ColliderId id = handle();
    if (!id) return;
    PhysicsWorld& w = Physics::Simulation();
    if (gameObject()->layer() != layer_) w.SetColliderLayer(id, layer_ = gameObject()->layer());
    // The adjusted values are compared, not the raw fields, so a change that ends in the same
    // shape costs no update.
    const ControllerDesc d = Desc();
    if (d.center != appliedDesc_.center || d.height != appliedDesc_.height ||
        d.radius != appliedDesc_.radius || d.slopeLimit != appliedDesc_.slopeLimit ||
        d.stepOffset != appliedDesc_.stepOffset || d.skinWidth != appliedDesc_.skinWidth)
        w.SetControllerDesc(id, appliedDesc_ = d);
    if (transform()->worldVersion() != version_) {
        version_ = transform()->worldVersion();
        w.SetControllerPosition(id, transform()->position());  // moved by code: a teleport
    }
}

uint32_t CharacterController::Move(const Vec3& motion) {
    const ColliderId id = handle();
    if (!id) {
        Log::Warning("[CharacterController] Move on \"" + gameObject()->name() + "\" while it is not active");
        return kCollidedNone;
    }
    // Must come before the move: a teleport, new layer or new size set by code since the last one
    // would otherwise be missed, and the position written back below would overwrite the teleport.
    Sync();
    PhysicsWorld& w = Physics::Simulation();
    // The buffer of the last move, taken so a move made from a hit callback gets its own.
    std::vector<ControllerHitInfo> hits;
    hits.swap(hits_);
    hits.clear();
    flags_ = w.MoveController(id, motion, Time::deltaTime(), &hits);
    transform()->SetPosition(w.ControllerPosition(id));
    // The write above changed the version; without recording it the next Sync would take this move
    // for a teleport.
    version_ = transform()->worldVersion();
    // Each contact goes to the behaviours of this object before Move returns.
    Ref<CharacterController> self(this);
    // A callback may destroy this controller, so self is tested before each behaviour and after
    // each contact, and delivery stops once it is empty.
    for (const ControllerHitInfo& h : hits) {
        Collider* other = Physics::ColliderOf(h.collider);
        // An earlier callback may have removed the collider that was hit; such a contact is
        // dropped.
        if (!other || !w.IsValid(h.collider)) continue;
        ControllerColliderHit hit;
        hit.controller = this;
        hit.collider = other;
        hit.rigidbody = other->attachedRigidbody();
        hit.gameObject = other->gameObject();
        hit.transform = other->transform();
        hit.point = h.point;
        hit.normal = h.normal;
        hit.moveDirection = h.moveDirection;
        hit.moveLength = h.moveLength;
        GameObject* g = gameObject();
        const int count = g->componentCount();  // those there when delivery began
        // Behaviours added by a callback wait for a later contact, and the second bound covers
        // components removed meanwhile.
        for (int i = 0; i < count && self && i < g->componentCount(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(g->GetComponentAt(i));
            if (!b || !b->isActiveAndEnabled()) continue;
            b->OnControllerColliderHit(hit);
        }
        if (!self) break;
    }
    // Hands the buffer back so the next move can reuse its memory.
    if (self) hits_.swap(hits);
    return flags_;
}

bool CharacterController::isGrounded() const {
    return Physics::Simulation().ControllerGrounded(handle());
}
Vec3 CharacterController::velocity() const {
    return Physics::Simulation().ControllerVelocity(handle());
}

KX_REGISTER_CLASS(CharacterController);

}  // namespace kx
