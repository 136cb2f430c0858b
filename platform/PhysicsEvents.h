#pragma once
// What physics callbacks and queries hand to game code.
#include <vector>

#include "platform/Math.h"

namespace kx {

class Collider;
class Rigidbody;
class CharacterController;
class GameObject;
class Transform;

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any
    // The rigid body's object when there is one, else the collider's.
    Transform* transform() const;
    GameObject* gameObject() const;
};

struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};  // from the other collider towards this one
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// One pair's contact, seen from the receiving side.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other's rigid body, if any
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Vec3 relativeVelocity{0.0f};  // this side's velocity minus the other's at the first contact
    std::vector<ContactPoint> contacts;
};

// One contact of CharacterController::Move, delivered during the move.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;  // the collider's object
    Transform* transform = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    Vec3 moveDirection{0.0f};
    float moveLength = 0.0f;
};

}  // namespace kx
