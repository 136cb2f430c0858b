#pragma once
// How colliders and rigid bodies join the physics service's step lists (Physics.cpp).
namespace kx {
class Collider;
class Rigidbody;
namespace physics_detail {
void Join(Collider* c);
void Leave(Collider* c);
void Join(Rigidbody* b);
void Leave(Rigidbody* b);
}  // namespace physics_detail
}  // namespace kx
