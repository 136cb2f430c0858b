#pragma once
// How colliders and rigid bodies join the physics service's step lists (Physics.cpp).
namespace kx {
class Collider;
class GameObject;
class Rigidbody;
namespace physics_detail {
void Join(Collider* c);
void Leave(Collider* c);
// Puts a joined collider in the list its object's static hint and its body call for.
void Refile(Collider* c);
// A static object with colliders moved or changed layer: they are synced at the next step.
void Changed(const GameObject& g);
void Join(Rigidbody* b);
void Leave(Rigidbody* b);
}  // namespace physics_detail
}  // namespace kx
