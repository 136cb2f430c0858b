#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <vector>

// Plain types of the physics world. No Bullet type appears here: the world keeps its Bullet objects
// behind handles.
namespace kx {

// Index + generation: a handle to a destroyed collider or body never aliases a new one.
struct PhysicsHandle {
    uint32_t index = 0;  // 0 = none
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const PhysicsHandle&) const = default;
    auto operator<=>(const PhysicsHandle&) const = default;
};
struct ColliderId : PhysicsHandle {};
struct BodyId : PhysicsHandle {};

enum class ShapeType { Box, Sphere, Capsule, ConvexHull, TriangleMesh };

// A collider's shape in its object's local space (before the object's scale).
struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};           // box: full extents
    float radius = 0.5f;            // sphere, capsule
    float height = 2.0f;            // capsule: total height including both caps
    int direction = 1;              // capsule axis: 0 x, 1 y, 2 z
    std::vector<glm::vec3> points;  // convex hull, triangle mesh vertices
    std::vector<uint32_t> indices;  // triangle mesh: three per triangle
};

struct PhysicsMaterial {
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
};

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Freeze flags of a rigid body.
enum RigidbodyConstraints : uint32_t {
    kFreezeNone = 0,
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezePosition = 14,
    kFreezeRotation = 112,
    kFreezeAll = 126,
};

// What a move of the capsule controller touched.
enum CollisionFlags : uint32_t {
    kCollidedNone = 0,
    kCollidedSides = 1,
    kCollidedAbove = 2,
    kCollidedBelow = 4,
};

struct RaycastHitInfo {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    ColliderId collider;
    BodyId body;  // the rigid body the collider belongs to, if any
};

struct ContactPointInfo {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // from the other collider towards this one
    float separation = 0.0f;
};

enum class NoticePhase { Enter, Stay, Exit };

// One pair's contact or trigger state after a step. For contacts, `points` and `relativeVelocity` are
// seen from `self` (normal pointing at self, relative velocity = self's minus other's at the contact).
struct PhysicsNotice {
    NoticePhase phase = NoticePhase::Enter;
    bool trigger = false;
    ColliderId self;
    ColliderId other;
    glm::vec3 relativeVelocity{0.0f};
    // Contact points (solids only), seen from self: PhysicsWorld::NoticePoints()[firstPoint ...].
    uint32_t firstPoint = 0;
    uint32_t pointCount = 0;
};

// One contact of a controller move.
struct ControllerHitInfo {
    ColliderId collider;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 moveDirection{0.0f};
    float moveLength = 0.0f;
};

struct ControllerDesc {
    glm::vec3 center{0.0f, 1.0f, 0.0f};
    float height = 2.0f;
    float radius = 0.5f;
    float slopeLimit = 45.0f;  // degrees
    float stepOffset = 0.3f;   // metres
    float skinWidth = 0.08f;   // metres
    float minMoveDistance = 0.001f;
};

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace kx
