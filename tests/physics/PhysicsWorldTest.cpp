/*
 * Checks PhysicsWorld from the outside: tests build a world of their own, place colliders and
 * bodies through small helpers, then apply forces, step by 0.02 s or run queries, and compare the
 * outcome with values worked out by hand. Parameterised suites run one test body over tables of
 * force modes, layer masks and trigger pairings. Notices are read straight after the Step that
 * made them. The layer table behind Layers is shared by the whole process, so tests that change it
 * or check its names call Layers::Reset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "core/GameLayers.h"
#include "platform/Layers.h"
#include "platform/physics/PhysicsWorld.h"

namespace kx {
namespace {

// The size is the full edge length, not the half extent: the wall in the ray hit test is 1 wide,
// stands at x = 5 and is hit at 4.5.
ShapeDesc Box(glm::vec3 size) {
    ShapeDesc s;
    s.type = ShapeType::Box;
    s.size = size;
    return s;
}
ShapeDesc Sphere(float r) {
    ShapeDesc s;
    s.type = ShapeType::Sphere;
    s.radius = r;
    return s;
}
// glm::quat takes w first, so (1, 0, 0, 0) is the identity rotation.
Pose At(glm::vec3 p) {
    return {p, glm::quat(1, 0, 0, 0)};
}

// The collider is created at the body's own pose and attached with a default Pose, and the mass is
// set once the shape is on the body. Pass colliderOut when the test must recognise the collider in
// hits or notices; it may be null.
BodyId MakeBody(PhysicsWorld& w, const ShapeDesc& shape, glm::vec3 p, float mass, int layer = 0,
                ColliderId* colliderOut = nullptr) {
    const BodyId b = w.CreateBody(At(p));
    const ColliderId c = w.CreateCollider(shape, At(p), glm::vec3(1), layer, false);
    w.AttachCollider(c, b, Pose{});
    w.SetMass(b, mass);
    if (colliderOut) *colliderOut = c;
    return b;
}

// One row per mode. The flag matters because Force and Acceleration wait for the next step, while
// Impulse and VelocityChange must show in the velocity at once.
struct ForceCase {
    ForceMode mode;
    bool immediate;    // changes velocity before any step
    float expectedVx;  // after one step of 0.02 s, F = 10, m = 2
};

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

// The velocity is read three times: before a step, after the first and after the second. Together
// the readings tell a mode that acts at once from one that waits, and a force that is used up from
// one that keeps pushing.
TEST_P(ForceModes, ChangeVelocityAsTheModeSays) {
    const ForceCase c = GetParam();
    PhysicsWorld w;
    const BodyId b = MakeBody(w, Sphere(0.5f), {0, 10, 0}, 2.0f);
    w.SetUseGravity(b, false);
    w.AddForce(b, {10, 0, 0}, c.mode);
    // The waiting modes must still read 0 here, so a mode applied too early fails as surely as one
    // applied too late.
    EXPECT_NEAR(w.Velocity(b).x, c.immediate ? c.expectedVx : 0.0f, 1e-5f);
    w.Step(0.02f);
    EXPECT_NEAR(w.Velocity(b).x, c.expectedVx, 1e-4f);
    // A force acts over one step only.
    w.Step(0.02f);
    // With Force the velocity stays at 0.1; a force kept for the second step would make it 0.2.
    // The equality also needs the body to have no linear drag by default.
    EXPECT_NEAR(w.Velocity(b).x, c.expectedVx, 1e-4f);
}

// Only Force and Impulse divide by the mass of 2, and only Force and Acceleration multiply by the
// step. The expected speeds are therefore 0.1, 0.2, 5 and 10.
INSTANTIATE_TEST_SUITE_P(Physics, ForceModes,
                         ::testing::Values(ForceCase{ForceMode::Force, false, 10.0f / 2.0f * 0.02f},
                                           ForceCase{ForceMode::Acceleration, false, 10.0f * 0.02f},
                                           ForceCase{ForceMode::Impulse, true, 10.0f / 2.0f},
                                           ForceCase{ForceMode::VelocityChange, true, 10.0f}));

// Both calls fall before the same step, so they must sum: 2 / 1 * 0.02 = 0.04, where a second call
// that replaced the first would give 0.02. Gravity is left on and adds -0.1962 along y in that
// step.
TEST(PhysicsBodies, ForcesAddedTwiceInAFrameAddUpAndGravityPulls) {
    PhysicsWorld w;
    const BodyId b = MakeBody(w, Sphere(0.5f), {0, 10, 0}, 1.0f);
    w.AddForce(b, {1, 0, 0});
    w.AddForce(b, {1, 0, 0});
    w.Step(0.02f);
    EXPECT_NEAR(w.Velocity(b).x, 2.0f * 0.02f, 1e-5f);
    EXPECT_NEAR(w.Velocity(b).y, -9.81f * 0.02f, 1e-4f);
}

// The impulse acts 1 m along +x from the centre, so the torque (1, 0, 0) x (0, 0, 1) points along
// -y. An impulse changes velocities at once, so no step is needed before reading them.
TEST(PhysicsBodies, ForceAtPositionSpinsAndPointVelocityFollows) {
    PhysicsWorld w;
    const BodyId b = MakeBody(w, Box({1, 1, 1}), {0, 10, 0}, 1.0f);
    w.SetUseGravity(b, false);
    w.AddForceAtPosition(b, {0, 0, 1}, {1, 10, 0}, ForceMode::Impulse);
    // The magnitude is tested because the spin itself is negative about y.
    EXPECT_GT(std::fabs(w.AngularVelocity(b).y), 0.1f);
    const glm::vec3 lin = w.Velocity(b);
    const glm::vec3 atEdge = w.PointVelocity(b, {1, 10, 0});
    EXPECT_GT(atEdge.z, lin.z);  // the pushed side moves faster than the centre
}

// The box holds 2 * 1 * 1 = 2 cubic metres, so density 3 gives mass 6 and replaces the 1 set by
// MakeBody. Gravity stays on for the second half: without the freeze one step would leave a y
// velocity of about -0.196.
TEST(PhysicsBodies, DensityGivesMassFromVolumeAndConstraintsFreeze) {
    PhysicsWorld w;
    const BodyId b = MakeBody(w, Box({2, 1, 1}), {0, 10, 0}, 1.0f);
    w.SetDensity(b, 3.0f);
    EXPECT_NEAR(w.Mass(b), 6.0f, 1e-4f);
    w.SetConstraints(b, kFreezePositionY);
    w.Step(0.02f);
    EXPECT_NEAR(w.Velocity(b).y, 0.0f, 1e-6f);
    EXPECT_NEAR(w.BodyPose(b).position.y, 10.0f, 1e-5f);
}

// A constraint that only blocked new forces would let the old motion run on. The impulse gives
// about 1 m/s along z, so over the 50 steps, one second, the body would drift about a metre and
// keep turning.
TEST(PhysicsBodies, FreezingStopsTheMotionTheBodyHad) {
    PhysicsWorld w;
    const BodyId b = MakeBody(w, Box({1, 1, 1}), {0, 10, 0}, 1.0f);
    w.SetUseGravity(b, false);
    w.AddForceAtPosition(b, {0, 0, 1}, {1, 10, 0}, ForceMode::Impulse);  // pushed along z and spun
    w.Step(0.02f);
    // Without spin at this point the checks below would pass even if freezing did nothing, so the
    // test stops here.
    ASSERT_GT(glm::length(w.AngularVelocity(b)), 0.1f);
    w.SetConstraints(b, kFreezeRotation | kFreezePositionZ);
    const Pose before = w.BodyPose(b);
    for (int i = 0; i < 50; ++i) w.Step(0.02f);
    EXPECT_EQ(w.AngularVelocity(b), glm::vec3(0.0f));
    // Two unit quaternions stand for the same rotation when their dot product is 1 or -1, hence
    // the absolute value.
    EXPECT_NEAR(std::fabs(glm::dot(before.rotation, w.BodyPose(b).rotation)), 1.0f, 1e-6f);  // not turned
    EXPECT_NEAR(w.BodyPose(b).position.z, before.position.z, 1e-5f);
}

// Bullet keeps a rigid body's transform at its centre of mass, so the world has to convert between
// that and the object's pose. If the offset leaked through, BodyPose would be off by 0.5 in y;
// only WorldCenterOfMass may move, from 4 to 3.5.
TEST(PhysicsBodies, CustomCentreOfMassKeepsTheObjectPose) {
    PhysicsWorld w;
    const BodyId b = MakeBody(w, Box({1, 1, 1}), {3, 4, 5}, 1.0f);
    w.SetCenterOfMass(b, {0, -0.5f, 0});
    EXPECT_NEAR(glm::distance(w.BodyPose(b).position, glm::vec3(3, 4, 5)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(w.WorldCenterOfMass(b), glm::vec3(3, 3.5f, 5)), 0.0f, 1e-5f);
}

TEST(PhysicsBodies, DragSlowsAndKinematicIgnoresForces) {
    PhysicsWorld w;
    const BodyId b = MakeBody(w, Sphere(0.5f), {0, 10, 0}, 1.0f);
    w.SetUseGravity(b, false);
    w.SetDrag(b, 5.0f);
    w.SetVelocity(b, {10, 0, 0});
    w.Step(0.02f);
    // Drag takes off a linear share per step: 10 * (1 - 5 * 0.02) = 9. Exponential damping would
    // give about 9.05, which the tolerance tells apart.
    EXPECT_NEAR(w.Velocity(b).x, 10.0f * (1.0f - 5.0f * 0.02f), 1e-3f);
    // Turning kinematic must also drop the 9 m/s the body still had, since the final check wants
    // exactly zero after an impulse and a step.
    w.SetKinematic(b, true);
    w.AddForce(b, {100, 0, 0}, ForceMode::Impulse);
    w.Step(0.02f);
    EXPECT_EQ(w.Velocity(b).x, 0.0f);
}

// Colliders lined up along +x, one per layer; a ray along them reports which masks admit.
struct MaskCase {
    uint32_t mask;
    // Expected hits from nearest to farthest. The order is compared as well as the contents.
    std::vector<int> layers;
};

// The bool runs every mask twice, once over bare static colliders and once over colliders on
// kinematic bodies, so both kinds must obey the mask alike.
class Masks : public ::testing::TestWithParam<std::tuple<MaskCase, bool>> {};

TEST_P(Masks, SelectExactlyTheNamedLayers) {
    const auto [c, asBodies] = GetParam();
    PhysicsWorld w;
    // Some of these layers are in no gameplay mask below, to show that they are left out. Even
    // kAllLayers is expected to skip layer 2, which the name table further down calls Ignore
    // Raycast.
    const std::vector<int> all = {0, 1, 2, 10, 11, 13, 14, 15, GameLayers::Projectiles};
    std::vector<ColliderId> ids;
    for (size_t i = 0; i < all.size(); ++i) {
        // The centres lie at x = 2, 4, up to 18. Boxes of edge 1 leave a gap of 1 between them,
        // and the ray starts 1.5 before the first, so it begins inside none and its 100 m pass
        // them all.
        const glm::vec3 p(2.0f + 2.0f * i, 0, 0);
        ColliderId id;
        if (asBodies) {
            const BodyId b = MakeBody(w, Box({1, 1, 1}), p, 1.0f, all[i], &id);
            w.SetKinematic(b, true);
        } else {
            id = w.CreateCollider(Box({1, 1, 1}), At(p), glm::vec3(1), all[i], false);
        }
        ids.push_back(id);
    }
    std::vector<int> hitLayers;
    for (const auto& h : w.RaycastAll({0, 0, 0}, {1, 0, 0}, 100.0f, c.mask))
        hitLayers.push_back(w.ColliderLayer(h.collider));
    EXPECT_EQ(hitLayers, c.layers);
    RaycastHitInfo first;
    // The single ray must agree with the full list: it hits exactly when the list is not empty,
    // and then it reports the list's first layer.
    ASSERT_EQ(w.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, c.mask, &first), !c.layers.empty());
    if (!c.layers.empty()) {
        EXPECT_EQ(w.ColliderLayer(first.collider), c.layers.front());
    }
}

// Combine pairs each mask with false and true. The layer lists must follow the order of `all` in
// the test, because that is the order along the ray.
INSTANTIATE_TEST_SUITE_P(
    Physics, Masks,
    ::testing::Combine(::testing::Values(MaskCase{GameLayers::kAimMask, {0, 10, 11, 13, 14, 15}},
                                         MaskCase{GameLayers::kGroundMask, {0, 13, 14}},
                                         MaskCase{GameLayers::kTerrainMask, {0, 13}},
                                         MaskCase{GameLayers::kVehicleReachMask, {14, 15}},
                                         MaskCase{GameLayers::kBossSightMask, {0, 10, 13, 14, 15}},
                                         MaskCase{Layers::kAllLayers, {0, 1, 10, 11, 13, 14, 15, 16}}),
                       ::testing::Bool()));

// The ray's direction has length 2 on purpose. The distance must still be 4.5 m, the wall's centre
// at 5 less half its width; a direction used without normalising would give 2.25.
TEST(PhysicsQueries, RayHitCarriesPointNormalDistanceColliderAndBody) {
    PhysicsWorld w;
    const ColliderId wall = w.CreateCollider(Box({1, 4, 4}), At({5, 0, 0}), glm::vec3(1), 0, false, 77);
    ColliderId ball;
    const BodyId body = MakeBody(w, Sphere(0.5f), {0, 0, 5}, 1.0f, 0, &ball);
    RaycastHitInfo h;
    ASSERT_TRUE(w.Raycast({0, 0, 0}, {2, 0, 0}, 100.0f, Layers::kAllLayers, &h));
    EXPECT_NEAR(h.distance, 4.5f, 1e-5f);
    EXPECT_NEAR(glm::distance(h.point, glm::vec3(4.5f, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(h.normal, glm::vec3(-1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(h.collider, wall);
    EXPECT_EQ(w.ColliderUser(h.collider), 77u);
    // A collider without a body reports an empty body id, so callers have to test it before use.
    EXPECT_FALSE(h.body);
    ASSERT_TRUE(w.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, Layers::kAllLayers, &h));
    EXPECT_EQ(h.collider, ball);
    EXPECT_EQ(h.body, body);
    EXPECT_NEAR(h.distance, 4.5f, 1e-4f);
    // The wall begins at 4.5, so a reach of 4.4 falls just short. The call also shows that the hit
    // result may be left out.
    EXPECT_FALSE(w.Raycast({0, 0, 0}, {1, 0, 0}, 4.4f, Layers::kAllLayers));
}

// Along +x the ray starts in a box that spans -1 to 1, then meets a trigger from 2.5 to 3.5 and a
// sphere from 7 to 9. Each step below changes one thing, so the reported collider shows which rule
// applied.
TEST(PhysicsQueries, RayFromInsideSkipsThatColliderTriggersOnlyWhenAskedDisabledNever) {
    PhysicsWorld w;
    const ColliderId inside = w.CreateCollider(Box({2, 2, 2}), At({0, 0, 0}), glm::vec3(1), 0, false);
    const ColliderId trigger = w.CreateCollider(Box({1, 2, 2}), At({3, 0, 0}), glm::vec3(1), 0, true);
    const ColliderId far = w.CreateCollider(Sphere(1), At({8, 0, 0}), glm::vec3(1), 0, false);
    RaycastHitInfo h;
    ASSERT_TRUE(w.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, Layers::kAllLayers, &h));
    EXPECT_EQ(h.collider, far);
    // The last argument admits triggers, and the nearer trigger then hides the sphere.
    ASSERT_TRUE(w.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, Layers::kAllLayers, &h, true));
    EXPECT_EQ(h.collider, trigger);
    w.SetColliderEnabled(far, false);
    // With the sphere disabled, only the box around the start and the trigger remain on the ray,
    // and neither counts.
    EXPECT_FALSE(w.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, Layers::kAllLayers));
    w.SetColliderEnabled(far, true);
    EXPECT_TRUE(w.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, Layers::kAllLayers));
    w.DestroyCollider(far);
    // Destroying a collider ends its id, while ids of the others stay valid.
    EXPECT_FALSE(w.IsValid(far));
    EXPECT_FALSE(w.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, Layers::kAllLayers));
    EXPECT_TRUE(w.IsValid(inside));
    // Degenerate input finds nothing rather than failing.
    EXPECT_FALSE(w.Raycast({-5, 0, 0}, {0, 0, 0}, 100.0f, Layers::kAllLayers));
    EXPECT_FALSE(w.Raycast({-5, 0, 0}, {1, 0, 0}, NAN, Layers::kAllLayers));
    // The box's near face is 4 m ahead of this start, so the two misses above come from the zero
    // direction and the NaN reach, not from an empty path. An infinite reach is allowed.
    EXPECT_TRUE(w.Raycast({-5, 0, 0}, {1, 0, 0}, kInfinity, Layers::kAllLayers));
}

// Both shapes are hit on the way in and ignored on the way out. For the hull that means a start
// inside it finds nothing, for the mesh that triangles are hit on their front face alone.
TEST(PhysicsQueries, HullAndMeshAreHitFromOutsideOnly) {
    PhysicsWorld w;
    ShapeDesc hull;
    hull.type = ShapeType::ConvexHull;
    for (float x : {-1.f, 1.f})
        for (float y : {-1.f, 1.f})
            for (float z : {-1.f, 1.f}) hull.points.push_back({x, y, z});
    const ColliderId h = w.CreateCollider(hull, At({5, 0, 0}), glm::vec3(1), 0, false);
    ShapeDesc mesh;
    mesh.type = ShapeType::TriangleMesh;
    mesh.points = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // The winding sets the front: for 0, 2, 1 the edges (10, 0, 10) x (10, 0, 0) give a normal
    // along +y. Swapping two indices would turn the face down and the ray from above would miss.
    mesh.indices = {0, 2, 1, 0, 3, 2};  // facing up
    const ColliderId ground = w.CreateCollider(mesh, At({0, -3, 0}), glm::vec3(1), 0, false);
    RaycastHitInfo hit;
    ASSERT_TRUE(w.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, Layers::kAllLayers, &hit));
    EXPECT_EQ(hit.collider, h);
    EXPECT_NEAR(hit.distance, 4.0f, 0.015f);                                    // hulls are rounded by 1 cm
    EXPECT_FALSE(w.Raycast({5, 0, 0}, {1, 0, 0}, 100.0f, Layers::kAllLayers));  // from inside the hull
    ASSERT_TRUE(w.Raycast({0, 0, 0}, {0, -1, 0}, 100.0f, Layers::kAllLayers, &hit));
    EXPECT_EQ(hit.collider, ground);
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
    EXPECT_FALSE(w.Raycast({0, -4, 0}, {0, 1, 0}, 100.0f, Layers::kAllLayers));  // from below the mesh
}

// The first ray makes the world answer once with the box at its old place. If anything built for
// that query were reused after SetColliderPose, the second ray would still hit and the third would
// miss.
TEST(PhysicsQueries, MovedStaticColliderIsFoundWhereItIsNow) {
    PhysicsWorld w;
    const ColliderId c = w.CreateCollider(Box({1, 1, 1}), At({5, 0, 0}), glm::vec3(1), 0, false);
    ASSERT_TRUE(w.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, Layers::kAllLayers));
    w.SetColliderPose(c, At({0, 0, 5}));
    EXPECT_FALSE(w.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, Layers::kAllLayers));
    RaycastHitInfo h;
    ASSERT_TRUE(w.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, Layers::kAllLayers, &h));
    EXPECT_NEAR(h.distance, 4.5f, 1e-5f);
}

// The result is compared as an ordered list, so the creation order is part of what callers may
// rely on. The box at (-2, -2, 0) counts because its nearest edge is about 2.12 from the origin;
// the one at z = 3.6 begins at 3.1 and does not.
TEST(PhysicsQueries, OverlapFindsWhatLiesInTheSphereInCreationOrder) {
    PhysicsWorld w;
    // name, position, inside a sphere of radius 3 at the origin
    const std::vector<std::pair<glm::vec3, bool>> placed = {
        {{2.0f, 0, 0}, true},
        {{0, 3.4f, 0}, true},  // a box of half size 0.5 reaches in to 2.9
        {{0, 0, 3.6f}, false},
        {{-10, 0, 0}, false},
        {{-2, -2, 0}, true}};
    std::vector<ColliderId> expected;
    for (const auto& [p, in] : placed) {
        const ColliderId id = w.CreateCollider(Box({1, 1, 1}), At(p), glm::vec3(1), 0, false);
        if (in) expected.push_back(id);
    }
    const BodyId b = MakeBody(w, Sphere(0.5f), {0, -3.3f, 0}, 1.0f);
    // MakeBody was not asked for the collider, so a ray from below fetches it: the ball's
    // underside at y = -3.8 is the first thing on the way up. The ball reaches in to 2.8 and
    // belongs to the result.
    expected.push_back(w.RaycastAll({0, -10, 0}, {0, 1, 0}, 100, Layers::kAllLayers).front().collider);
    (void)b;
    const ColliderId trig = w.CreateCollider(Sphere(1), At({1, 1, 1}), glm::vec3(1), 0, true);
    EXPECT_EQ(w.OverlapSphere({0, 0, 0}, 3.0f, Layers::kAllLayers), expected);
    auto withTriggers = w.OverlapSphere({0, 0, 0}, 3.0f, Layers::kAllLayers, true);
    EXPECT_EQ(withTriggers.size(), expected.size() + 1);
    // The trigger was created last, so creation order puts it at the end.
    EXPECT_EQ(withTriggers.back(), trig);
    EXPECT_FALSE(w.CheckSphere({-20, 0, 0}, 1.0f, Layers::kAllLayers));
    // This small sphere lies wholly within the box at x = -10. Overlaps count a solid's inside,
    // unlike a ray that starts there.
    EXPECT_TRUE(w.CheckSphere({-10, 0, 0}, 0.1f, Layers::kAllLayers));
    EXPECT_FALSE(w.CheckSphere({-10, 0, 0}, 0.1f, GameLayers::Bit(10)));
}

// The wall's face is at 5.5 - 0.5 = 5. The distance is how far the sphere's centre travels, 5 -
// 0.5 = 4.5, while the reported point lies on the wall itself. The two line casts end 0.1 on
// either side of the face.
TEST(PhysicsQueries, SphereCastStopsAtRadiusFromTheWallAndLinecastIsBounded) {
    PhysicsWorld w;
    w.CreateCollider(Box({1, 10, 10}), At({5.5f, 0, 0}), glm::vec3(1), 0, false);
    RaycastHitInfo h;
    ASSERT_TRUE(w.SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, 100.0f, Layers::kAllLayers, &h));
    EXPECT_NEAR(h.distance, 4.5f, 0.02f);
    EXPECT_NEAR(h.point.x, 5.0f, 0.02f);
    EXPECT_FALSE(w.Linecast({0, 0, 0}, {4.9f, 0, 0}, Layers::kAllLayers));
    EXPECT_TRUE(w.Linecast({0, 0, 0}, {5.1f, 0, 0}, Layers::kAllLayers));
}

int Count(const std::vector<NoticePhase>& v, NoticePhase p) {
    return static_cast<int>(std::count(v.begin(), v.end(), p));
}

// The ball covers 0.1 m a step. It touches the trigger when its centre is at -1.25 and leaves it
// at 1.25, so about 25 of the 100 steps overlap; that is why more than five Stay notices are a
// modest demand.
TEST(PhysicsNotices, TriggerReportsEnterOnceAndExitOnce) {
    PhysicsWorld w;
    const ColliderId trig = w.CreateCollider(Box({2, 2, 2}), At({0, 0, 0}), glm::vec3(1), 0, true);
    ColliderId ball;
    const BodyId b = MakeBody(w, Sphere(0.25f), {-3, 0, 0}, 1.0f, 0, &ball);
    w.SetUseGravity(b, false);
    w.SetVelocity(b, {5, 0, 0});
    std::vector<NoticePhase> seenByTrigger, seenByBall;
    for (int i = 0; i < 100; ++i) {
        w.Step(0.02f);
        for (const auto& n : w.Notices()) {
            // Nothing solid stands in this world, so a notice that is not a trigger's would be
            // wrong.
            EXPECT_TRUE(n.trigger);
            if (n.self == trig) seenByTrigger.push_back(n.phase);
            if (n.self == ball) {
                EXPECT_EQ(n.other, trig);
                seenByBall.push_back(n.phase);
            }
        }
    }
    EXPECT_EQ(Count(seenByTrigger, NoticePhase::Enter), 1);
    EXPECT_EQ(Count(seenByTrigger, NoticePhase::Exit), 1);
    EXPECT_GT(Count(seenByTrigger, NoticePhase::Stay), 5);
    // The pair is reported to both sides, each as self, and both must get the same phases in the
    // same order.
    EXPECT_EQ(seenByBall, seenByTrigger);
    EXPECT_EQ(seenByBall.front(), NoticePhase::Enter);
    EXPECT_EQ(seenByBall.back(), NoticePhase::Exit);
}

TEST(PhysicsNotices, ContactCarriesTheImpactVelocityAndNormal) {
    PhysicsWorld w;
    const ColliderId ground = w.CreateCollider(Box({20, 1, 20}), At({0, -0.5f, 0}), glm::vec3(1), 0, false);
    ColliderId ball;
    const BodyId b = MakeBody(w, Sphere(0.5f), {0, 0.7f, 0}, 1.0f, 0, &ball);
    w.SetUseGravity(b, false);
    w.SetVelocity(b, {0, -6, 0});
    const PhysicsNotice* enter = nullptr;
    // The ball's underside starts 0.2 above the ground and falls 0.12 a step, so contact comes
    // within the ten steps allowed. The loop ends once `enter` is set, so no further Step runs
    // while the pointer is in use.
    for (int i = 0; i < 10 && !enter; ++i) {
        w.Step(0.02f);
        for (const auto& n : w.Notices())
            if (n.self == ball && n.phase == NoticePhase::Enter) enter = &n;
    }
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ(enter->other, ground);
    EXPECT_FALSE(enter->trigger);
    // This is the velocity before the contact was solved, seen from `self` relative to `other`.
    // After the impact the ball no longer falls at 6 m/s.
    EXPECT_NEAR(enter->relativeVelocity.y, -6.0f, 0.05f);
    ASSERT_GT(enter->pointCount, 0u);
    // A notice holds no points itself: firstPoint and pointCount mark its range in the list shared
    // by the notices, so the count is checked before indexing.
    const ContactPointInfo& first = w.NoticePoints()[enter->firstPoint];
    EXPECT_NEAR(first.normal.y, 1.0f, 1e-3f);  // from the ground towards the ball
    EXPECT_NEAR(first.point.y, 0.0f, 0.05f);
}

// The ball starts at y = 2 and has 2 s to fall, so it ends far below the floor if the pair is
// ignored and at its radius of 0.5 if not.
TEST(PhysicsNotices, IgnoredLayerPairsPassThrough) {
    Layers::Reset();
    Layers::IgnoreLayerCollision(0, GameLayers::Projectiles);
    PhysicsWorld w;
    w.CreateCollider(Box({20, 1, 20}), At({0, -0.5f, 0}), glm::vec3(1), 0, false);
    const BodyId b = MakeBody(w, Sphere(0.5f), {0, 2, 0}, 1.0f, GameLayers::Projectiles);
    for (int i = 0; i < 100; ++i) w.Step(0.02f);
    EXPECT_LT(w.BodyPose(b).position.y, -1.0f);
    // The reset happens while the world lives, and the second ball must then land on the floor. So
    // the world has to follow the current layer table, not the one it was created under. It also
    // leaves the shared table at its defaults.
    Layers::Reset();
    const BodyId c = MakeBody(w, Sphere(0.5f), {3, 2, 0}, 1.0f, GameLayers::Projectiles);
    for (int i = 0; i < 100; ++i) w.Step(0.02f);
    EXPECT_NEAR(w.BodyPose(c).position.y, 0.5f, 0.05f);
}

TEST(PhysicsLayers, NamesMapToTheFixedNumbers) {
    Layers::Reset();
    const std::vector<std::pair<const char*, int>> table = {
        {"Default", 0},    {"Ignore Raycast", 2}, {"Korvex", 10},   {"Enemies", 11},
        {"Buildings", 13}, {"Destructibles", 14}, {"Vehicles", 15}, {"Projectiles", 16},
        {"PickUps", 17},   {"Map", 18},           {"Units", 19}};
    for (const auto& [name, layer] : table) {
        EXPECT_EQ(Layers::NameToLayer(name), layer) << name;
        EXPECT_EQ(Layers::LayerToName(layer), name);
    }
    // A lookup of one unknown name answers -1, while GetMask throws: a mask that quietly lacked a
    // layer would be harder to notice.
    EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
    EXPECT_EQ(Layers::GetMask({"Default", "Buildings"}), GameLayers::kTerrainMask);
    EXPECT_THROW(Layers::GetMask({"Nope"}), std::invalid_argument);
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// Rays through the static set and the query tree, checked against point overlaps (a separate code
// path): nothing lies on the ray before the reported hit, the hit point lies on the reported
// collider, and a miss crosses nothing. Bullet's own ray test is no oracle here: its convex casts
// are only accurate to a few centimetres.
TEST(PhysicsQueries, RaysFindTheFirstSurfaceOnTheirWay) {
    // The fixed seed repeats the same scene, so a failing ray can be found again by the index in
    // its message.
    PhysicsWorld w;
    std::mt19937 rng(3);
    auto u = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    for (int i = 0; i < 300; ++i) {
        const glm::vec3 p(u(-30, 30), u(0, 5), u(-30, 30));
        const glm::quat q =
            glm::angleAxis(u(0, 6.3f), glm::normalize(glm::vec3(u(-1, 1), u(-1, 1), u(-1, 1))));
        ShapeDesc s;
        const int kind = i % 3;
        s.type = kind == 0 ? ShapeType::Box : kind == 1 ? ShapeType::Sphere : ShapeType::Capsule;
        s.size = {u(0.5f, 4), u(0.5f, 4), u(0.5f, 4)};
        s.radius = u(0.3f, 1.5f);
        s.height = u(1, 4);
        s.direction = i % 3;
        // The offset moves the shape away from the collider's own origin, so the rays also test
        // that the turn is applied to the offset.
        s.center = {u(-1, 1), u(-1, 1), u(-1, 1)};
        // One shape in ten rides on a kinematic body and the rest are static, so a ray has to pick
        // the nearest hit across both kinds.
        if (i % 10 == 0) {
            const BodyId b = w.CreateBody({p, q});
            w.AttachCollider(w.CreateCollider(s, {p, q}, glm::vec3(1), 0, false), b, Pose{});
            w.SetKinematic(b, true);
        } else {
            w.CreateCollider(s, {p, q}, glm::vec3(1), i % 4 == 0 ? 13 : 0, false);
        }
    }
    const uint32_t mask = Layers::kAllLayers;
    // Walks the ray in steps of 5 cm with a tiny overlap test. A true result proves that something
    // was crossed; a graze thinner than a step can slip through, so false is no full proof of
    // empty space.
    auto crossesSomething = [&](const glm::vec3& o, const glm::vec3& d, float from, float to) {
        for (float t = from; t < to; t += 0.05f)
            if (w.CheckSphere(o + d * t, 1e-4f, mask)) return true;
        return false;
    };
    int compared = 0, hits = 0, agreeWithBullet = 0;
    for (int i = 0; i < 1000; ++i) {
        const glm::vec3 o(u(-35, 35), u(-1, 6), u(-35, 35));
        // A ray skips the collider it starts in, but the overlap walk would count it, so such
        // starts cannot be compared.
        if (w.CheckSphere(o, 1e-3f, mask)) continue;
        const glm::vec3 d = glm::normalize(glm::vec3(u(-1, 1), u(-1, 1), u(-1, 1)));
        const float len = u(1, 60);
        RaycastHitInfo a, b;
        ++compared;
        if (!w.Raycast(o, d, len, mask, &a)) {
            ASSERT_FALSE(crossesSomething(o, d, 0, len)) << "ray " << i << " missed";
            continue;
        }
        ++hits;
        // The walk stops 2 mm short of the hit, or the reported collider's own surface would count
        // as something nearer.
        ASSERT_FALSE(crossesSomething(o, d, 0, a.distance - 2e-3f))
            << "ray " << i << " passed a nearer surface";
        // Shapes overlap in this scene, so several may hold the hit point; the reported one only
        // has to be among them.
        const auto at = w.OverlapSphere(a.point, 2e-3f, mask);
        EXPECT_NE(std::find(at.begin(), at.end(), a.collider), at.end()) << "ray " << i;
        EXPECT_NEAR(glm::length(a.normal), 1.0f, 1e-4f);
        EXPECT_LT(glm::dot(a.normal, d), 0.0f);
        // Disagreement with Bullet's ray is counted and does not fail by itself. The test asks for
        // the same collider within 6 cm in more than 95 of 100 hits.
        if (w.RaycastReference(o, d, len, mask, &b) && b.collider == a.collider &&
            std::fabs(a.distance - b.distance) < 0.06f)
            ++agreeWithBullet;
    }
    // These floors keep the test from passing on an empty comparison, for instance if most starts
    // lay inside shapes or most rays missed.
    EXPECT_GT(compared, 700);
    EXPECT_GT(hits, 200);
    EXPECT_GT(agreeWithBullet, hits * 95 / 100);
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

TEST(PhysicsBodies, RelativeForceAndTorqueActInTheBodysFrame) {
    PhysicsWorld w;
    const BodyId b = MakeBody(w, Box({1, 1, 1}), {0, 10, 0}, 2.0f);
    w.SetUseGravity(b, false);
    w.SetBodyPose(b, {{0, 10, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))});
    // The impulse of 4 on mass 2 gives 2 m/s, and the turn must send all of it to x and none to z.
    w.AddRelativeForce(b, {0, 0, 4}, ForceMode::Impulse);  // local forward is world +x after the turn
    EXPECT_NEAR(w.Velocity(b).x, 2.0f, 1e-4f);
    EXPECT_NEAR(w.Velocity(b).z, 0.0f, 1e-4f);
    w.AddRelativeTorque(b, {1, 0, 0}, ForceMode::VelocityChange);  // local x is world -z
    EXPECT_NEAR(w.AngularVelocity(b).z, -1.0f, 1e-4f);
    // Acceleration mode ignores the inertia: the same angular change for any mass.
    const BodyId heavy = MakeBody(w, Box({3, 3, 3}), {20, 10, 0}, 500.0f);
    w.SetUseGravity(heavy, false);
    w.AddTorque(heavy, {0, 5, 0}, ForceMode::Acceleration);
    w.SetAngularDrag(heavy, 0);
    w.Step(0.02f);
    // One step of 5 rad/s² gives 0.1 rad/s, although the body weighs 500. Its angular drag is set
    // to 0 before the step so that damping cannot lower the result.
    EXPECT_NEAR(w.AngularVelocity(heavy).y, 5.0f * 0.02f, 1e-3f);
}

// Distance is measured to the body's nearest surface point, not to its centre. The far ball's
// surface is 6.5 from the blast, beyond the radius of 5, so its velocity must be exactly zero.
TEST(PhysicsBodies, ExplosionPushesAwayAndFadesToNothingAtItsRadius) {
    PhysicsWorld w;
    const BodyId near = MakeBody(w, Sphere(0.5f), {2.5f, 10, 0}, 1.0f);
    const BodyId far = MakeBody(w, Sphere(0.5f), {7, 10, 0}, 1.0f);
    for (BodyId b : {near, far}) {
        w.SetUseGravity(b, false);
        w.AddExplosionForce(b, 10.0f, {0, 10, 0}, 5.0f, 0.0f, ForceMode::Impulse);
    }
    // The near one's closest point is 2 m out: 1 - 2/5 of the force, along +x.
    EXPECT_NEAR(w.Velocity(near).x, 10.0f * (1.0f - 2.0f / 5.0f), 0.05f);
    EXPECT_NEAR(w.Velocity(near).y, 0.0f, 0.05f);
    EXPECT_EQ(w.Velocity(far), glm::vec3(0.0f));
    // Lifting the centre of explosion below the body throws it upwards too.
    const BodyId lifted = MakeBody(w, Sphere(0.5f), {-2.5f, 10, 0}, 1.0f);
    w.SetUseGravity(lifted, false);
    // The lift of 2 puts the source at y = 8. Seen from there the body at (-2.5, 10, 0) lies up
    // and towards -x, which gives the signs checked below.
    w.AddExplosionForce(lifted, 10.0f, {0, 10, 0}, 5.0f, 2.0f, ForceMode::Impulse);
    EXPECT_GT(w.Velocity(lifted).y, 1.0f);
    EXPECT_LT(w.Velocity(lifted).x, -1.0f);
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// Who meets whom: a thing passing through a trigger (or carrying one through a solid) enters once
// and leaves once, whatever moves it.
struct TriggerPairCase {
    const char* name;
    bool kinematicMover;  // moved by code instead of by its velocity
    bool triggerOnMover;  // the mover carries the trigger and the standing thing is solid
};

class TriggerPairs : public ::testing::TestWithParam<TriggerPairCase> {};

// The mover starts at x = -4 and goes 0.08 a step, so 120 steps bring it to about 5.6, past the
// box that ends at 1. Reaching more than 4 shows that it was not stopped, which matters most where
// the standing box is solid.
TEST_P(TriggerPairs, EnterOnceAndExitOnce) {
    const TriggerPairCase c = GetParam();
    PhysicsWorld w;
    // The negation makes exactly one of the pair a trigger in every case.
    const ColliderId standing =
        w.CreateCollider(Box({2, 2, 2}), At({0, 0, 0}), glm::vec3(1), 0, !c.triggerOnMover);
    const BodyId mover = w.CreateBody(At({-4, 0, 0}));
    const ColliderId carried =
        w.CreateCollider(Sphere(0.3f), At({-4, 0, 0}), glm::vec3(1), 0, c.triggerOnMover);
    w.AttachCollider(carried, mover, Pose{});
    w.SetUseGravity(mover, false);
    if (c.kinematicMover) w.SetKinematic(mover, true);
    w.SetVelocity(mover, {4, 0, 0});
    int enter = 0, exit = 0;
    for (int i = 0; i < 120; ++i) {
        // Targets are absolute positions worked out from the step number, at the same 4 m/s as the
        // dynamic case.
        if (c.kinematicMover) w.MoveKinematic(mover, At({-4 + 4 * 0.02f * (i + 1), 0, 0}));
        w.Step(0.02f);
        for (const auto& n : w.Notices()) {
            // Notices are counted from the standing side alone; counting the mover's as well would
            // double the numbers.
            if (n.self != standing) continue;
            EXPECT_EQ(n.other, carried);
            EXPECT_TRUE(n.trigger);
            enter += n.phase == NoticePhase::Enter;
            exit += n.phase == NoticePhase::Exit;
        }
    }
    EXPECT_GT(w.BodyPose(mover).position.x, 4.0f) << c.name;
    EXPECT_EQ(enter, 1) << c.name;
    EXPECT_EQ(exit, 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerPairs,
                         ::testing::Values(TriggerPairCase{"dynamic through trigger", false, false},
                                           TriggerPairCase{"kinematic through trigger", true, false},
                                           TriggerPairCase{"carried trigger through a solid", false, true}));

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// The deck's top is at y = 0 and the crate's centre at 0.5, so they touch from the start. Nothing
// pushes the crate directly: its motion has to come from the contact with the deck.
TEST(PhysicsBodies, AKinematicPlatformCarriesWhatRestsOnIt) {
    PhysicsWorld w;
    const BodyId deck = MakeBody(w, Box({10, 1, 10}), {0, -0.5f, 0}, 1.0f);
    w.SetKinematic(deck, true);
    const BodyId crate = MakeBody(w, Box({1, 1, 1}), {0, 0.5f, 0}, 1.0f);
    // The crate's top at y = 1 is the first surface below y = 5, so entry 0 is the crate's
    // collider and the deck comes after it.
    w.SetColliderMaterial(w.RaycastAll({0, 5, 0}, {0, -1, 0}, 10, Layers::kAllLayers)[0].collider, {1, 1, 0});
    // Half a second of rest lets the contact settle before the deck moves.
    for (int i = 0; i < 25; ++i) w.Step(0.02f);
    for (int i = 1; i <= 100; ++i) {
        w.MoveKinematic(deck, At({0.02f * i, -0.5f, 0}));  // 1 m/s along x
        w.Step(0.02f);
    }
    // The deck travels 2 m. The crate may slip a little while it gathers speed, hence the wide
    // tolerance, but by the end it has to move at the deck's 1 m/s.
    EXPECT_NEAR(w.BodyPose(crate).position.x, 2.0f, 0.3f);
    EXPECT_NEAR(w.Velocity(crate).x, 1.0f, 0.2f);
}

}  // namespace
}  // namespace kx
