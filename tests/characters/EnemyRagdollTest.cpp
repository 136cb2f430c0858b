// The ragdoll switch keeps a figure's limb bodies and colliders passive while it is animated, and
// hands them to the physics when switched on; the character's capsule is never touched.
#include <gtest/gtest.h>

#include "characters/EnemyRagdoll.h"
#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Rigidbody.h"
#include "platform/World.h"
#include "platform/animation/Animator.h"

namespace kx {
namespace {

TEST(EnemyRagdollTest, PassiveAtCreationActiveWhenSwitchedOn) {
    World::Reset();
    GameObject* figure = GameObject::Create("Figure");
    Animator* animator = figure->AddComponent<Animator>();
    CharacterController* capsule = figure->AddComponent<CharacterController>();
    GameObject* limb = GameObject::Create("Limb", figure);
    Rigidbody* body = limb->AddComponent<Rigidbody>();
    BoxCollider* box = limb->AddComponent<BoxCollider>();
    GameObject* hand = GameObject::Create("Hand", limb);
    SphereCollider* ball = hand->AddComponent<SphereCollider>();
    EnemyRagdoll* ragdoll = figure->AddComponent<EnemyRagdoll>();

    struct Expect {
        bool kinematic, triggers, animated;
    };
    auto check = [&](const Expect& e, const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(body->isKinematic, e.kinematic);
        EXPECT_EQ(box->isTrigger, e.triggers);
        EXPECT_EQ(ball->isTrigger, e.triggers);
        EXPECT_FALSE(capsule->isTrigger);
        EXPECT_EQ(animator->enabled(), e.animated);
    };
    check({true, true, true}, "at creation");
    ragdoll->SetRagdoll(true);
    check({false, false, false}, "on");
    ragdoll->SetRagdoll(false);
    check({true, true, true}, "off again");
    World::Reset();
}

}  // namespace
}  // namespace kx
