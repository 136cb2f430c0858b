// The character look component: which node each character type renames, and the hero's tutorial box.
#include <gtest/gtest.h>

#include "characters/EnemySuitPublically.h"
#include "core/PlayerPrefManager.h"
#include "platform/GameObject.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "tests/TempFolder.h"

namespace kx {
namespace {

using Type = EnemySuitPublically::CharacterType;

// Clears the world and the saved preferences before and after a test and keeps storage in a
// temporary folder, so a tutorial flag written by one test cannot reach the next.
class EnemySuitPublicallyTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        KeyValueStore::Reset();
        Storage::SetDataFolder(folder.path());
    }
    void TearDown() override {
        World::Reset();
        KeyValueStore::Reset();
        Storage::Reset();
    }
    // A figure with generic node names, built inactive so the look wakes with its fields set.
    GameObject* Figure(Type type) {
        GameObject* root = GameObject::Create("Figure_Prefab");
        root->SetActive(false);
        // The name fields set below have to match these four names; a node renamed here must be
        // renamed there as well.
        for (const char* n : {"Right", "Left", "Spine", "Box"}) GameObject::Create(n, root);
        root->transform()->Find("Box")->gameObject()->AddComponent<BoxCollider>();
        auto* look = root->AddComponent<EnemySuitPublically>();
        look->_Type = type;
        look->rightHandName = "Right";
        look->leftHandName = "Left";
        look->spineName = "Spine";
        look->colliderName = "Box";
        root->SetActive(true);
        return root;
    }
    test::TempFolder folder;
};

TEST_F(EnemySuitPublicallyTest, EachTypeNamesItsAttachNode) {
    struct Case {
        Type type;
        const char *right, *left, *spine;
    };
    // Four soldiers get a new name on the right hand alone, two on the left hand alone, and the
    // hero on both hands and the spine. Where a row still says Right, Left or Spine, that node
    // must keep its generic name.
    const Case cases[] = {
        {Type::EnemySuit_Prefab, "EnemySuit R Hand", "Left", "Spine"},
        {Type::EnemyDurod, "EnemyDurod R Hand", "Left", "Spine"},
        {Type::EnemySwat_Prefab, "EnemySwat R Hand", "Left", "Spine"},
        {Type::EnemyArmored, "EnemyArmored R Hand", "Left", "Spine"},
        {Type::EnemyBigBoss, "Right", "EnemyBigBoss L Hand", "Spine"},
        {Type::EnemyJuggernaut, "Right", "EnemyJuggernaut L Hand", "Spine"},
        {Type::Player, "Korvex R Hand", "Korvex L Hand", "Korvex Spine1"},
    };
    for (const Case& c : cases) {
        World::Reset();
        GameObject* f = Figure(c.type);
        const auto* look = f->GetComponent<EnemySuitPublically>();
        EXPECT_EQ(look->RightHand->name(), c.right) << int(c.type);
        EXPECT_EQ(look->LeftHand->name(), c.left) << int(c.type);
        EXPECT_EQ(look->PlayerSpineObj->name(), c.spine) << int(c.type);
    }
}

TEST_F(EnemySuitPublicallyTest, TheHerosTutorialBoxGoesOnceTheTutorialIsDone) {
    // The flag is stored before the figures are made, so they wake with it in place. The soldier
    // is the control: with the flag at 1 its box stays while the hero's goes, which ties the
    // removal to the hero's type and not to the flag alone.
    for (int done : {0, 1}) {
        World::Reset();
        KeyValueStore::Instance().SetInt(PlayerPrefManager::TUT_PREF, done);
        const auto* player = Figure(Type::Player)->GetComponent<EnemySuitPublically>();
        const auto* soldier = Figure(Type::EnemySuit_Prefab)->GetComponent<EnemySuitPublically>();
        World::RunFrame();  // destruction takes effect at the end of the frame
        EXPECT_EQ(bool(player->Collider), done == 0) << done;
        EXPECT_TRUE(soldier->Collider) << done;
    }
}

}  // namespace
}  // namespace kx
