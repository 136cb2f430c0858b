#pragma once
// The capsule character controller: moved by displacements, it slides along what it hits, climbs
// steps up to stepOffset, refuses slopes steeper than slopeLimit and reports each contact of a move
// to the behaviours of its object (OnControllerColliderHit) before Move returns. The capsule stays
// upright; it is a collider of its object's layer that rays hit, and it enters and leaves triggers.
#include <cstdint>

#include "platform/Collider.h"

namespace kx {

class CharacterController : public Collider {
public:
    CharacterController() { center = Vec3(0.0f); }
    float height = 2.0f;       // metres, caps included
    float radius = 0.5f;       // metres
    float slopeLimit = 45.0f;  // degrees
    float stepOffset = 0.3f;   // metres
    float skinWidth = 0.08f;   // metres

    // Moves by motion (world space); returns CollisionFlags (Sides 1, Above 2, Below 4).
    uint32_t Move(const Vec3& motion);

    bool isGrounded() const;
    Vec3 velocity() const;  // achieved displacement of the last move over its frame time
    uint32_t collisionFlags() const { return flags_; }

protected:
    ShapeDesc Shape() const override;
    void Join() override;
    void Sync() override;

private:
    ControllerDesc Desc() const;
    ControllerDesc appliedDesc_;
    uint32_t flags_ = 0;
    std::vector<ControllerHitInfo> hits_;  // kept from move to move
};

KX_FIELDS(CharacterController, center, height, radius, slopeLimit, stepOffset, skinWidth);

}  // namespace kx
