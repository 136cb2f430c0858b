#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Exact ray and capsule tests against the simple shapes. Used by the static city set and by the
// controller, where going through Bullet's general convex code costs several times more.
namespace kx::shapemath {

// A simple shape in world space. Capsules and boxes carry their orientation.
struct SimpleShape {
    enum Kind { Box, Sphere, Capsule } kind = Box;
    glm::vec3 center{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 half{0.5f};      // box half extents
    float radius = 0.5f;       // sphere, capsule
    float halfSegment = 0.5f;  // capsule: half length of the inner segment
    int axis = 1;              // capsule axis in local space
};

// Ray from outside: first entry t in [0, maxT] with the outward normal. A ray that starts inside
// the shape reports nothing (it does not hit the thing it starts in).
bool Raycast(const SimpleShape& s, const glm::vec3& origin, const glm::vec3& dir, float maxT, float& t,
             glm::vec3& normal);

// Distance between a capsule (segment a-b, radius r) and the shape. When they overlap, `depth` > 0,
// `normal` points from the shape to the capsule and `point` lies on the shape's surface.
struct Contact {
    bool touching = false;
    float depth = 0.0f;
    glm::vec3 normal{0.0f};
    glm::vec3 point{0.0f};
    // Normal of the face the contact lies on; on an edge or corner the face nearest to facing up.
    // It tells a slope from the rounded edge of a step.
    glm::vec3 surfaceNormal{0.0f};
};
Contact CapsuleContact(const glm::vec3& a, const glm::vec3& b, float r, const SimpleShape& s, float margin);

bool SphereOverlap(const glm::vec3& c, float r, const SimpleShape& s);

// World-space bounds of the shape.
void Bounds(const SimpleShape& s, glm::vec3& mn, glm::vec3& mx);

// Closest points between segments p1-q1 and p2-q2; returns squared distance.
float ClosestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                            const glm::vec3& q2, glm::vec3& c1, glm::vec3& c2);

}  // namespace kx::shapemath
