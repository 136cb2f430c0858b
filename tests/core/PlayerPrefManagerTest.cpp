/*
 * Checks that enabling a PlayerPrefManager creates the integer keys it finds absent from the
 * key-value store and leaves present ones alone. The component acts when its object is active, so
 * the tests drive it by adding it to an active or an inactive object and by toggling SetActive.
 * The fixture resets the world before and after each test so that no object carries over.
 */
#include "core/PlayerPrefManager.h"

#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/World.h"
#include "tests/core/CoreFixture.h"

namespace kx {
namespace {

class PlayerPrefManagerTest : public test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        World::Reset();
    }
    void TearDown() override {
        World::Reset();
        CoreFixture::TearDown();
    }
};

TEST_F(PlayerPrefManagerTest, CreatesOnlyTheMissingKeysWhenEnabled) {
    KeyValueStore& store = KeyValueStore::Instance();
    store.SetInt("MISSIONS_PREF", 6);
    GameObject* holder = GameObject::Create("Prefs");
    holder->AddComponent<PlayerPrefManager>();
    EXPECT_EQ(store.GetInt("MISSIONS_PREF"), 6);  // kept
    for (const char* key : {"TUT_PREF", "GUNDEMO", "DEMOAVAILED"}) {
        EXPECT_TRUE(store.HasKey(key)) << key;
        EXPECT_EQ(store.GetInt(key, -1), 0) << key;
    }
    EXPECT_FALSE(store.HasKey("COINS_PREF"));

    // Enabled again later: values changed by play survive.
    store.SetInt("TUT_PREF", 1);
    // With the key gone, the next enabling creates it again: the 1 expected below is the created
    // value, not the 6 stored earlier.
    store.DeleteKey("MISSIONS_PREF");
    holder->SetActive(false);
    holder->SetActive(true);
    EXPECT_EQ(store.GetInt("TUT_PREF"), 1);
    EXPECT_EQ(store.GetInt("MISSIONS_PREF"), 1);
}

TEST_F(PlayerPrefManagerTest, InactiveObjectCreatesNothing) {
    GameObject* holder = GameObject::Create("Prefs");
    holder->SetActive(false);
    holder->AddComponent<PlayerPrefManager>();
    EXPECT_FALSE(KeyValueStore::Instance().HasKey("MISSIONS_PREF"));
}

}  // namespace
}  // namespace kx
