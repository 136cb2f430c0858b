// The character registry: impact names, the phone caps, unknown and missing kinds, auto-aim and
// the enemies' input switch.
#include <gtest/gtest.h>

#include "characters/CharacterManager.h"
#include "characters/Korvex.h"
#include "core/DataError.h"
#include "core/TextLoader.h"
#include "tests/missions/MissionFixture.h"

namespace kx {
namespace {

// A soldier as the auto-aim sees one; the soldier class comes with the enemies.
class TestSoldier : public Character {
public:
    // This override is all that tells the class from the plain Character posing as a hero in the
    // auto-aim test, which must be passed over.
    bool IsEnemySoldier() const override { return true; }
};

class CharacterManagerTest : public test::MissionFixture {
protected:
    // Returns the registry inside the running game level by reference, so what a test changes here
    // is what the game code sees.
    CharacterManager& characters() { return gameLevel->characters; }
    // Adds "Kind [fields]" entries to the shared data's "Characters".
    void AddKinds(const std::string& lines) {
        // The lines are parsed into a dictionary of their own and then copied key by key, so the
        // entries already under "Characters" stay beside the new ones.
        Dictionary extra;
        TextLoader::LoadText(lines, extra);
        Dictionary& section = gameRun->data.Shared->at("Characters").d();
        for (const auto& [key, value] : extra) section.set(key, value);
    }
};

struct ImpactCase {
    float damage;
    bool dead;
    const char* impact;
};

class ImpactTypes : public ::testing::TestWithParam<ImpactCase> {};

TEST_P(ImpactTypes, ByDamageAndDeath) {
    // The character stands alone, without a game object or a world, so the name has to come from
    // the damage and the death flag only.
    const ImpactCase c = GetParam();
    Character character;
    character.characterData.playerDead = c.dead;
    EXPECT_EQ(character.GetImpactType(c.damage), c.impact);
}

// Both limits belong to the smaller class: 1 is still small and 1.01 medium, 5 is still medium and
// 5.01 large. Death overrides the damage, so 0.5 and 50 both give "EnemyDie".
INSTANTIATE_TEST_SUITE_P(
    Table, ImpactTypes,
    ::testing::Values(ImpactCase{0.0f, false, "EnemyHitSmall"}, ImpactCase{1.0f, false, "EnemyHitSmall"},
                      ImpactCase{1.01f, false, "EnemyHitMedium"}, ImpactCase{5.0f, false, "EnemyHitMedium"},
                      ImpactCase{5.01f, false, "EnemyHitLarge"}, ImpactCase{500.0f, false, "EnemyHitLarge"},
                      ImpactCase{0.5f, true, "EnemyDie"}, ImpactCase{50.0f, true, "EnemyDie"}));

struct CapCase {
    bool mobile;
    int mission;
    // Most characters the holder may have at once, the hero included.
    int cap;
};

class MobileCaps : public CharacterManagerTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(MobileCaps, CountTheHeroAndRefuseBeyond) {
    const CapCase c = GetParam();
    // Both values must be in place before Initialize, because the cap is checked right after it.
    Scripts::gameData()->mobile = c.mobile;
    Scripts::gameData()->RunningMission = c.mission;
    characters().Initialize();
    EXPECT_EQ(characters().maximumAllowedCharacters, c.cap);
    // Desktop rows check the number alone; the filling below is for the phone caps.
    if (c.cap == CharacterManager::kDesktopCap) return;
    GameObject* holder = characters().characterHolder.get();
    // Bare objects are enough to fill the holder, since the cap goes by its children and not by
    // what they are. With a cap of 11, ten stand here, the hero becomes the eleventh and the next
    // call is refused.
    for (int i = 0; i < c.cap - 1; ++i) GameObject::Create("Someone", holder);
    EXPECT_TRUE(characters().AddCharacter("Korvex", CONTROLLER::User, SpawnData{}));
    EXPECT_EQ(holder->transform()->childCount(), c.cap);
    EXPECT_FALSE(characters().AddCharacter("Korvex", CONTROLLER::User, SpawnData{}));
    EXPECT_EQ(holder->transform()->childCount(), c.cap);
}

// On a phone the cap steps from 11 to 21 between missions 5 and 6; on a desktop the mission makes
// no difference.
INSTANTIATE_TEST_SUITE_P(Table, MobileCaps,
                         ::testing::Values(CapCase{false, 0, 250}, CapCase{false, 12, 250},
                                           CapCase{true, 0, 11}, CapCase{true, 5, 11}, CapCase{true, 6, 21},
                                           CapCase{true, 20, 21}));

TEST_F(CharacterManagerTest, AKindThatMakesNothingSucceedsAndIsWarnedOnce) {
    // The kind has an entry, so looking it up is no data error, yet no object comes of it.
    AddKinds("Civilian [#prefab: Civilian]\n");
    characters().Initialize();
    Log::StartCapture();
    EXPECT_TRUE(characters().AddCharacter("Civilian", CONTROLLER::AI, SpawnData{}));
    EXPECT_TRUE(characters().AddCharacter("Civilian", CONTROLLER::AI, SpawnData{}));
    const auto lines = Log::StopCapture();
    EXPECT_EQ(characters().characterHolder->transform()->childCount(), 0);
    int warnings = 0;
    // Adds one for a warning that has the kind's name in quotes; other captured lines add nothing,
    // so unrelated messages cannot upset the count.
    for (const auto& line : lines)
        warnings += line.level == LogLevel::Warning && line.message.find("\"Civilian\"") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(CharacterManagerTest, EnemyKindsNeedTheAISwitch) {
    characters().Initialize();
    // These kinds do have entries, as EveryNamedKindHasAnEntry checks, so a refusal here is down
    // to the switch. It must come as a plain false, not as a data error.
    Scripts::gameData()->buildAI = false;
    for (const char* kind : {"EnemySoldier", "EnemyArmored", "EnemySwat", "EnemySuit", "EnemyDurod",
                             "EnemyJuggernaut", "EnemyBigBoss"}) {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(characters().AddCharacter(kind, CONTROLLER::AI, SpawnData{}));
    }
}

TEST_F(CharacterManagerTest, AKindWithoutAnEntryIsADataErrorNamingIt) {
    characters().Initialize();
    // DataErrorOf runs the call and hands back the error's text. That text must name both the
    // file's section and the kind, so whoever edits the data can find the gap.
    const std::string error =
        test::DataErrorOf([&] { characters().AddCharacter("EnemyNinja", CONTROLLER::AI, SpawnData{}); });
    EXPECT_NE(error.find("SharedData.txt: Characters"), std::string::npos) << error;
    EXPECT_NE(error.find("EnemyNinja"), std::string::npos) << error;
}

TEST_F(CharacterManagerTest, EveryNamedKindHasAnEntry) {
    for (const char* kind : {"Korvex", "EnemySoldier", "EnemyArmored", "EnemySwat", "EnemySuit", "EnemyDurod",
                             "EnemyJuggernaut", "EnemyBigBoss"}) {
        SCOPED_TRACE(kind);
        // Binding is static and is done here without Initialize; it needs only the shared data. A
        // fresh character must come out at full health, with a prefab named like its kind.
        const CharacterData data = CharacterManager::BindCharacter(kind);
        EXPECT_EQ(data.prefab, kind);
        EXPECT_GT(data.maxHealth, 0.0f);
        EXPECT_FLOAT_EQ(data.health, data.maxHealth);
    }
}

TEST_F(CharacterManagerTest, TheHeroTakesTheSwitchesOfTheGame) {
    characters().Initialize();
    // Set before the hero is added, because he takes them over while being made: godMode goes into
    // his data, and mobile turns on his autoAim.
    Scripts::gameData()->godMode = true;
    Scripts::gameData()->mobile = true;
    SpawnData at;
    at.position = {3.0f, 4.0f, 5.0f};
    ASSERT_TRUE(characters().AddCharacter("Korvex", CONTROLLER::User, at));
    const Korvex* hero = Scripts::korvex();
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(hero->characterData.godMode);
    EXPECT_TRUE(hero->characterData.autoAim);
    EXPECT_EQ(hero->characterData.weapon, "Magnum");
    // Exact equality holds because no frame runs between the spawn and this check, so nothing has
    // moved him yet.
    EXPECT_EQ(hero->transform()->position(), at.position);
    const CharacterController* capsule = hero->characterController.get();
    ASSERT_NE(capsule, nullptr);
    EXPECT_FLOAT_EQ(capsule->radius, 0.25f);
    EXPECT_FLOAT_EQ(capsule->height, 1.85f);
    EXPECT_EQ(capsule->center, Vec3(0.0f, 1.01f, 0.0f));
    const CharacterMotor* motor = hero->characterMotor.get();
    // The motor's speed must follow the character's data, so it is compared with that field and
    // not with a number.
    EXPECT_FLOAT_EQ(motor->movement.maxForwardSpeed, hero->characterData.speed);
    EXPECT_FLOAT_EQ(motor->movement.gravity, 80.0f);
    EXPECT_FALSE(motor->useFixedUpdate);
}

TEST_F(CharacterManagerTest, AllowInputOffStopsAtOnceAndClearsTheInputs) {
    characters().Initialize();
    ASSERT_TRUE(characters().AddCharacter("Korvex", CONTROLLER::User, SpawnData{}));
    Korvex* hero = Scripts::korvex();
    // Input is switched on first, so that switching it off below is a real change.
    hero->AllowInput(true);
    // Stands in for a player holding the stick and the jump key. No frame runs before the checks,
    // so AllowInput(false) has to clear these itself; disabling the controller alone would leave
    // the motor with its last direction.
    hero->characterMotor->inputMoveDirection = {1.0f, 0.0f, 0.0f};
    hero->controller->verAxis = 1.0f;
    hero->controller->jump = true;
    hero->AllowInput(false);
    EXPECT_EQ(hero->characterMotor->inputMoveDirection, Vec3(0.0f));
    EXPECT_EQ(hero->controller->verAxis, 0.0f);
    EXPECT_FALSE(hero->controller->jump);
    EXPECT_FALSE(hero->controller->enabled());
}

// ---- auto-aim: the aimer stands at the origin facing +z ----

struct AimCase {
    const char* name;
    std::vector<Vec3> enemies;  // in child order
    int chosen;                 // index, -1 for none
};

class AutoAim : public CharacterManagerTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AutoAim, PicksTheNearestLevelCandidateBelowTheAimer) {
    const AimCase& c = GetParam();
    characters().Initialize();
    GameObject* holder = characters().characterHolder.get();
    // Filled in child order, so that AimCase::chosen indexes the same soldier here.
    std::vector<Character*> made;
    for (const Vec3& p : c.enemies) {
        GameObject* e = GameObject::Create("Soldier", holder);
        e->transform()->SetPosition(p);
        made.push_back(e->AddComponent<TestSoldier>());
    }
    // A hero (no soldier) right in front never counts.
    GameObject::Create("Hero", holder)->AddComponent<Character>()->transform()->SetPosition({0, -1, 3});
    // Left at its default place and rotation, which is the origin facing +z, so the table's
    // positions are also offsets from the aimer.
    GameObject* aimer = GameObject::Create("Camera");
    Character* got = characters().AutoAimEnemy(aimer, 50.0f, 2.0f);
    EXPECT_EQ(got, c.chosen < 0 ? nullptr : made[c.chosen]);
}

// Range and angle leave height out. A soldier 1 below at 10 ahead is 5.7 degrees down in 3D and
// still chosen; at 50 ahead he is 50.01 away in 3D and still in range. The two equal ones are both
// 12 away on the ground, though 12.04 and 12.09 in 3D, and the later child wins. Height is a test
// of its own: strictly below the aimer, down to 2 inclusive.
INSTANTIATE_TEST_SUITE_P(
    Table, AutoAim,
    ::testing::Values(AimCase{"InFrontBelow", {{0, -1, 10}}, 0},
                      AimCase{"AtTheAimersHeight", {{0, 0, 10}}, -1}, AimCase{"Above", {{0, 0.5f, 10}}, -1},
                      AimCase{"TwoBelow", {{0, -2, 10}}, 0},
                      AimCase{"MoreThanTwoBelow", {{0, -2.01f, 10}}, -1},
                      AimCase{"WithinTwoDegrees", {{10 * 0.0332f, -1, 10}}, 0},   // 1.9 degrees
                      AimCase{"BeyondTwoDegrees", {{10 * 0.0384f, -1, 10}}, -1},  // 2.2 degrees
                      AimCase{"FiftyMetres", {{0, -1, 50}}, 0}, AimCase{"BeyondFifty", {{0, -1, 50.5f}}, -1},
                      AimCase{"Behind", {{0, -1, -10}}, -1},
                      AimCase{"NearestWins", {{0, -1, 30}, {0, -1, 12}, {0, -1, 20}}, 1},
                      AimCase{"TheLaterOfEqualWins", {{0, -1, 12}, {0, -1.5f, 12}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kx
