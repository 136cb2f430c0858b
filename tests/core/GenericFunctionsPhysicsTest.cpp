/*
 * Checks two object lookups on small worlds built by hand: climbing parents that share a layer,
 * and finding what lies below a point. The first depends on parent links and layers, the second on
 * the colliders that physics can hit. Physics is therefore reset around a test along with the
 * world, so that shapes left by one test can't be hit in the next.
 */
#include <gtest/gtest.h>

#include "core/GenericFunctionsScript.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "tests/platform/WorldFixture.h"

namespace kx {
namespace {

class GenericFunctionsPhysics : public test::WorldTest {
protected:
    void SetUp() override {
        test::WorldTest::SetUp();
        Physics::Reset();
    }
    void TearDown() override {
        test::WorldTest::TearDown();
        Physics::Reset();
    }
};

TEST_F(GenericFunctionsPhysics, TopParentClimbsWhileTheLayerHoldsAndAtMostFifteenSteps) {
    // root(0) - a(15) - b(15) - c(15): from c on layer 15 the top is a.
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root);
    GameObject* b = GameObject::Create("B", a);
    GameObject* c = GameObject::Create("C", b);
    for (GameObject* g : {a, b, c}) g->SetLayer(15);
    EXPECT_EQ(GenericFunctionsScript::FindTopParentInCurrentLayer(c, 15), a);
    // The parent b is not on layer 14, so the climb ends before its first step and the start
    // object comes back, though it isn't on that layer either.
    EXPECT_EQ(GenericFunctionsScript::FindTopParentInCurrentLayer(c, 14), c);
    root->SetLayer(15);
    EXPECT_EQ(GenericFunctionsScript::FindTopParentInCurrentLayer(c, 15), root);
    EXPECT_EQ(GenericFunctionsScript::FindTopParentInCurrentLayer(nullptr, 15), nullptr);

    std::vector<GameObject*> chain{GameObject::Create("L0")};
    for (int i = 1; i <= 20; ++i) chain.push_back(GameObject::Create("Link", chain.back()));
    // The chain has indexes 0 to 20; fifteen steps up from 20 end at 5.
    EXPECT_EQ(GenericFunctionsScript::FindTopParentInCurrentLayer(chain.back(), 0), chain[20 - 15]);
}

TEST_F(GenericFunctionsPhysics, ParentBelowIsWhatStandsUnderThePosition) {
    GameObject* roof = GameObject::Create("Roof");
    roof->transform()->SetPosition({0, 9.5f, 0});
    // Centre 9.5 with height 1 puts the top face at y 10.
    roof->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
    GameObject* truck = GameObject::Create("Truck");
    truck->transform()->SetPosition({20, 1, 0});
    truck->AddComponent<Rigidbody>()->SetKinematic(true);
    GameObject* bed = GameObject::Create("Bed", truck);
    // The bed has the collider but no body of its own, so a hit on it is reported as the truck,
    // which holds the Rigidbody.
    bed->AddComponent<BoxCollider>()->SetSize({3, 2, 6});

    EXPECT_EQ(GenericFunctionsScript::GetParentBelow({0, 10, 0}), roof);  // standing exactly on it
    EXPECT_EQ(GenericFunctionsScript::GetParentBelow({2, 50, 0}), roof);
    // The roof's top face is 110 below this point.
    EXPECT_EQ(GenericFunctionsScript::GetParentBelow({0, 120, 0}), nullptr);  // beyond 100
    EXPECT_EQ(GenericFunctionsScript::GetParentBelow({20, 2, 0}), truck);     // the body's object
    EXPECT_EQ(GenericFunctionsScript::GetParentBelow({50, 2, 0}), nullptr);
}

}  // namespace
}  // namespace kx
