// An interface trigger fires once, for the hero only.
#include <gtest/gtest.h>

#include "core/GameLayers.h"
#include "missions/TriggerInterface.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "tests/core/CoreFixture.h"

namespace kx {
namespace {

using TriggerInterfaceTest = test::CoreFixture;

// The handler is called directly with a collider of each object, so no overlap or physics step is
// involved and only the layer differs.
TEST_F(TriggerInterfaceTest, TheHeroFiresItOnceAndAnEnemyNever) {
    GameObject* volume = GameObject::Create("CinematicBridge");
    TriggerInterface* trigger = volume->AddComponent<TriggerInterface>();
    GameObject* enemy = GameObject::Create("EnemySuit");
    enemy->SetLayer(GameLayers::Enemies);
    GameObject* hero = GameObject::Create("Korvex_Prefab");
    hero->SetLayer(GameLayers::Korvex);
    World::RunFrame(1.0f / 60.0f);
    // Nothing here sets triggerName; after one frame it holds the name of its own object.
    EXPECT_EQ(trigger->triggerName, "CinematicBridge") << "an empty name is its object's";

    // The enemy goes first, because the hero's entry deactivates the volume and would leave
    // nothing to tell the two apart.
    trigger->OnTriggerEnter(*enemy->AddComponent<BoxCollider>());
    EXPECT_TRUE(volume->activeSelf());
    trigger->OnTriggerEnter(*hero->AddComponent<BoxCollider>());
    EXPECT_FALSE(volume->activeSelf());
}

}  // namespace
}  // namespace kx
