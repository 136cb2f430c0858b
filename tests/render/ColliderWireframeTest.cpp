// The physics wireframe's lines follow the collider components: shape, size, pose, colour by kind.
#include <gtest/gtest.h>

#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "platform/World.h"
#include "platform/render/ColliderWireframe.h"

namespace kx {
namespace {

// Builds colliders in an empty world and checks the line segments drawn for them. Each test sets
// up its objects, calls Lines() once and works on the returned segments, finding the shape from
// their end points and the kind of collider from their colour. World and physics are both reset
// before and after a test, so every segment belongs to an object the test made.
class ColliderWireframeTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        Physics::Reset();
        Physics::Install();
    }
    void TearDown() override {
        World::Reset();
        Physics::Reset();
    }
    std::vector<DebugSegment> Lines() {
        std::vector<DebugSegment> out;
        // Lines are added to the vector passed in, so it starts empty on each call.
        AppendColliderLines(out);
        return out;
    }
};

TEST_F(ColliderWireframeTest, BoxEdgesSitOnTheScaledMovedBox) {
    GameObject* go = GameObject::Create("Crate");
    go->transform()->SetPosition({10, 0, 0});
    go->transform()->SetLocalScale({2, 1, 1});
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({1, 2, 3});
    box->SetCenter({0, 1, 0});
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 12u);
    // Start values beyond any real point, so the first segment replaces them; the result is the
    // box around all the edges.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const auto& l : lines) {
        lo = glm::min(lo, glm::min(l.from, l.to));
        hi = glm::max(hi, glm::max(l.from, l.to));
        EXPECT_EQ(l.color, Color(0, 1, 0, 1));  // static
    }
    // Scale applies to the size and position is added: x is 10 ± 1 * 2 / 2, so 9 to 11. The centre
    // lifts y to 0 to 2, and z stays at ±1.5.
    EXPECT_NEAR(glm::distance(lo, Vec3(9, 0, -1.5f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(hi, Vec3(11, 2, 1.5f)), 0.0f, 1e-4f);
}

TEST_F(ColliderWireframeTest, ColoursTellTriggersAndBodiesAndHiddenOnesDrawNothing) {
    GameObject* ball = GameObject::Create("Ball");
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    GameObject* zone = GameObject::Create("Zone");
    zone->AddComponent<BoxCollider>()->SetTrigger(true);
    GameObject* off = GameObject::Create("Off");
    off->AddComponent<CapsuleCollider>();
    off->SetActive(false);
    GameObject* disabled = GameObject::Create("Disabled");
    disabled->AddComponent<BoxCollider>()->SetEnabled(false);
    int yellow = 0, cyan = 0;
    const auto lines = Lines();
    for (const auto& l : lines) {
        yellow += l.color == Color(1, 1, 0, 1);
        cyan += l.color == Color(0, 1, 1, 1);
    }
    // 16 segments to a circle; yellow is the ball, which has a Rigidbody.
    EXPECT_EQ(yellow, 3 * 16);  // three circles
    EXPECT_EQ(cyan, 12);
    // Nothing of a third colour is left over, so the inactive object and the disabled collider
    // added no lines.
    EXPECT_EQ(lines.size(), size_t(yellow + cyan));
    // Every point of the sphere's circles is one radius from its centre.
    for (const auto& l : lines) {
        if (l.color == Color(1, 1, 0, 1)) {
            // The ball was never moved from the origin, so a point's length is its distance from
            // the centre; 0.5 is the default radius.
            EXPECT_NEAR(glm::length(l.from), 0.5f, 1e-4f);
        }
    }
}

TEST_F(ColliderWireframeTest, CapsuleSpansItsHeightAlongItsDirection) {
    GameObject* go = GameObject::Create("Pill");
    auto* cap = go->AddComponent<CapsuleCollider>();
    // 2 selects the z axis.
    cap->direction = 2;
    cap->height = 4;
    cap->radius = 0.5f;
    float minZ = 1e9f, maxZ = -1e9f;
    for (const auto& l : Lines()) {
        minZ = std::min({minZ, l.from.z, l.to.z});
        maxZ = std::max({maxZ, l.from.z, l.to.z});
    }
    // The height includes the round caps: 4 / 2 = 2 on each side, with no radius added on top.
    EXPECT_NEAR(minZ, -2.0f, 1e-4f);
    EXPECT_NEAR(maxZ, 2.0f, 1e-4f);
}

}  // namespace
}  // namespace kx
