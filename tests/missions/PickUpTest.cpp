// Pick-ups: what each reward changes on the hero, where drops land, falling, the magnet's pull,
// running out, the collection effect and standing still while the game is paused.
#include <gtest/gtest.h>

#include <set>

#include "characters/EnemySuitPublically.h"
#include "characters/Korvex.h"
#include "combat/Destructible.h"
#include "combat/DestructibleManager.h"
#include "combat/WeaponManager.h"
#include "core/Data.h"
#include "core/GameLayers.h"
#include "core/Loader.h"
#include "core/TextLoader.h"
#include "missions/PickUpManager.h"
#include "missions/SpawnerManager.h"
#include "platform/Collider.h"
#include "platform/Log.h"
#include "platform/MeshShape.h"
#include "platform/Transform.h"
#include "platform/render/Material.h"
#include "tests/characters/HeroFixture.h"

namespace kx::test {
namespace {

// Checks pick-ups from two sides: rewards are given straight to the hero through PickUpReward, and
// objects are placed in the level and then moved, collected or run out as frames pass. The level's
// PickUpManager holds the placed objects and the magnet switch, while the entries that describe
// them sit in the shared data, so a test adds its own entry before it places a pick-up of that
// name. A Ref to a pick-up turns false once the object is destroyed, which is how the tests see
// that it was collected or ran out.
class PickUpTest : public HeroFixture {
protected:
    PickUpManager& pickUps() { return gameLevel->pickUps; }
    // Parses the entry from the same text form the data uses and puts it into the live section. A
    // name used again replaces the earlier entry, which the test of missing effects relies on in
    // its loop.
    static void Add(const std::string& name, const std::string& body) {
        Dictionary parsed;
        TextLoader::LoadText(name + " " + body + "\n", parsed);
        Scripts::data()->Shared->at(PickUpManager::kSection).d().set(name, parsed.at(name));
    }
    // What a reward may change on the hero.
    struct State {
        float health;
        int32_t grenades;
        size_t gadgets;
        int weapons;
        std::string skin;
        // Compares each member, health included, without a tolerance, so the expected values have
        // to be exact in a float, as 50 and 60 are.
        bool operator==(const State&) const = default;
    };
    State Now() const {
        int held = 0;
        // An empty slot adds 0, and so does a weapon that is present but not initialized.
        for (const auto& w : hero->weapons) held += w && w->initialized;
        std::string skin;
        if (const auto* suit = hero->GetComponent<EnemySuitPublically>())
            if (!suit->MeshMat1.empty() && suit->MeshMat1.front() && suit->MeshMat1.front()->materialOverride)
                skin = suit->MeshMat1.front()->materialOverride->texture;
        // The -1 keeps a hero without an explosive apart from one whose explosive has run out of
        // ammo.
        return {hero->characterData.health, hero->explosive ? hero->explosive->explosiveData.ammo : -1,
                hero->gadgets.size(), held, skin};
    }
    // Runs 60 frames for a second. Rounding keeps a product that falls just short of a whole
    // number from losing a frame; 0.52 s comes to 31 frames.
    static void Seconds(float s) { Frames(int(std::lround(s * 60.0f))); }
    // A pick-up of aName standing aDistance metres east of the hero.
    Ref<PickUp> Away(const std::string& aName, float aDistance) {
        GameObject* o = pickUps().AddPickUp(aName, Position() + Vec3(aDistance, 0.0f, 0.0f));
        // Null when no object was made; otherwise the Ref follows the component and turns false
        // when the pick-up is gone.
        return o ? o->GetComponent<PickUp>() : nullptr;
    }
};

TEST_F(PickUpTest, EachRewardChangesWhatItShouldAndNothingElse) {
    // Leaves room for both health rewards. The small one leads to 60, and since the maximum is
    // checked to be above 60, the big one has a visible effect after it.
    hero->characterData.health = 50.0f;
    const float full = hero->characterData.maxHealth;
    ASSERT_GT(full, 60.0f);
    const int32_t load = 5;  // "Explosives" -> "Grenade" -> ammo
    struct Case {
        const char* reward;
        std::function<void(State&)> change;
    };
    // The rows run in this order on one hero and their effects add up. HealthSmall has to come
    // before HealthBig, since at full health it could not lead to 60.
    const std::vector<Case> cases = {
        {"HealthSmall", [](State& s) { s.health = 60.0f; }},
        {"HealthBig", [full](State& s) { s.health = full; }},
        {"Explosive", [load](State& s) { s.grenades += load; }},
        {"Gadget", [](State& s) { s.gadgets += 1; }},
        {"Weapon", [](State& s) { s.weapons += 1; }},
        {"SkinArctic", [](State& s) { s.skin = "Korvex/KorvexArctic_Texture"; }},
        {"CashBig", [](State&) {}},
        {"Diamond", [](State&) {}},
        {"ColdOne", [](State&) {}},
        {"HiddenPackage", [](State&) {}},
    };
    for (const Case& c : cases) {
        // The expected state starts from the hero as he is now, with the row's one change applied,
        // so any other member that moves makes the comparison fail.
        State expected = Now();
        c.change(expected);
        // No pick-up object is passed, so this tests the reward by itself, without placing or
        // collecting.
        pickUps().PickUpReward(nullptr, c.reward, PickUpManager::BindPickUp(c.reward));
        EXPECT_EQ(Now(), expected) << c.reward;
    }
}

TEST_F(PickUpTest, SmallHealthStopsAtTheMaximum) {
    hero->characterData.maxHealth = 100.0f;
    hero->characterData.health = 95.0f;
    // From 95 the full 10 points would give 105, so the sum has to be cut at 100.
    pickUps().PickUpReward(nullptr, "HealthSmall", {});
    EXPECT_FLOAT_EQ(hero->characterData.health, 100.0f);
}

TEST_F(PickUpTest, AGadgetIsOneNotHeldAndABonusOnceAllAre) {
    std::set<std::string> given;
    // Draws as many times as there are gadget names. Since no name may come twice, the hero holds
    // the whole set when the loop ends.
    for (size_t i = 0; i < std::size(EnumNames<GADGETS>::items); ++i) {
        const std::string name = pickUps().PickUpReward(nullptr, "Gadget", {});
        EXPECT_TRUE(given.insert(name).second) << name << " given twice";
    }
    EXPECT_EQ(hero->gadgets.size(), std::size(EnumNames<GADGETS>::items));
    // With nothing left to give, the returned name changes to GadgetBonus and the hero's list must
    // not grow.
    EXPECT_EQ(pickUps().PickUpReward(nullptr, "Gadget", {}), "GadgetBonus");
    EXPECT_EQ(hero->gadgets.size(), std::size(EnumNames<GADGETS>::items));
}

TEST_F(PickUpTest, AWeaponIsNeverTheFirstAvailableAndNoneWhenItIsTheOnlyOne) {
    // A reference to the level's own list, so shortening it further down changes what the manager
    // can draw from.
    std::vector<std::string>& available = gameLevel->weapons.availableWeapons;
    ASSERT_GE(available.size(), 3u);
    std::set<std::string> given;
    for (int i = 0; i < 60; ++i) given.insert(pickUps().PickUpReward(nullptr, "Weapon", {}));
    // The equality asks for two things: the first weapon never comes, and each of the others comes
    // at least once. The draw is random, so it takes many rounds to make the second part
    // dependable.
    EXPECT_EQ(given, std::set<std::string>(available.begin() + 1, available.end()));
    // One weapon available: nothing to draw from, nothing given, and it says so.
    available.resize(1);
    const int held = Now().weapons;
    Log::StartCapture();
    // When nothing is given, the reward's own name comes back unchanged, where a successful draw
    // returns the name of the weapon.
    EXPECT_EQ(pickUps().PickUpReward(nullptr, "Weapon", {}), "Weapon");
    const auto lines = Log::StopCapture();
    EXPECT_EQ(Now().weapons, held);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.front().message.starts_with("[PickUpManager]"));
}

TEST_F(PickUpTest, DropsLandBelowTheSpotOrScatterWithinTheRadius) {
    const Vec3 at = Position() + Vec3(20.0f, 3.0f, 0.0f);
    std::vector<std::string> one = {"CashSmall"};
    pickUps().AddPickUps(at, one);
    GameObject* single = pickUps().pickUps.back().get();
    const PickUp& p = *single->GetComponent<PickUp>();
    // A model this small counts as size 0.5: collected within 1.25 m, standing on the ground (y 0)
    // at its lift, the square root of the size plus 2 cm.
    EXPECT_FLOAT_EQ(p.radius, 1.25f);
    // The radius is 2.5 times the size, so 0.5 gives 1.25, and the lift comes to about 0.727 m.
    const float lift = std::sqrt(0.5f) + 0.02f;
    EXPECT_NEAR(glm::distance(single->transform()->position(), Vec3(at.x, lift, at.z)), 0.0f, 1e-3f);
    EXPECT_EQ(single->layer(), GameLayers::PickUps);
    EXPECT_EQ(p.pickUp, "CashSmall");
    // The scatter is random, so the limit of one metre is tried over many rounds.
    for (int i = 0; i < 20; ++i) {
        std::vector<std::string> two = {"CashSmall", "HealthSmall"};
        const size_t before = pickUps().pickUps.size();
        pickUps().AddPickUps(at, two);
        ASSERT_EQ(pickUps().pickUps.size(), before + 2);
        for (size_t k = before; k < before + 2; ++k) {
            Vec3 d = pickUps().pickUps[k]->transform()->position() - at;
            // The spot is 3 m up while the drops stand on the ground, so the distance is measured
            // without the height.
            d.y = 0.0f;
            EXPECT_LE(glm::length(d), 1.0f + 1e-4f);
        }
    }
    std::set<std::string> dropped;
    for (int i = 0; i < 30; ++i) {
        // Built anew in each round, because AddPickUps takes the marker Random out of the caller's
        // list and leaves the names it chose from.
        std::vector<std::string> names = {"Random", "CashBig", "Ruby"};
        pickUps().AddPickUps(at, names);
        dropped.insert(pickUps().pickUps.back()->GetComponent<PickUp>()->pickUp);
        EXPECT_EQ(names, (std::vector<std::string>{"CashBig", "Ruby"}));
    }
    // Both names have to turn up over the rounds, and Random itself must never become the name of
    // a pick-up.
    EXPECT_EQ(dropped, (std::set<std::string>{"CashBig", "Ruby"}));
}

TEST_F(PickUpTest, AFallingPickUpComesDownToTheGround) {
    // The last argument makes it start at the given height and fall, where the drops above were
    // put on the ground at once.
    GameObject* o = pickUps().AddPickUp("HealthBig", Position() + Vec3(20.0f, 6.0f, 0.0f), true);
    ASSERT_NE(o, nullptr);
    Ref<PickUp> p = o->GetComponent<PickUp>();
    ASSERT_TRUE(p->fallingPickup);
    const float landing = p->targetPosition.y;
    // Dividing the radius by 2.5 gives the size back, so the landing height follows the lift rule
    // for a model of any size.
    EXPECT_NEAR(landing, std::sqrt(p->radius / 2.5f) + 0.02f, 1e-3f);
    EXPECT_FLOAT_EQ(o->transform()->position().y, Position().y + 6.0f);
    // A few frames in, it must be strictly between start and landing, which rules out both a
    // pick-up that hangs still and one that jumps to the ground.
    Frames(5);
    const float falling = o->transform()->position().y;
    EXPECT_LT(falling, Position().y + 6.0f);
    EXPECT_GT(falling, landing);
    Seconds(2.0f);
    EXPECT_FALSE(p->fallingPickup);
    // It has to end exactly at the height worked out when it was placed, not one step of the fall
    // below it.
    EXPECT_FLOAT_EQ(o->transform()->position().y, landing);
}

TEST_F(PickUpTest, TheMagnetPullsFromFortyMetresInOneSecondNotFromSixty) {
    struct Case {
        float distance;
        bool pulled;
    };
    for (const Case c : {Case{40.0f, true}, Case{60.0f, false}}) {
        // Set again for each distance, so a health of 60 can come only from the pick-up of this
        // pass.
        hero->characterData.health = 50.0f;
        pickUps().pickUpMagnetActive = true;
        Ref<PickUp> p = Away("HealthSmall", c.distance);
        Seconds(0.5f);
        ASSERT_TRUE(p) << c.distance;
        if (c.pulled) {
            // A quarter of the way after half the time (the square), then in his hands.
            const float gone = glm::distance(p->transform()->position(), Position());
            EXPECT_LT(gone, c.distance * 0.9f);
            // Together with the first half this makes 61 frames, just past the full second the
            // pull takes.
            Seconds(0.52f);
            EXPECT_FALSE(p);
            EXPECT_FLOAT_EQ(hero->characterData.health, 60.0f);
        } else {
            EXPECT_NEAR(p->transform()->position().x - Position().x, c.distance, 1e-3f);
            EXPECT_FLOAT_EQ(p->magnetProgression, 0.0f);
            Seconds(2.0f);
            EXPECT_TRUE(p);
            // The pick-up that was not pulled is still there, so it is removed before the rest of
            // the test places another.
            World::DestroyImmediate(p->gameObject());
        }
    }
    // Without the magnet, close but outside its radius: it stays put.
    pickUps().pickUpMagnetActive = false;
    Ref<PickUp> near = Away("CashSmall", 5.0f);
    Seconds(1.0f);
    EXPECT_TRUE(near);
}

TEST_F(PickUpTest, TheMagnetGadgetSwitchesThePullOn) {
    EXPECT_FALSE(pickUps().pickUpMagnetActive);
    hero->AddGadget(GADGETS::Magnet);
    EXPECT_TRUE(pickUps().pickUpMagnetActive);
    // A new mission's set-up switches it off again.
    pickUps().Initialize();
    EXPECT_FALSE(pickUps().pickUpMagnetActive);
}

TEST_F(PickUpTest, TheHeroCollectsWhatHeReachesWithItsEffect) {
    hero->characterData.health = 50.0f;
    Ref<PickUp> p = Away("HealthSmall", 0.5f);
    // Half a metre is inside the radius, so a single frame is enough to collect it, give the
    // health and start the effect.
    Frames(1);
    EXPECT_FALSE(p);
    EXPECT_FLOAT_EQ(hero->characterData.health, 60.0f);
    EXPECT_NE(GameObject::Find("PickUpHeal_PS"), nullptr);
    EXPECT_TRUE(pickUps().pickUps.empty());
    // The effect goes after its 1.2 s.
    Seconds(1.3f);
    EXPECT_EQ(GameObject::Find("PickUpHeal_PS"), nullptr);
}

TEST_F(PickUpTest, AnEntryWithoutAnEffectAsksForNone) {
    // The two forms are an entry without the member and one that says None. Both must act alike.
    for (const char* effect : {"", "#effect: None, "}) {
        Add("Plain", std::string("[") + effect + "#prefab: PickUpCashSmall, #value: 5]");
        Ref<PickUp> p = Away("Plain", 0.5f);
        Log::StartCapture();
        Frames(1);
        const auto lines = Log::StopCapture();
        EXPECT_FALSE(p) << effect;
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(lines.empty()) << effect << lines.front().message;
        // An effect's object is named after the effect with _PS behind it, so an empty effect name
        // would show up as just that ending.
        EXPECT_EQ(GameObject::Find("_PS"), nullptr);
    }
}

TEST_F(PickUpTest, ALifeTimeRunsOutWithoutTheEffect) {
    Add("Brief", "[#prefab: PickUpCashSmall, #lifeTime: 10.0, #effect: PickUpSparkle]");
    Ref<PickUp> p = Away("Brief", 20.0f);
    // At 9.9 s of its 10 s it must still be there, and at 10.1 s it must be gone. It lies 20 m
    // off, so the hero cannot have collected it.
    Seconds(9.9f);
    EXPECT_TRUE(p);
    Seconds(0.2f);
    EXPECT_FALSE(p);
    EXPECT_EQ(GameObject::Find("PickUpSparkle_PS"), nullptr);
}

TEST_F(PickUpTest, NothingMovesFallsExpiresOrIsCollectedWhilePaused) {
    Add("Brief", "[#prefab: PickUpCashSmall, #lifeTime: 1.0]");
    // The magnet is on so that Brief, 30 m away, would be pulled as well as run out if the pause
    // did not hold both back.
    pickUps().pickUpMagnetActive = true;
    Ref<PickUp> falling =
        pickUps().AddPickUp("CashBig", Position() + Vec3(20.0f, 8.0f, 0.0f), true)->GetComponent<PickUp>();
    Ref<PickUp> brief = Away("Brief", 30.0f);
    Ref<PickUp> underfoot = Away("CashSmall", 0.3f);
    Scripts::data()->pause = true;
    // Copied before the paused frames. The later checks ask for exact equality, so even a small
    // step would be noticed.
    const Vec3 high = falling->transform()->position(), far = brief->transform()->position();
    // Twice the life of Brief, so it would be gone if its clock ran on during the pause.
    Seconds(2.0f);
    ASSERT_TRUE(falling && brief && underfoot);
    EXPECT_EQ(falling->transform()->position(), high);
    EXPECT_EQ(brief->transform()->position(), far);
    Scripts::data()->pause = false;
    Frames(1);
    EXPECT_FALSE(underfoot);
    Seconds(1.1f);
    // Both the life of 1 s and the pull of the magnet take a second, so 1.1 s more is enough
    // whichever ends it first.
    EXPECT_FALSE(brief);
}

TEST_F(PickUpTest, ANameWithoutAnEntryIsADataErrorAndNoneIsNothing) {
    // The error text has to carry the missing name, so that whoever edits the data can find the
    // entry.
    EXPECT_NE(DataErrorOf([&] { pickUps().AddPickUp("NoSuchPickUp", Vec3(0.0f)); }).find("NoSuchPickUp"),
              std::string::npos);
    const int counted = pickUps().pickUpCounter;
    EXPECT_EQ(pickUps().AddPickUp("None", Vec3(0.0f)), nullptr);
    // The counter goes up although no object was made, so it must not be read as the number of
    // pick-ups in the level.
    EXPECT_EQ(pickUps().pickUpCounter, counted + 1);
    // A missing template gives no pick-up, and says which.
    Add("Ghost", "[#prefab: PickUpGhost]");
    Log::StartCapture();
    EXPECT_EQ(pickUps().AddPickUp("Ghost", Vec3(0.0f)), nullptr);
    const auto lines = Log::StopCapture();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().message.find("PickUps/PickUpGhost_Prefab"), std::string::npos);
}

TEST_F(PickUpTest, APlacedPickUpNamesItsEntryAndStandsOnWhatIsBelow) {
    // A roof 6 m up; the package placed just above it.
    GameObject* roof = GameObject::Create("Roof");
    // The box is 1 m high and centred at 5.5 m, so its top is at 6.0 m, just below the package at
    // 6.1 m.
    roof->transform()->SetPosition(Position() + Vec3(20.0f, 5.5f, 0.0f));
    roof->SetLayer(GameLayers::Buildings);
    roof->AddComponent<BoxCollider>()->SetSize(Vec3(4.0f, 1.0f, 4.0f));
    GameObject* placed = Loader::Instantiate("PickUps/PickUpHiddenPackage_Prefab");
    ASSERT_NE(placed, nullptr);
    placed->transform()->SetPosition(Position() + Vec3(20.0f, 6.1f, 0.0f));
    auto* p = placed->AddComponent<PickUp>();
    // Set before the first frame, in which the pick-up looks up its entry, adds itself to the
    // manager's list and finds its standing height.
    p->pickUp = "HiddenPackage";
    Frames(1);
    EXPECT_TRUE(p->pickUpActive);
    EXPECT_EQ(pickUps().pickUps.back().get(), placed);
    // Measured from the roof's top at 6 m plus the lift. Had it taken the ground below, the height
    // would be the lift alone.
    EXPECT_NEAR(placed->transform()->position().y, Position().y + 6.0f + std::sqrt(p->radius / 2.5f) + 0.02f,
                1e-3f);
    // One naming no entry stays off and says so.
    GameObject* stray = GameObject::Create("Stray");
    auto* q = stray->AddComponent<PickUp>();
    q->pickUp = "NoSuchPickUp";
    Log::StartCapture();
    Frames(1);
    const auto lines = Log::StopCapture();
    EXPECT_FALSE(q->pickUpActive);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.front().message.starts_with("[PickUp]"));
}

TEST_F(PickUpTest, ABrokenThingReleasesItsSpawnersAndDrops) {
    // Far has a range of 1 m and will stand 30 m from the hero, so its spawner is made but adds no
    // pick-up of its own to the two that Depot drops.
    Dictionary parsed;
    TextLoader::LoadText(
        "Depot [#health: 10.0, #spawners: [Far], #pickUps: [CashSmall, HealthSmall]]\n"
        "Far [#type: PickUp, #subType: CashSmall, #range: 1.0]\n",
        parsed);
    Scripts::data()->Shared->at("Destructibles").d().set("Depot", parsed.at("Depot"));
    Scripts::data()->Shared->at(SpawnerManager::kSection).d().set("Far", parsed.at("Far"));
    // The object is Depot_1 while the entry is Depot, so the number at the end is not part of the
    // name that is looked up.
    GameObject* depot = GameObject::Create("Depot_1");
    const Vec3 at = Position() + Vec3(30.0f, 1.0f, 0.0f);
    depot->transform()->SetPosition(at);
    // A unit box scaled to 4 by 2 by 4 has half extents of 2, 1 and 2, and the length of that
    // vector, the square root of 9, is the 3 m used below.
    depot->transform()->SetLocalScale(Vec3(4.0f, 2.0f, 4.0f));
    depot->AddComponent<BoxCollider>();
    Frames(1);
    Destructible* d =
        gameLevel->destructibles.AddDestructible(depot, "Dynamic", "None", "Destructible", false);
    ASSERT_NE(d, nullptr);
    // No frame runs between the kill and the checks, so spawners and drops have to be there when
    // Kill returns.
    d->Kill();
    ASSERT_EQ(gameLevel->spawners.spawners.size(), 1u);
    EXPECT_EQ(gameLevel->spawners.spawners.back()->transform()->position(), at);
    ASSERT_EQ(pickUps().pickUps.size(), 2u);
    // Scattered within the box's reach: the length of its half extents, 3 m.
    for (const Ref<GameObject>& p : pickUps().pickUps) {
        Vec3 off = p->transform()->position() - at;
        off.y = 0.0f;
        EXPECT_LE(glm::length(off), 3.0f + 1e-3f);
    }
    // A crate of the city holds one of its loot.
    GameObject* crate = GameObject::Create("Crate_9");
    crate->transform()->SetPosition(Position() + Vec3(-30.0f, 0.6f, 0.0f));
    crate->AddComponent<BoxCollider>();
    Frames(1);
    gameLevel->destructibles.AddDestructible(crate, "Dynamic", "None", "Destructible", false)->Kill();
    // The two from the depot are still lying there, so a total of 3 means that the crate dropped
    // exactly one.
    ASSERT_EQ(pickUps().pickUps.size(), 3u);
    const std::string loot = pickUps().pickUps.back()->GetComponent<PickUp>()->pickUp;
    EXPECT_TRUE(loot == "CashSmall" || loot == "HealthSmall" || loot == "Explosive") << loot;
}

}  // namespace
}  // namespace kx::test
