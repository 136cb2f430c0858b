// Mission set-up on a scene of the shape the "Game" scene has.
#include <gtest/gtest.h>

#include "core/Data.h"
#include "core/GameData.h"
#include "core/PoolManager.h"
#include "core/Scripts.h"
#include "missions/Mission.h"
#include "missions/MissionManager.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "tests/missions/MissionFixture.h"

namespace kx {
namespace {

using test::MissionFixture;

// Builds a small scene by hand, runs SetupMission on it and checks the result: the active mission,
// the record, the content references, the pools, the messages and the clock. The tests change the
// scene, the progress or the platform setting before set-up, since that is when the manager reads
// them. Set-up and start are separate steps, and the clock counts only between the start and the
// end of a mission. Tests that loop over cases empty the world and build it again for each one.
class MissionSetupTest : public MissionFixture {};

// Reads the lines captured so far, so StartCapture must have been called. It matches part of a
// message, and at warning level alone.
bool HasWarning(std::string_view part) {
    for (const Log::Line& line : Log::Captured())
        if (line.level == LogLevel::Warning && line.message.find(part) != std::string::npos) return true;
    return false;
}

// Binding needs only the shared data, so no scene is built here.
TEST_F(MissionSetupTest, EveryMissionOfTheCampaignBinds) {
    for (int n = 0; n <= 20; ++n) {
        SCOPED_TRACE(n);
        const auto m = MissionManager::BindMission(n);
        EXPECT_EQ(m->mission, n);
        EXPECT_NE(m->target, "Default");
        EXPECT_GT(m->targetAmount, 0);
        EXPECT_GT(m->targetTime, 0);
        EXPECT_GT(m->targetScore, 0);
        EXPECT_NE(m->spawnLocation, "Default");
    }
    // 21 is the first number past the campaign; it must fail by name instead of giving an empty
    // mission.
    EXPECT_EQ(test::DataErrorOf([] { MissionManager::BindMission(21); }),
              "SharedData.txt: Missions: missing key \"Mission21\"");
}

TEST_F(MissionSetupTest, OnlyTheChosenMissionIsActiveAndItsRecordIsReady) {
    BuildScene(3);
    Scripts::missions()->SetupMission(2);
    GameObject* holder = GameObject::Find("/Mission");
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(holder->transform()->Find("Mission" + std::to_string(n))->gameObject()->activeSelf(),
                  n == 2);
    const MissionData& m = *Scripts::missions()->missionData;
    EXPECT_EQ(m.mission, 2);
    EXPECT_EQ(m.target, "Enemy");
    EXPECT_EQ(m.targetsLeft, m.targetAmount);
    // Set-up leaves the mission waiting; StartMission sets it going.
    EXPECT_FALSE(Scripts::missions()->missionInProgress);
    ASSERT_TRUE(Scripts::missions()->missionScript);
    // The script sits on the holder, not on "Mission2", so it stays when the missions are
    // switched.
    EXPECT_EQ(Scripts::missions()->missionScript->gameObject(), holder);
    // Both point to the same record, so time counted by the script shows in the manager.
    EXPECT_EQ(Scripts::missions()->missionScript->missionData, Scripts::missions()->missionData);
}

// Of the world registries only the pools exist so far: set-up gives the mission a fresh set.
TEST_F(MissionSetupTest, SetUpInitialisesThePools) {
    BuildScene(1);
    // Planted so that a set-up which kept the old pools would be noticed.
    Scripts::pools()->availablePools["Stale"] = std::make_shared<PoolData>();
    Scripts::missions()->SetupMission(1);
    // The stale pool is gone; the registries set up after the pools made theirs.
    EXPECT_FALSE(Scripts::pools()->DoesPoolExist("Stale"));
    for (const char* pool : {"DefaultBullet", "Grenade", "RpgRocket", "ExplosionSmall", "ExplosionDefault",
                             "ExplosionDeluxe", "Ricochet", "BloodSplatsLQ", "VehicleCollision"})
        EXPECT_TRUE(Scripts::pools()->DoesPoolExist(pool)) << pool;
    ASSERT_TRUE(Scripts::pools()->poolHolder);
    EXPECT_EQ(Scripts::pools()->poolHolder->name(), "Pools");
}

TEST_F(MissionSetupTest, TheHolderIsCreatedWhenMissingAndSetUpAgainKeepsOneClock) {
    for (const char* group : {"Street", "Buildings", "Misc", "PlayerUnitsMain", "KorvexSpawnDefault"})
        GameObject::Create(group);
    // Without "Mission1/Misc" below the new holder, set-up stops with the lookup failure.
    EXPECT_EQ(test::DataErrorOf([] { Scripts::missions()->SetupMission(1); }),
              "[MissionManager] the scene has no object \"Mission/Mission1/Misc\"");
    ASSERT_NE(GameObject::Find("/Mission"), nullptr);
    GameObject* mission = GameObject::Create("Mission1", GameObject::Find("/Mission"));
    GameObject::Create("Misc", mission);
    GameObject::Create("Units", mission);
    // "Misc" and "Units" are enough now: the default point stands in for the mission's own spawn
    // point. The second call must reuse the clock, as two of them would count every frame twice.
    Scripts::missions()->SetupMission(1);
    Scripts::missions()->SetupMission(1);
    EXPECT_EQ(GameObject::Find("/Mission")->GetComponents<Mission>().size(), 1u);
}

TEST_F(MissionSetupTest, CityGroupsAreTheRootsNotTheMissionsGroupsOfTheSameName) {
    BuildScene(2);
    Scripts::missions()->SetupMission(1);
    const auto& c = Scripts::missions()->content;
    EXPECT_EQ(c.misc.get(), GameObject::Find("/Misc"));
    // The city's group holds "Crate_1" and the mission's holds "RedBarrel_1", so the child shows
    // which "Misc" was taken.
    EXPECT_EQ(c.misc->transform()->GetChild(0)->gameObject()->name(), "Crate_1");
    EXPECT_EQ(c.missionMisc.get(), GameObject::Find("/Mission/Mission1/Misc"));
    EXPECT_NE(c.misc, c.missionMisc);
    EXPECT_FALSE(c.playerUnits);     // optional
    EXPECT_FALSE(c.missionTraffic);  // optional
    EXPECT_TRUE(Scripts::missions()->missionData->mainContentBuilt);
}

TEST_F(MissionSetupTest, TrafficIsFoundDepthFirstBelowTheMission) {
    BuildScene(2);
    // Puts the traffic two levels down, at Mission2/Units/Lane/Traffic, where a look at the direct
    // children would miss it.
    GameObject* deep = GameObject::Create("Lane", GameObject::Find("/Mission/Mission2/Units"));
    GameObject* traffic = GameObject::Create("Traffic", deep);
    Scripts::missions()->SetupMission(2);
    EXPECT_EQ(Scripts::missions()->content.missionTraffic.get(), traffic);
}

TEST_F(MissionSetupTest, ASceneWithoutACityGroupStopsSetUp) {
    for (const char* missing : {"Street", "Buildings", "Misc", "PlayerUnitsMain"}) {
        SCOPED_TRACE(missing);
        // The round before left a scene with one group destroyed; building on top of it would
        // double the others.
        World::Reset();
        BuildScene(1);
        // The slash limits the search to the roots; a bare "Misc" could also match the mission's
        // group.
        World::DestroyImmediate(GameObject::Find(std::string("/") + missing));
        EXPECT_EQ(test::DataErrorOf([] { Scripts::missions()->SetupMission(1); }),
                  "[MissionManager] the scene has no object \"" + std::string(missing) + "\" at its root");
    }
}

// Runs all four combinations of the two points being there or not. The mission's own comes first,
// the default stands in for it, and set-up fails when both are gone.
TEST_F(MissionSetupTest, TheSpawnPointIsTheMissionsOwnBeforeTheDefault) {
    struct Case {
        bool missionSpawn, defaultSpawn;
        const char* chosen;  // nullptr: set-up fails
    };
    for (const Case& c : {Case{true, true, "KorvexSpawn"}, Case{false, true, "KorvexSpawnDefault"},
                          Case{true, false, "KorvexSpawn"}, Case{false, false, nullptr}}) {
        SCOPED_TRACE(testing::Message() << c.missionSpawn << c.defaultSpawn);
        World::Reset();
        // The world is emptied first, then the level and progress are renewed, and the scene is
        // built last, so no round sees references from the one before.
        FreshMissions();
        BuildScene(2);
        if (!c.missionSpawn) {
            // Removes the point of both missions, so that mission 1's cannot be found in place of
            // the default.
            for (int n = 1; n <= 2; ++n) {
                Transform* spawn = GameObject::Find("/Mission")
                                       ->transform()
                                       ->Find("Mission" + std::to_string(n) + "/KorvexSpawn");
                World::DestroyImmediate(spawn->gameObject());
            }
        }
        if (!c.defaultSpawn) World::DestroyImmediate(GameObject::Find("KorvexSpawnDefault"));
        if (!c.chosen) {
            // Any error will do here; its text is not checked.
            EXPECT_NE(test::DataErrorOf([] { Scripts::missions()->SetupMission(2); }), "");
            continue;
        }
        Scripts::missions()->SetupMission(2);
        ASSERT_TRUE(Scripts::missions()->content.spawnPoint);
        EXPECT_EQ(Scripts::missions()->content.spawnPoint->name(), c.chosen);
        if (c.missionSpawn) {  // the chosen mission's own, not one of an inactive mission
            EXPECT_EQ(Scripts::missions()->content.spawnPoint->transform()->parent()->gameObject()->name(),
                      "Mission2");
        }
    }
}

TEST_F(MissionSetupTest, OnAPhoneTheTimeGoalDoubles) {
    BuildScene(3);
    // Must be set before set-up, which is where the time is doubled: BindMission on the next lines
    // still gives the plain time.
    Scripts::gameData()->mobile = true;
    Scripts::missions()->SetupMission(1);
    EXPECT_EQ(Scripts::missions()->missionData->targetTime, 2 * MissionManager::BindMission(1)->targetTime);
}

TEST_F(MissionSetupTest, AFoundHiddenPackageIsNotOfferedAgain) {
    BuildScene(3);
    // Starts from the bound data, so the record has the right mission number and goals, and then
    // fills in a past result.
    auto stored = MissionManager::BindMission(3);
    stored->completed = true;
    stored->totalTime = 61000;
    stored->totalScore = 900;
    stored->hiddenPackage = true;
    // Set-up looks for a record here, so it has to be added first.
    Scripts::missionProgress()->missionProgress.push_back(stored);
    Scripts::missions()->SetupMission(3);
    World::RunFrame();  // the pick-up goes at the end of the frame
    GameObject* mission3 = GameObject::Find("/Mission/Mission3");
    EXPECT_EQ(mission3->transform()->Find("HiddenPackage"), nullptr);
    EXPECT_EQ(mission3->transform()->Find("PickUpHiddenPackage_Prefab"), nullptr);
    // Other missions keep theirs.
    EXPECT_NE(GameObject::Find("/Mission")->transform()->Find("Mission2/HiddenPackage"), nullptr);
    const MissionData& m = *Scripts::missions()->missionData;
    EXPECT_TRUE(m.hiddenPackage);
    EXPECT_TRUE(m.completed);
    // The new record takes over the stored best time and score along with the package flag.
    EXPECT_EQ(m.totalTime, 61000);
    EXPECT_EQ(m.totalScore, 900);
}

TEST_F(MissionSetupTest, MissingHiddenPackageObjectsOnlyWarn) {
    BuildScene(1);
    // With a single mission in the scene, the bare name can mean just one object.
    World::DestroyImmediate(GameObject::Find("HiddenPackage"));
    World::DestroyImmediate(GameObject::Find("PickUpHiddenPackage_Prefab"));
    auto stored = MissionManager::BindMission(1);
    // Set-up looks for the two objects to remove because of this flag; that is when their absence
    // is noticed.
    stored->hiddenPackage = true;
    Scripts::missionProgress()->missionProgress.push_back(stored);
    Log::StartCapture();
    Scripts::missions()->SetupMission(1);
    EXPECT_TRUE(HasWarning("[MissionManager] No \"HiddenPackage\" object"));
    EXPECT_TRUE(HasWarning("[MissionManager] No \"PickUpHiddenPackage_Prefab\" object"));
    EXPECT_TRUE(Scripts::missions()->missionData->hiddenPackage);
    EXPECT_TRUE(Scripts::missions()->content.spawnPoint);  // set-up went on
}

TEST_F(MissionSetupTest, InputAndPausingFollowTheMission) {
    BuildScene(1);
    Scripts::missions()->SetupMission(1);
    // Turns pausing off first, so that the check after StartMission proves the start turned it on
    // again.
    Scripts::missions()->MissionInput(false);
    EXPECT_FALSE(Scripts::data()->pausingAllowed);
    Scripts::missions()->StartMission();
    EXPECT_TRUE(Scripts::data()->pausingAllowed);
    EXPECT_TRUE(Scripts::missions()->missionInProgress);
}

// The clock: truncating each frame to whole milliseconds would lose up to 1 ms a frame and stop the
// clock on frames below 1 ms; the fraction is carried instead.
TEST_F(MissionSetupTest, TheClockCarriesTheFractionOfAMillisecond) {
    struct Case {
        float frame;
        int frames;
        int32_t expected;
    };
    // One frame of 16.7 ms reads 16 and carries 0.7. Two frames of 0.5 ms read 1, and 2000 of them
    // read 1000 where truncating each would give 0. 60 frames of 16.7 ms add up to just under 1002
    // in floating point and read 1001, against 960 when truncated one by one.
    for (const Case& c : {Case{0.0167f, 1, 16}, Case{0.0005f, 1, 0}, Case{0.0005f, 2, 1},
                          Case{0.0005f, 2000, 1000}, Case{0.0167f, 60, 1001}, Case{1.0f / 60, 600, 10000}}) {
        SCOPED_TRACE(testing::Message() << c.frame << " x" << c.frames);
        World::Reset();
        FreshMissions();
        BuildScene(1);
        Start(1);
        // Calls the clock directly instead of running world frames, so exactly the given steps are
        // counted.
        for (int i = 0; i < c.frames; ++i) Scripts::missions()->missionScript->Advance(c.frame);
        EXPECT_EQ(Scripts::missions()->missionData->time, c.expected);
    }
}

TEST_F(MissionSetupTest, TheClockRunsInFramesOnlyWhileTheMissionRuns) {
    BuildScene(1);
    Scripts::missions()->SetupMission(1);
    // 50 ms pass before the start and must not count.
    World::RunFrame(0.025f);
    World::RunFrame(0.025f);
    EXPECT_EQ(Scripts::missions()->missionData->time, 0);  // set up, not started
    Scripts::missions()->StartMission();
    // 40 frames of 25 ms make exactly 1000.
    for (int i = 0; i < 40; ++i) World::RunFrame(0.025f);
    EXPECT_EQ(Scripts::missions()->missionData->time, 1000);
    Scripts::missions()->AbortMission();
    // One more frame after the end; a clock still running would read 1025.
    World::RunFrame(0.025f);
    EXPECT_EQ(Scripts::missions()->missionData->time, 1000);
}

}  // namespace
}  // namespace kx
