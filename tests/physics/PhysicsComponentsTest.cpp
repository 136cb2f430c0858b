/*
 * Checks the component layer over the physics world: bodies, colliders, triggers, character
 * controllers and ray queries, as game code sees them. A typical test builds objects, runs frames
 * so that physics steps happen, then reads transforms and the notices that a NoticeCounter on the
 * object has gathered. Changes made through transforms or fields reach the simulation at a later
 * step, which is why tests run frames between a change and the query that looks for it. Switching
 * an object off or on and moving a controller are checked without a frame in between. The
 * simulation and the clock are global, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "tests/platform/WorldFixture.h"

namespace kx {
namespace {

// Counts the physics notices its object receives.
class NoticeCounter : public Behaviour {
public:
    int collisionEnter = 0, collisionExit = 0, triggerEnter = 0, triggerStay = 0, triggerExit = 0;
    std::vector<Collision> enters;
    std::vector<ControllerColliderHit> hits;
    // Plain pointers, compared with the expected colliders; they are good only while those
    // colliders exist.
    std::vector<Collider*> triggers;
    void OnCollisionEnter(const Collision& c) override {
        ++collisionEnter;
        // Keeps a copy, since the reference belongs to the caller and tests read the collision
        // after the frames have run.
        enters.push_back(c);
    }
    void OnCollisionExit(const Collision&) override { ++collisionExit; }
    void OnTriggerEnter(Collider& c) override {
        ++triggerEnter;
        triggers.push_back(&c);
    }
    void OnTriggerStay(Collider&) override { ++triggerStay; }
    void OnTriggerExit(Collider&) override { ++triggerExit; }
    void OnControllerColliderHit(const ControllerColliderHit& h) override { hits.push_back(h); }
};

class PhysicsComponents : public test::WorldTest {
protected:
    // Time is reset as well, because one test changes the time scale and the fixed step, and these
    // would carry over to the next.
    void SetUp() override {
        test::WorldTest::SetUp();
        Physics::Reset();
        Time::Reset();
    }
    void TearDown() override {
        test::WorldTest::TearDown();
        Physics::Reset();
    }
    // A body-less box one metre thick, centred at -0.5 so that its top is at y = 0.
    static GameObject* Ground() {
        GameObject* g = GameObject::Create("Ground");
        g->transform()->SetPosition({0, -0.5f, 0});
        g->AddComponent<BoxCollider>()->SetSize({50, 1, 50});
        return g;
    }
    // Counts 60 frames to the second. The added half rounds to the nearest frame, so a product
    // such as 17.999 still gives 18.
    static void RunSeconds(float s) { World::RunFrames(static_cast<int>(s * 60.0f + 0.5f)); }
};

TEST_F(PhysicsComponents, BodyFallsLandsWritesItsPoseAndHearsTheImpactOnce) {
    GameObject* ground = Ground();
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({0, 3, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    Rigidbody* rb = ball->AddComponent<Rigidbody>();
    auto* counter = ball->AddComponent<NoticeCounter>();
    // In 0.3 s the ball falls about 0.44 m of the 2.5 m gap, so no contact may be reported yet.
    RunSeconds(0.3f);
    EXPECT_LT(ball->transform()->position().y, 3.0f);
    EXPECT_EQ(counter->collisionEnter, 0);
    RunSeconds(2.0f);
    // At rest the centre is one radius above the ground.
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
    // Still one after the ball has settled: lasting contact must not count as a new impact.
    ASSERT_EQ(counter->collisionEnter, 1);
    const Collision& c = counter->enters[0];
    EXPECT_EQ(c.gameObject, ground);
    // The ground has a collider but no Rigidbody, so the other side's body is null.
    EXPECT_EQ(c.rigidbody, nullptr);
    // Fell 2.5 m: about sqrt(2 g h) = 7 m/s when it struck.
    EXPECT_NEAR(glm::length(c.relativeVelocity), std::sqrt(2 * 9.81f * 2.5f), 0.5f);
    ASSERT_FALSE(c.contacts.empty());
    // The normal points from the ground towards the ball that receives the notice.
    EXPECT_GT(c.contacts[0].normal.y, 0.9f);
    EXPECT_EQ(c.contacts[0].thisCollider, ball->GetComponent<SphereCollider>());
    // Accepts a sleeping body or a nearly still one, so the test does not depend on when sleep
    // sets in.
    EXPECT_TRUE(rb->IsSleeping() || glm::length(rb->velocity()) < 0.1f);
}

TEST_F(PhysicsComponents, TriggerNoticesReachTheColliderObjectAndItsBodyParent) {
    GameObject* zone = GameObject::Create("Zone");
    zone->transform()->SetPosition({0, 0, 0});
    auto* box = zone->AddComponent<BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetTrigger(true);
    auto* zoneCounter = zone->AddComponent<NoticeCounter>();

    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({-4, 0, 0});
    Rigidbody* rb = car->AddComponent<Rigidbody>();
    // Without gravity the car keeps to y = 0 and passes straight through the middle of the zone.
    rb->SetUseGravity(false);
    auto* carCounter = car->AddComponent<NoticeCounter>();
    // The collider sits on a child while the Rigidbody is on the parent, so one overlap has to be
    // heard by both objects.
    GameObject* body = GameObject::Create("Body", car);
    body->AddComponent<SphereCollider>()->SetRadius(0.3f);
    auto* bodyCounter = body->AddComponent<NoticeCounter>();
    rb->SetVelocity({4, 0, 0});
    RunSeconds(3.0f);
    // 4 m/s for 3 s from x = -4 ends near x = 8, well clear of the zone, so the exit has happened.
    EXPECT_GT(car->transform()->position().x, 6.0f);
    for (NoticeCounter* n : {zoneCounter, carCounter, bodyCounter}) {
        EXPECT_EQ(n->triggerEnter, 1);
        EXPECT_EQ(n->triggerExit, 1);
        EXPECT_GT(n->triggerStay, 3);
    }
    // The zone is handed the child's collider, not something standing for the whole car.
    EXPECT_EQ(zoneCounter->triggers[0], body->GetComponent<SphereCollider>());
    EXPECT_EQ(carCounter->triggers[0], box);
}

// Both sides hear a character controller walking through a trigger: the zone (pick-ups, mission
// areas) as much as the character.
TEST_F(PhysicsComponents, AControllerEnteringATriggerNotifiesTheTriggerAndItself) {
    Ground();
    GameObject* zone = GameObject::Create("Zone");
    zone->transform()->SetPosition({0, 1, 4});
    auto* box = zone->AddComponent<BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetTrigger(true);
    auto* zoneCounter = zone->AddComponent<NoticeCounter>();

    GameObject* hero = GameObject::Create("Hero");
    auto* cc = hero->AddComponent<CharacterController>();
    cc->center = {0, 1, 0};
    auto* heroCounter = hero->AddComponent<NoticeCounter>();
    // Walk +z through the zone (z 3 to 5) at 5 m/s, one move per frame.
    for (int i = 0; i < 120; ++i) {
        // One twelfth of a metre per frame, 10 m over the loop; the small downward part presses
        // the controller onto the ground.
        cc->Move(Vec3(0, -0.01f, 5.0f / 60.0f));
        World::RunFrame();
    }
    EXPECT_GT(hero->transform()->position().z, 8.0f);
    for (NoticeCounter* n : {zoneCounter, heroCounter}) {
        EXPECT_EQ(n->triggerEnter, 1);
        EXPECT_EQ(n->triggerExit, 1);
        EXPECT_GT(n->triggerStay, 3);
    }
    ASSERT_EQ(zoneCounter->triggers.size(), 1u);
    // The controller is itself the collider that the zone is told about.
    EXPECT_EQ(zoneCounter->triggers[0], cc);
    ASSERT_EQ(heroCounter->triggers.size(), 1u);
    EXPECT_EQ(heroCounter->triggers[0], box);
}

TEST_F(PhysicsComponents, QueriesFindComponentsAndFollowCodeMovesLayersAndDestroys) {
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition({5, 0, 0});
    auto* box = wall->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, 100));
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.gameObject(), wall);
    // The box is one metre wide by default, so its near face is at 5 - 0.5 = 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);

    wall->transform()->SetPosition({8, 0, 0});
    World::RunFrames(2);  // a physics step picks up the move
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, 100));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);

    wall->SetLayer(13);
    World::RunFrames(2);
    // Masks have one bit per layer: the wall has left layer 0 and answers only to bit 13.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, 100, 1u << 0));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, 100, 1u << 13));

    wall->SetActive(false);
    // No frame runs between switching and asking, so activation must reach the queries at once,
    // unlike a move or a layer change, which are given frames here.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, 100));
    wall->SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, 100));
    Destroy(wall);
    // The query for the destroyed wall comes only after a frame has run.
    World::RunFrames(1);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, 100));
}

TEST_F(PhysicsComponents, RayHitNamesTheBodyAndItsObject) {
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({0, 0, 5});
    Rigidbody* rb = car->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    GameObject* part = GameObject::Create("Door", car);
    part->transform()->SetLocalPosition({0, 0, -1});
    part->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit, 100));
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.collider->gameObject(), part);
    // With a body, gameObject() names the body's object, while the collider still leads to the
    // part that was struck. The wall in the test above has no body, so there it names the
    // collider's own object.
    EXPECT_EQ(hit.gameObject(), car);
    // The door's centre is at z = 5 - 1 = 4 and its near face half a metre closer.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
    // A kinematic body moved by code carries its parts.
    car->transform()->SetPosition({0, 0, 9});
    World::RunFrames(2);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit, 100));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
}

TEST_F(PhysicsComponents, ControllerMoveReportsHitsAtOnceAndMovesItsTransform) {
    Ground();
    GameObject* hero = GameObject::Create("Hero");
    hero->SetLayer(10);
    auto* cc = hero->AddComponent<CharacterController>();
    cc->center = {0, 1, 0};
    auto* counter = hero->AddComponent<NoticeCounter>();
    Time::Reset();
    // No frame runs in this test, so the flags, the hit notice and the new position all have to
    // come from the call itself.
    const uint32_t flags = cc->Move({0.1f, -0.2f, 0});
    EXPECT_TRUE(flags & kCollidedBelow);
    EXPECT_TRUE(cc->isGrounded());
    ASSERT_EQ(counter->hits.size(), 1u);
    EXPECT_EQ(counter->hits[0].gameObject->name(), "Ground");
    EXPECT_EQ(counter->hits[0].controller, cc);
    EXPECT_NEAR(counter->hits[0].normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hero->transform()->position().x, 0.1f, 1e-4f);
    RaycastHit hit;
    // The controller's own layer is used as the mask, which keeps the ground out of the result.
    ASSERT_TRUE(Physics::Raycast({-5, 1, 0}, {1, 0, 0}, &hit, 10, 1u << 10));
    EXPECT_EQ(hit.collider, cc);
    // A teleport by code is picked up by the next move.
    hero->transform()->SetPosition({20, 0, 0});
    cc->Move({0, -0.1f, 0});
    // Had the move started from its own last position, x would have been back near 0.1.
    EXPECT_NEAR(hero->transform()->position().x, 20.0f, 1e-4f);
}

TEST_F(PhysicsComponents, PausedTimeStepsNoPhysicsAndBulletTimeStepsShort) {
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({0, 10, 0});
    ball->AddComponent<SphereCollider>();
    Rigidbody* rb = ball->AddComponent<Rigidbody>();
    Time::SetTimeScale(0);
    World::RunFrames(30);
    // Compared exactly: with no step taken, not even a rounding error may appear.
    EXPECT_EQ(ball->transform()->position().y, 10.0f);
    EXPECT_EQ(rb->velocity().y, 0.0f);
    Time::SetTimeScale(0.1f);
    // Scaled frames last only 1/600 s, so a short step keeps the motion smooth: 0.1 s of game time
    // holds about 50 steps of 0.002 s.
    Time::SetFixedDeltaTime(0.002f);
    World::RunFrames(60);  // 0.1 s of game time
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.1f, 0.05f);
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// Only the turret between body and barrel is turned, so the collider's pose has to be worked out
// through the whole chain of parents.
TEST_F(PhysicsComponents, APartTurnedByCodeOnItsBodyIsHitWhereItIsNow) {
    GameObject* tank = GameObject::Create("Tank");
    tank->AddComponent<Rigidbody>()->SetKinematic(true);
    GameObject* turret = GameObject::Create("Turret", tank);
    GameObject* barrel = GameObject::Create("Barrel", turret);
    barrel->transform()->SetLocalPosition({0, 0, 3});
    barrel->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, &hit, 20));
    EXPECT_EQ(hit.collider->gameObject(), barrel);
    turret->transform()->SetLocalRotation(Math::Euler(0, 90, 0));  // the barrel now points along +x
    World::RunFrames(2);
    ASSERT_TRUE(Physics::Raycast({10, 0, 0}, {-1, 0, 0}, &hit, 20));
    EXPECT_EQ(hit.collider->gameObject(), barrel);
    // The barrel is centred 3 m out and 2 m long, so its tip is at x = 4, 6 m from the ray's
    // start.
    EXPECT_NEAR(hit.distance, 10.0f - 4.0f, 1e-3f);
    // The place where the barrel used to be must now be empty.
    EXPECT_FALSE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, &hit, 20));
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// Colliders are polled before every step without rebuilding their shapes: a change of the size
// field or of a parent's scale still reaches the world at the next step.
TEST_F(PhysicsComponents, ASizeOrAParentsScaleChangedBetweenStepsReshapesTheCollider) {
    GameObject* holder = GameObject::Create("Holder");
    GameObject* box = GameObject::Create("Box", holder);
    box->transform()->SetPosition({0, 0, 5});
    BoxCollider* collider = box->AddComponent<BoxCollider>();
    collider->size = {1, 1, 1};
    World::RunFrames(2);
    const auto far = [] {
        RaycastHit hit;
        // A miss gives -1, which no real distance can equal, so it fails the comparison clearly.
        return Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit, 20.0f) ? hit.distance : -1.0f;
    };
    // Centre at z = 5, less half the depth of 1.
    EXPECT_NEAR(far(), 4.5f, 1e-3f);
    collider->size = {1, 1, 3};  // the field, not SetSize
    World::RunFrames(2);
    // Half of the new depth is 1.5, so the face moves to 5 - 1.5 = 3.5.
    EXPECT_NEAR(far(), 3.5f, 1e-3f);
    holder->transform()->SetLocalScale({1, 1, 2});  // the box's centre moves to z 10, 6 deep
    World::RunFrames(2);
    // The parent's scale doubles both the offset and the depth: 10 - 3 = 7.
    EXPECT_NEAR(far(), 7.0f, 1e-3f);
}

}  // namespace
}  // namespace kx
