#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace kx::test {
namespace {

void ExpectVec(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol) << "x";
    EXPECT_NEAR(got.y, want.y, tol) << "y";
    EXPECT_NEAR(got.z, want.z, tol) << "z";
}

using TransformTest = WorldTest;

TEST_F(TransformTest, WorldPoseFollowsParentChain) {
    Transform* a = GameObject::Create("A")->transform();
    Transform* b = GameObject::Create("B", a)->transform();
    a->SetPosition(Vec3(10, 0, 0));
    a->SetRotation(Math::Euler(0, 90, 0));
    a->SetLocalScale(Vec3(2));
    b->SetLocalPosition(Vec3(0, 0, 1));  // one unit along A's forward, scaled by 2
    ExpectVec(b->position(), Vec3(12, 0, 0));
    ExpectVec(b->forward(), Math::Right);
    ExpectVec(b->lossyScale(), Vec3(2));
    b->SetPosition(Vec3(10, 4, 0));
    ExpectVec(b->localPosition(), Vec3(0, 2, 0));
    b->SetRotation(Math::Identity);
    EXPECT_LT(Math::Angle(b->localRotation(), Math::Euler(0, -90, 0)), 0.01f);
}

// A parent turned 90 degrees about y and a child turned 90 degrees about its own x: the child's world
// rotation is parent * local (local applied first). Answers worked by hand: the local turn takes
// forward (0, 0, 1) to (0, -1, 0) and up to (0, 0, 1); the parent's turn then takes (0, 0, 1) to
// (1, 0, 0) and (1, 0, 0) to (0, 0, -1). The other order (local * parent) gives forward (1, 0, 0),
// up (0, 0, 1) and right (0, 1, 0); (1, 2, 3) is right + 2 up + 3 forward.
TEST_F(TransformTest, ChildRotationAppliesItsOwnTurnFirstThenTheParents) {
    Transform* parent = GameObject::Create("Turret")->transform();
    Transform* child = GameObject::Create("Barrel", parent)->transform();
    parent->SetRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));
    child->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0)));
    ExpectVec(child->forward(), Vec3(0, -1, 0));
    ExpectVec(child->up(), Vec3(1, 0, 0));
    ExpectVec(child->right(), Vec3(0, 0, -1));
    ExpectVec(child->TransformDirection(Vec3(1, 2, 3)), Vec3(2, -3, -1));
    // (cos 45 + sin 45 j)(cos 45 + sin 45 i) = (1 + i + j - k) / 2.
    const Quat q = child->rotation();
    const Quat want(0.5f, 0.5f, 0.5f, -0.5f);  // w, x, y, z
    EXPECT_NEAR(std::abs(glm::dot(q, want)), 1.0f, 1e-5f);
    ExpectVec(child->InverseTransformDirection(Vec3(2, -3, -1)), Vec3(1, 2, 3));
}

TEST_F(TransformTest, SetParentKeepsOrResetsWorldPose) {
    Transform* p = GameObject::Create("P")->transform();
    p->SetPositionAndRotation(Vec3(5, 0, 0), Math::Euler(0, 90, 0));
    Transform* kept = GameObject::Create("Kept")->transform();
    kept->SetPosition(Vec3(1, 2, 3));
    kept->SetParent(p, true);
    ExpectVec(kept->position(), Vec3(1, 2, 3));
    EXPECT_LT(Math::Angle(kept->rotation(), Math::Identity), 0.01f);

    Transform* local = GameObject::Create("Local")->transform();
    local->SetPosition(Vec3(1, 2, 3));
    local->SetParent(p, false);
    ExpectVec(local->localPosition(), Vec3(1, 2, 3));
    ExpectVec(local->position(), p->TransformPoint(Vec3(1, 2, 3)));

    kept->SetParent(nullptr);
    ExpectVec(kept->position(), Vec3(1, 2, 3));
    EXPECT_EQ(World::Roots().back(), kept);
}

TEST_F(TransformTest, RefusesCycles) {
    Transform* a = GameObject::Create("A")->transform();
    Transform* b = GameObject::Create("B", a)->transform();
    Log::StartCapture();
    a->SetParent(b);
    a->SetParent(a);
    EXPECT_EQ(Log::StopCapture().size(), 2u);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
}

TEST_F(TransformTest, PointAndDirectionRoundTrips) {
    Transform* a = GameObject::Create("A")->transform();
    Transform* b = GameObject::Create("B", a)->transform();
    a->SetPositionAndRotation(Vec3(3, -1, 7), Math::Euler(20, 130, -40));
    a->SetLocalScale(Vec3(1, 2, 0.5f));
    b->SetLocalPositionAndRotation(Vec3(0.5f, 1, -2), Math::Euler(-10, 45, 5));
    const Vec3 points[] = {Vec3(0), Vec3(1, 2, 3), Vec3(-40, 0.25f, 9)};
    for (const Vec3& p : points) {
        ExpectVec(b->InverseTransformPoint(b->TransformPoint(p)), p, 1e-3f);
        ExpectVec(b->TransformPoint(b->InverseTransformPoint(p)), p, 1e-3f);
        ExpectVec(b->InverseTransformDirection(b->TransformDirection(p)), p, 1e-3f);
        ExpectVec(b->InverseTransformVector(b->TransformVector(p)), p, 1e-3f);
        ExpectVec(Math::MultiplyPoint(b->worldToLocalMatrix() * b->localToWorldMatrix(), p), p, 1e-3f);
    }
    // directions ignore scale, vectors do not
    ExpectVec(glm::length(a->TransformDirection(Math::Up)) * Math::One, Math::One);
    EXPECT_NEAR(glm::length(a->TransformVector(Math::Up)), 2.0f, 1e-4f);
}

TEST_F(TransformTest, LookAtAndRotate) {
    Transform* t = GameObject::Create("T")->transform();
    t->SetPosition(Vec3(1, 0, 1));
    t->LookAt(Vec3(1, 0, 10));
    ExpectVec(t->forward(), Math::Forward);
    t->LookAt(Vec3(5, 0, 1));
    ExpectVec(t->forward(), Math::Right);
    ExpectVec(t->right(), Math::Back);
    t->LookAt(t->position());  // no direction: unchanged
    ExpectVec(t->forward(), Math::Right);

    // Self turns about the object's own axes, World about the world's
    t->SetRotation(Math::Euler(0, 0, 90));  // rolled: own up is world left
    t->Rotate(Vec3(0, 90, 0), Space::Self);
    ExpectVec(t->forward(), Math::Up);  // yaw about own up (world left) swings forward up
    t->SetRotation(Math::Euler(0, 0, 90));
    t->Rotate(Vec3(0, 90, 0), Space::World);
    ExpectVec(t->forward(), Math::Right);
    t->SetRotation(Math::Identity);
    t->Rotate(Math::Up, 90, Space::Self);
    ExpectVec(t->forward(), Math::Right);
    t->Rotate(Math::Right, 90, Space::Self);  // own right is world back now
    ExpectVec(t->forward(), Math::Down);

    t->SetPosition(Vec3(0));
    t->SetRotation(Math::Euler(0, 90, 0));
    t->Translate(Math::Forward * 2.0f);
    ExpectVec(t->position(), Vec3(2, 0, 0));
    t->Translate(Math::Forward, Space::World);
    ExpectVec(t->position(), Vec3(2, 0, 1));
}

TEST_F(TransformTest, EulerPropertiesReadBackInRange) {
    Transform* t = GameObject::Create("T")->transform();
    t->SetLocalEulerAngles(Vec3(0, -90, 0));
    ExpectVec(t->localEulerAngles(), Vec3(0, 270, 0), 1e-3f);
    Transform* c = GameObject::Create("C", t)->transform();
    c->SetLocalEulerAngles(Vec3(0, 180, 0));
    ExpectVec(c->eulerAngles(), Vec3(0, 90, 0), 1e-3f);
}

TEST_F(TransformTest, WorldVersionChangesThroughAncestors) {
    Transform* a = GameObject::Create("A")->transform();
    Transform* b = GameObject::Create("B", a)->transform();
    Transform* c = GameObject::Create("C", b)->transform();
    Transform* other = GameObject::Create("Other")->transform();
    const uint64_t v0 = c->worldVersion(), o0 = other->worldVersion();
    (void)c->position();  // reading changes nothing
    EXPECT_EQ(c->worldVersion(), v0);
    a->SetPosition(Vec3(1, 0, 0));
    const uint64_t v1 = c->worldVersion();
    EXPECT_NE(v1, v0);
    a->SetPosition(Vec3(2, 0, 0));  // changed again before anyone looked
    EXPECT_NE(c->worldVersion(), v1);
    b->SetLocalScale(Vec3(2));
    EXPECT_NE(c->worldVersion(), v1);
    const uint64_t a1 = a->worldVersion();
    c->SetLocalPosition(Vec3(0, 1, 0));
    EXPECT_EQ(a->worldVersion(), a1) << "a child moving does not move its parent";
    EXPECT_EQ(other->worldVersion(), o0);
    const uint64_t c2 = c->worldVersion();
    c->SetParent(other);
    EXPECT_NE(c->worldVersion(), c2) << "reparenting counts as a change";
}

// Moving a subtree that is already stale stops early; a version or a pose read in between must make
// the next move count again, at every level below.
TEST_F(TransformTest, RepeatedMovesBetweenReadsKeepVersionsAndPosesTrue) {
    Transform* a = GameObject::Create("A")->transform();
    Transform* b = GameObject::Create("B", a)->transform();
    Transform* c = GameObject::Create("C", b)->transform();
    b->SetLocalPosition(Vec3(0, 1, 0));
    c->SetLocalPosition(Vec3(0, 0, 1));
    a->SetPosition(Vec3(1, 0, 0));
    a->SetPosition(Vec3(2, 0, 0));  // stale and unread below: nothing more to mark
    ExpectVec(c->position(), Vec3(2, 1, 1));
    // A version read without the pose (a controller taking its own move) sees the parent's next move.
    c->SetLocalPosition(Vec3(0, 0, 2));
    const uint64_t seen = c->worldVersion();
    a->SetPosition(Vec3(3, 0, 0));
    EXPECT_NE(c->worldVersion(), seen);
    // Read at the middle: the bottom's version read before the middle's still changes.
    const uint64_t cSeen = c->worldVersion();
    (void)b->worldVersion();
    a->SetPosition(Vec3(4, 0, 0));
    b->SetLocalPosition(Vec3(0, 2, 0));
    EXPECT_NE(c->worldVersion(), cSeen);
    ExpectVec(c->position(), Vec3(4, 2, 2));
    // A pose read clears the way too: the next move of the top is seen below.
    (void)c->position();
    const uint64_t cBefore = c->worldVersion();
    a->SetPosition(Vec3(5, 0, 0));
    ExpectVec(c->position(), Vec3(5, 2, 2));
    EXPECT_NE(c->worldVersion(), cBefore);
    // A child joining a stale parent goes stale with it and follows the parent's next move.
    Transform* d = GameObject::Create("D")->transform();
    a->SetPosition(Vec3(6, 0, 0));
    d->SetParent(b, false);
    a->SetPosition(Vec3(7, 0, 0));
    ExpectVec(d->position(), Vec3(7, 2, 0));
}

TEST_F(TransformTest, FindByRelativePath) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root);
    GameObject* b = GameObject::Create("B", a);
    GameObject* c = GameObject::Create("C", b);
    b->SetActive(false);
    Transform* r = root->transform();
    EXPECT_EQ(r->Find("A"), a->transform());
    EXPECT_EQ(r->Find("A/B/C"), c->transform()) << "inactive objects included";
    EXPECT_EQ(r->Find("B"), nullptr) << "one level per segment";
    EXPECT_EQ(r->Find("A/X"), nullptr);
    EXPECT_EQ(r->Find(""), nullptr);
    EXPECT_EQ(r->Find("A//B"), nullptr);
    EXPECT_EQ(r->Find("A/"), nullptr);
    EXPECT_EQ(r->FindDescendant("C"), c->transform());
    EXPECT_EQ(r->FindDescendant("C", false), nullptr);
}

TEST_F(TransformTest, ChildrenKeepOrder) {
    GameObject* p = GameObject::Create("P");
    GameObject* a = GameObject::Create("a", p);
    GameObject* b = GameObject::Create("b", p);
    GameObject* c = GameObject::Create("c", p);
    Transform* t = p->transform();
    ASSERT_EQ(t->childCount(), 3);
    EXPECT_EQ(t->GetChild(0), a->transform());
    EXPECT_EQ(t->GetChild(2), c->transform());
    EXPECT_EQ(t->GetChild(3), nullptr);
    c->transform()->SetAsFirstSibling();
    EXPECT_EQ(t->GetChild(0), c->transform());
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 2);
    t->DetachChildren();
    EXPECT_EQ(t->childCount(), 0);
    EXPECT_EQ(World::Roots().size(), 4u);
}

TEST_F(TransformTest, ReparentingUnderInactiveParentDeactivates) {
    std::vector<std::string> j;
    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    GameObject* go = GameObject::Create("Go");
    go->AddComponent<Recorder>(&j, "g");
    go->transform()->SetParent(off->transform());
    EXPECT_FALSE(go->activeInHierarchy());
    go->transform()->SetParent(nullptr);
    EXPECT_TRUE(go->activeInHierarchy());
    EXPECT_EQ(j, (std::vector<std::string>{"g.Awake", "g.OnEnable", "g.OnDisable", "g.OnEnable"}));
    World::Reset();  // j dies with this scope
}

}  // namespace
}  // namespace kx::test
