/*
 * Pins down which object is found when several share a name. FindChild takes the children from
 * last to first and looks below each one before testing the child itself, while FindChildSimple
 * looks at direct children alone. Resetting the world around each test keeps objects from leaking
 * into the next.
 */
#include <gtest/gtest.h>

#include "core/GenericFunctionsScript.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace kx {
namespace {

using G = GenericFunctionsScript;

class FindChildTest : public ::testing::Test {
protected:
    void SetUp() override { World::Reset(); }
    void TearDown() override { World::Reset(); }
};

TEST_F(FindChildTest, DescendantsOfTheLastChildComeFirst) {
    // root: A(X), B(X(X)) -- the deepest X below the last child wins.
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root);
    GameObject* xUnderA = GameObject::Create("X", a);
    GameObject* b = GameObject::Create("X", root);
    GameObject* grandchild = GameObject::Create("X", b);
    // The last child matches too, but its own child is reached first.
    EXPECT_EQ(G::FindChild(root, "X"), grandchild);
    EXPECT_EQ(G::FindChildSimple(root, "X"), b);
    EXPECT_EQ(G::FindChild(a, "X"), xUnderA);
    // Nothing below either child is called A, so the search comes back up to the first child
    // itself.
    EXPECT_EQ(G::FindChild(root, "A"), a);
}

TEST_F(FindChildTest, LastChildFirstAtEveryLevel) {
    GameObject* root = GameObject::Create("Root");
    GameObject* first = GameObject::Create("Door", root);
    GameObject* second = GameObject::Create("Wall", root);
    GameObject* deep = GameObject::Create("Door", second);
    // The nearer Door loses because it hangs on the earlier child.
    EXPECT_EQ(G::FindChild(root, "Door"), deep);
    EXPECT_EQ(G::FindChildSimple(root, "Door"), first);  // direct children only
    second->SetActive(false);                            // inactive objects are searched too
    EXPECT_EQ(G::FindChild(root, "Door"), deep);
}

TEST_F(FindChildTest, NoneForMissingObjectEmptyNameOrNoMatch) {
    GameObject* root = GameObject::Create("Root");
    // This nameless child would match a plain comparison with the empty name, yet the search below
    // must return null.
    GameObject::Create("", root);
    EXPECT_EQ(G::FindChild(nullptr, "X"), nullptr);
    EXPECT_EQ(G::FindChild(root, ""), nullptr);
    EXPECT_EQ(G::FindChild(root, "Root"), nullptr);  // the object itself is not below itself
    EXPECT_EQ(G::FindChildSimple(nullptr, "X"), nullptr);
    EXPECT_EQ(G::FindChildSimple(root, "Y"), nullptr);
}

}  // namespace
}  // namespace kx
