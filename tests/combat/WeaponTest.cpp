// The firing model on a fixed 1/60 s frame: rate, bursts, the hero's trigger reset, rapid fire,
// ammunition and pellets, spread bounds, the store's upgrade values, and a broken set-up.
#include <gtest/gtest.h>

#include "characters/CharacterData.h"
#include "characters/Korvex.h"
#include "combat/Explosive.h"
#include "combat/Weapon.h"
#include "combat/WeaponManager.h"
#include "core/GameLayers.h"
#include "core/InputSetup.h"
#include "missions/ShopItemManager.h"
#include "platform/Log.h"
#include "platform/Storage.h"
#include "tests/combat/CombatFixture.h"

namespace kx::test {
namespace {

class WeaponTest : public CombatFixture {
protected:
    // A weapon of entry aEntry (through the enemies' kind, which names its entry by the owner's
    // record) held by an owner at the origin facing +z; aHero puts the owner on the hero's layer.
    std::unique_ptr<Weapon> Make(const std::string& aEntry, bool anAI, bool aHero = false) {
        owner = GameObject::Create(aHero ? "Korvex_Prefab" : "Owner");
        if (aHero) owner->SetLayer(GameLayers::Korvex);
        CharacterData data;
        data.AI = anAI;
        data.prefab = "Test";
        data.weapon = aEntry;
        std::unique_ptr<Weapon> w = ClassRegistry::Create<Weapon>("EnemyWeapon");
        w->Initialize(data, owner, nullptr);
        return w;
    }
    // Frames of fire per the pattern (true = trigger held), after one frame with the trigger at
    // rest; the frame numbers (1-based) that shot.
    static std::vector<int> Fire(Weapon& w, const std::vector<bool>& pattern) {
        std::vector<int> shots;
        HitData none;
        w.Update(false, none);
        for (size_t i = 0; i < pattern.size(); ++i) {
            World::RunFrame();
            if (w.Update(pattern[i], none)) shots.push_back(int(i) + 1);
        }
        return shots;
    }
    static std::vector<bool> Held(int frames, int releasedAfter = 1 << 30) {
        std::vector<bool> p(frames);
        for (int i = 0; i < frames; ++i) p[i] = i < releasedAfter;
        return p;
    }
    GameObject* owner = nullptr;
};

struct TimingCase {
    const char* name;
    const char* entry;  // the "Weapons" body
    bool ai;
    int frames;
    int releasedAfter;
    std::vector<int> shots;
};

class WeaponTimingTest : public WeaponTest, public ::testing::WithParamInterface<TimingCase> {};

constexpr const char* kBase =
    "#Prefab: DesertEagle, #Projectile: DefaultBullet, #Amount: 1, #Accuracy: 1.0, #Recoil: 0.0, #Shake: "
    "0.0, "
    "#UnlimitedAmmo: false, #MuzzleFlash: Pistol, #Shell: Pistol, #Sound: DesertEagleFire";

TEST_P(WeaponTimingTest, ShotsLeaveOnTheFramesTheTimerAllows) {
    const TimingCase& c = GetParam();
    Entry("Weapons", "TestGun", std::string("[") + kBase + ", " + c.entry + "]");
    std::unique_ptr<Weapon> w = Make("TestGun", c.ai);
    ASSERT_TRUE(w->initialized) << w->failure;
    EXPECT_EQ(Fire(*w, Held(c.frames, c.releasedAfter)), c.shots);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WeaponTimingTest,
    ::testing::Values(
        // 0.21 s is 13 frames: a hero's press fires at once (the timer was reset), then every 13th.
        TimingCase{"HeroRate", "#Rof: 0.21, #Ammo: 100", false, 60, 1 << 30, {1, 14, 27, 40, 53}},
        // A soldier's timer is not reset: his first shot waits the whole rate.
        TimingCase{"SoldierRate", "#Rof: 0.21, #Ammo: 100", true, 60, 1 << 30, {13, 26, 39, 52}},
        // Burst 3, 0.045 s (3 frames) apart, then 0.99 s (60 frames): released after one frame the
        // burst still ends.
        TimingCase{
            "BurstCompletes", "#Rof: 0.99, #Burst: 3, #BurstRof: 0.045, #Ammo: 100", false, 80, 1, {1, 4, 7}},
        TimingCase{"BurstRepeats",
                   "#Rof: 0.99, #Burst: 3, #BurstRof: 0.045, #Ammo: 100",
                   false,
                   80,
                   1 << 30,
                   {1, 4, 7, 67, 70, 73}},
        // Without "BurstRof" the shots of a burst are "Rof" apart.
        TimingCase{
            "BurstWithoutItsRate", "#Rof: 0.21, #Burst: 2, #Ammo: 100", false, 30, 1 << 30, {1, 14, 27}},
        // Three rounds: three shots, then nothing.
        TimingCase{"RunsDry", "#Rof: 0.05, #Ammo: 3", false, 30, 1 << 30, {1, 4, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponTest, ReleasingTheTriggerLetsTheHeroFireAtOnce) {
    Entry("Weapons", "TestGun", std::string("[") + kBase + ", #Rof: 0.5, #Ammo: 100]");
    std::unique_ptr<Weapon> w = Make("TestGun", false);
    // Press, release, press: the second press fires on its first frame, long before 0.5 s.
    EXPECT_EQ(Fire(*w, {true, false, true, true, true}), (std::vector<int>{1, 3}));
    // A soldier's release keeps his timer running: his second press waits.
    std::unique_ptr<Weapon> soldier = Make("TestGun", true);
    soldier->rof = 0.0f;
    EXPECT_EQ(Fire(*soldier, {true, false, true, true, true}), (std::vector<int>{1}));
}

TEST_F(WeaponTest, RapidFireRunsTheHerosTimerFourTimesAsFastOnly) {
    Entry("Weapons", "TestGun", std::string("[") + kBase + ", #Rof: 0.21, #Ammo: 100]");
    gameLevel->weapons.rapidFire = true;
    std::unique_ptr<Weapon> hero = Make("TestGun", false);
    // 0.21 s at 4 x 1/60 a frame is 4 frames.
    EXPECT_EQ(Fire(*hero, Held(13)), (std::vector<int>{1, 5, 9, 13}));
    std::unique_ptr<Weapon> soldier = Make("TestGun", true);
    EXPECT_EQ(Fire(*soldier, Held(13)), (std::vector<int>{13}));
}

TEST_F(WeaponTest, PelletsPerShotAndOneRoundPerShot) {
    Entry("Weapons", "TestGun", std::string("[") + kBase + ", #Rof: 0.05, #Ammo: 10]");
    Dictionary& entry = Scripts::data()->Shared->at("Weapons").d().at("TestGun").d();
    entry.set("Amount", DicEntry(int32_t(6)));
    std::unique_ptr<Weapon> w = Make("TestGun", false);
    const int before = projectilesFired();
    EXPECT_EQ(Fire(*w, Held(1)).size(), 1u);
    EXPECT_EQ(projectilesFired() - before, 6);
    EXPECT_EQ(w->ammo, 9);
    // Two rounds left and six pellets a shot: two pellets leave, one round goes.
    w->ammo = 2;
    w->rof = 0.0f;
    const int low = projectilesFired();
    HitData none;
    World::RunFrame();
    EXPECT_TRUE(w->Update(true, none));
    EXPECT_EQ(projectilesFired() - low, 2);
    EXPECT_EQ(w->ammo, 1);
}

TEST_F(WeaponTest, UnlimitedAmmunitionNeverFalls) {
    Entry("Weapons", "TestGun", std::string("[") + kBase + ", #Rof: 0.05, #Ammo: 2]");
    Scripts::data()->Shared->at("Weapons").d().at("TestGun").d().set("UnlimitedAmmo", DicEntry(true));
    std::unique_ptr<Weapon> w = Make("TestGun", false);
    EXPECT_EQ(Fire(*w, Held(30)).size(), 10u);
    EXPECT_EQ(w->ammo, 2);
}

TEST_F(WeaponTest, SpreadStaysWithinTheAccuracyCone) {
    for (const float accuracy : {1.0f, 0.5f, 0.0f}) {
        Entry("Weapons", "TestGun", std::string("[") + kBase + ", #Rof: 0.05, #Ammo: 1000]");
        Dictionary& entry = Scripts::data()->Shared->at("Weapons").d().at("TestGun").d();
        entry.set("Accuracy", DicEntry(accuracy));
        entry.set("Amount", DicEntry(int32_t(60)));
        std::unique_ptr<Weapon> w = Make("TestGun", false);
        // Aimed at a point straight ahead; the projectiles keep their pellet direction.
        HitData aim;
        aim.result = true;
        aim.position = w->bulletOrigin + Vec3(0.0f, 0.0f, 100.0f);
        aim.distance = 100.0f;
        w->Update(false, aim);
        World::RunFrame();
        ASSERT_TRUE(w->Update(true, aim));
        const float limit = std::max(0.0f, 1.0f - std::max(0.01f, accuracy)) * 35.0f;
        float widest = 0.0f;
        int count = 0;
        for (DefaultBullet* b : Flying<DefaultBullet>()) {
            widest = std::max(widest, Math::Angle(b->projectileData.direction, Vec3(0.0f, 0.0f, 1.0f)));
            ++count;
        }
        EXPECT_EQ(count, 60) << accuracy;
        EXPECT_LE(widest, limit + 0.01f) << accuracy;
        // Wide cones are used: 60 pellets reach past half of the widest angle.
        if (limit > 0.0f) {
            EXPECT_GT(widest, limit * 0.5f) << accuracy;
        }
        for (DefaultBullet* b : Flying<DefaultBullet>()) b->Destroy();
        World::RunFrame();
    }
}

TEST_F(WeaponTest, TheHerosWeaponsReadTheStoreButTheMagnum) {
    KeyValueStore& store = KeyValueStore::Instance();
    store.SetInt("AK47ammo", 77);
    store.SetFloat("AK47accuracy", 0.6f);
    store.SetFloat("AK47rof", 0.2f);
    store.SetInt("Magnumammo", 5);
    std::unique_ptr<Weapon> ak = Make("AK47", false, true);
    EXPECT_EQ(ak->ammo, 77);
    EXPECT_FLOAT_EQ(ak->accuracy, 0.6f);
    EXPECT_FLOAT_EQ(ak->sourceRof, 0.2f);
    // A soldier's rifle keeps the data's numbers.
    std::unique_ptr<Weapon> soldiers = Make("AK47", true);
    EXPECT_EQ(soldiers->ammo, 150);
    std::unique_ptr<Weapon> magnum = Make("Magnum", false, true);
    EXPECT_EQ(magnum->ammo, 36);
    EXPECT_EQ(magnum->type, "DesertEagle");  // the pistol pose
    // Unwritten entries read 0: the weapon has nothing to fire.
    std::unique_ptr<Weapon> rpg = Make("Rpg", false, true);
    EXPECT_EQ(rpg->ammo, 0);
    EXPECT_FALSE(Fire(*rpg, Held(5)).size());
    // The refill reads the store again.
    store.SetInt("AK47ammo", 90);
    ak->ammo = 1;
    ak->ResetWeapon(false);
    EXPECT_EQ(ak->ammo, 90);
}

TEST_F(WeaponTest, AGunWithoutItsMuzzleOrEntryNeverFiresAndSaysSoOnce) {
    Entry("Weapons", "Broken", std::string("[") + kBase + ", #Rof: 0.05, #Ammo: 10]");
    Scripts::data()->Shared->at("Weapons").d().at("Broken").d().set("Prefab",
                                                                    DicEntry(std::string("NoSuchGun")));
    Log::Reset();
    std::unique_ptr<Weapon> w = Make("Broken", false);
    EXPECT_FALSE(w->initialized);
    EXPECT_NE(w->failure.find("Weapons/Broken"), std::string::npos) << w->failure;
    EXPECT_TRUE(Fire(*w, Held(10)).empty());
    std::unique_ptr<Weapon> missing = Make("NoSuchEntry", false);
    EXPECT_FALSE(missing->initialized);
    EXPECT_NE(missing->failure.find("NoSuchEntry"), std::string::npos) << missing->failure;
    EXPECT_TRUE(Fire(*missing, Held(10)).empty());
    // A gun whose muzzle point is removed after set-up stops too, with one line.
    std::unique_ptr<Weapon> ok = Make("DesertEagle", false);
    ASSERT_TRUE(ok->initialized);
    World::DestroyImmediate(ok->muzzleObject.get());
    EXPECT_TRUE(Fire(*ok, Held(10)).empty());
    EXPECT_FALSE(ok->failure.empty());
}

TEST_F(WeaponTest, EveryHeroKindSetsUpFromTheBuiltInData) {
    for (const EnumItem& item : EnumNames<WEAPONS>::items) {
        owner = GameObject::Create("Owner");
        CharacterData data;
        data.prefab = "Test";
        std::unique_ptr<Weapon> w = ClassRegistry::Create<Weapon>(item.name);
        ASSERT_TRUE(w) << item.name;
        w->Initialize(data, owner, nullptr);
        EXPECT_TRUE(w->initialized) << item.name << ": " << w->failure;
        EXPECT_TRUE(w->muzzleObject) << item.name;
    }
    // The starting weapons never run dry.
    EXPECT_TRUE(Scripts::data()->Shared->at("Weapons").d().at("DesertEagle").d().at("UnlimitedAmmo").b());
    EXPECT_TRUE(Scripts::data()->Shared->at("Weapons").d().at("Magnum").d().at("UnlimitedAmmo").b());
}

TEST_F(WeaponTest, TheManagerListsTheKindsAndDropsThePistolWithItsShopItem) {
    EXPECT_EQ(gameLevel->weapons.availableWeapons,
              (std::vector<std::string>{"DesertEagle", "Magnum", "Remington", "AK47", "Rpg"}));
    gameLevel->weapons.rapidFire = true;
    Scripts::gameData()->boughtShopItems.push_back("ShopItem12");
    gameLevel->weapons.Initialize();
    EXPECT_FALSE(gameLevel->weapons.rapidFire);
    EXPECT_EQ(gameLevel->weapons.availableWeapons,
              (std::vector<std::string>{"Magnum", "Remington", "AK47", "Rpg"}));
}

TEST_F(WeaponTest, BoughtItemsMakeAmmunitionAndGrenadesUnlimited) {
    Entry("Weapons", "TestGun", std::string("[") + kBase + ", #Rof: 0.05, #Ammo: 2]");
    Scripts::gameData()->boughtShopItems = {"ShopItem2", "ShopItem3"};
    std::unique_ptr<Weapon> w = Make("TestGun", false);
    EXPECT_EQ(Fire(*w, Held(30)).size(), 10u);
    EXPECT_EQ(w->ammo, 2);
    std::unique_ptr<Explosive> grenade = ClassRegistry::Create<Explosive>("ExplosiveGrenade");
    ASSERT_TRUE(grenade);
    grenade->Initialize(owner);
    EXPECT_TRUE(grenade->explosiveData.unlimitedAmmo);
    EXPECT_EQ(grenade->explosiveData.type, "Grenade");
    const int32_t throws = grenade->explosiveData.ammo;
    HitData none;
    grenade->Update(false, none);
    World::RunFrame();
    EXPECT_TRUE(grenade->Update(true, none));
    EXPECT_EQ(grenade->explosiveData.ammo, throws);
    // Without the item every throw counts, a second press waits the rate, and none leave when spent.
    Scripts::gameData()->boughtShopItems.clear();
    std::unique_ptr<Explosive> counted = ClassRegistry::Create<Explosive>("ExplosiveGrenade");
    counted->Initialize(owner);
    counted->Update(false, none);
    World::RunFrame();
    EXPECT_TRUE(counted->Update(true, none));
    EXPECT_EQ(counted->explosiveData.ammo, throws - 1);
    World::RunFrame();
    EXPECT_FALSE(counted->Update(true, none));
    counted->explosiveData.ammo = 0;
    counted->Update(false, none);
    EXPECT_FALSE(counted->Update(true, none));
}

TEST_F(WeaponTest, TheHeroHoldsTheKindsTheRegistryAllows) {
    InputSetup::Start({});
    Scripts::gameData()->boughtShopItems = {"ShopItem12"};
    BuildScene(1);
    Start(1);
    Korvex* hero = Scripts::korvex();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->availableWeapons, (std::vector<std::string>{"Magnum", "Remington", "AK47", "Rpg"}));
    EXPECT_EQ(hero->weapons.size(), 4u);
    ASSERT_NE(hero->weapon, nullptr);
    EXPECT_TRUE(hero->weapon->initialized) << hero->weapon->failure;
    EXPECT_TRUE(ShopItemManager::MissingFeature("ShopItem12").empty());
    // The rapid-fire gadget switches the registry's rapid fire on.
    EXPECT_FALSE(gameLevel->weapons.rapidFire);
    hero->AddGadget(GADGETS::RapidFire);
    EXPECT_TRUE(gameLevel->weapons.rapidFire);
}

}  // namespace
}  // namespace kx::test
