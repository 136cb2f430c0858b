// The run outlives every load of "Game"; the level lives exactly as long as one; destroying the run
// leaves nothing of the game behind.
#include <gtest/gtest.h>

#include "core/Scripts.h"
#include "flow/LaunchMission.h"
#include "flow/LevelScript.h"
#include "flow/StartUpRunner.h"
#include "missions/CheatManager.h"
#include "missions/MedalsBaseManager.h"
#include "missions/MissionManager.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraManager.h"
#include "tests/core/CoreFixture.h"

namespace kx {
namespace {

// Tests here go through the real start-up and a real mission, because lifetimes show only once
// scenes, levels and listeners exist.
class RunLifetimeTest : public test::CoreFixture {
protected:
    void SetUp() override {
        // The base set-up comes first: the line after next reaches into the state of the run,
        // which must exist by then.
        CoreFixture::SetUp();
        Time::Reset();
        Scripts::runState()->scriptedConsent = false;
    }
    // Starts the game and plays mission 1 to its end with the reports its target needs.
    static void WinMissionOne() {
        StartUpRunner::RunToGame();
        LaunchMission(1);
        MissionManager& missions = *Scripts::missions();
        // A fatal check in a helper leaves just the helper, and the calling test goes on. The
        // callers therefore check again what they depend on.
        ASSERT_EQ(missions.missionData->target, "Enemy");
        // The count comes from the mission data, so retuning the mission does not break the test.
        // Reports for EnemySoldier count towards the target named Enemy.
        for (int i = 0; i < missions.missionData->targetAmount; ++i)
            missions.ProcessTarget("EnemySoldier", 10);
        ASSERT_EQ(missions.missionResult, MissionManager::Result::Completed);
    }
};

TEST_F(RunLifetimeTest, AReloadOfGameKeepsTheRunAndMakesEveryLevelRegistryNew) {
    WinMissionOne();
    // These references are taken before the reload and do not keep their objects alive: they turn
    // false once the object is destroyed, which is what the checks below look for.
    const Ref<GameObject> oldCamera = Scripts::cameras()->activeCamera;
    const Ref<LevelScript> oldDriver = Scripts::levelScript();
    // Plain addresses are enough for what belongs to the run, since the test asks whether it is
    // still the same object afterwards.
    const AudioManager* audio = Scripts::audio();
    const CheatManager* cheats = Scripts::cheats();
    const MedalsBaseManager* medals = Scripts::medals();
    ASSERT_NE(cheats, nullptr);
    ASSERT_NE(medals, nullptr);
    ASSERT_EQ(MedalsBaseManager::Counter(1), 1) << "the win obtained the first medal";
    const int nextMission = Scripts::gameData()->mission;
    ASSERT_EQ(nextMission, 2) << "a win asks for the next mission";

    // The scene is called Game before and after, so its name alone cannot prove a reload. The dead
    // references to the old driver and camera do.
    Scripts::levelScript()->RetryGame();
    World::RunFrames(2);

    ASSERT_EQ(SceneManager::activeSceneName(), "Game");
    ASSERT_NE(Scripts::levelScript(), nullptr);
    EXPECT_FALSE(oldDriver) << "the old scene's driver went with it";
    EXPECT_FALSE(oldCamera) << "and so did the old level's camera";
    EXPECT_TRUE(Scripts::cameras()->activeCamera) << "the new level made its own";
    EXPECT_EQ(Scripts::cameras()->cameraList.size(), 1u);
    // The new level has no mission yet. The request for mission 2 waits in gameData, which belongs
    // to the run, until StartLevel picks it up.
    EXPECT_EQ(Scripts::missions()->missionData, nullptr);
    EXPECT_FALSE(Scripts::missions()->missionInProgress);
    EXPECT_TRUE(Scripts::missions()->targetProgress.empty());
    EXPECT_TRUE(Scripts::pools()->availablePools.empty());
    // The run's state carried across.
    EXPECT_EQ(Scripts::audio(), audio);
    EXPECT_EQ(Scripts::cheats(), cheats);
    EXPECT_EQ(Scripts::medals(), medals);
    EXPECT_EQ(MedalsBaseManager::Counter(1), 1);
    EXPECT_EQ(Scripts::gameData()->mission, nextMission);
    ASSERT_EQ(Scripts::missionProgress()->missionProgress.size(), 1u);
    EXPECT_TRUE(Scripts::missionProgress()->GetMissionByID(1)->completed);

    // The request is what the next start plays.
    Scripts::levelScript()->StartLevel();
    EXPECT_EQ(Scripts::missions()->missionData->mission, 2);
}

TEST_F(RunLifetimeTest, DestroyingTheRunLeavesNothingAndASecondRunStartsClean) {
    WinMissionOne();
    // Both counts must be above zero first, or the zeros after the run is destroyed would prove
    // nothing.
    ASSERT_GT(World::ObjectCount(), 0u);
    ASSERT_GT(Application::ListenerCount(), 0u);

    gameRun.reset();
    EXPECT_EQ(Scripts::runSlots(), nullptr);
    EXPECT_EQ(Scripts::data(), nullptr);
    EXPECT_EQ(Scripts::audio(), nullptr);
    EXPECT_EQ(Scripts::level(), nullptr) << "the level went with the scene";
    EXPECT_EQ(Scripts::levelScript(), nullptr);
    EXPECT_EQ(World::ObjectCount(), 0u);
    EXPECT_EQ(Routines::Count(), 0u);
    EXPECT_EQ(Application::ListenerCount(), 0u);

    // This works only because the old run is already gone, as a second one beside it throws. The
    // kx:: is needed because testing::Test has a member named Run, which the plain name would find
    // inside a test.
    gameRun = std::make_unique<kx::Run>();
    // A new run begins empty. The saved state comes in with RunToGame, so these checks have to
    // stand before that call.
    EXPECT_TRUE(Scripts::missionProgress()->missionProgress.empty());
    EXPECT_EQ(Scripts::gameData()->cash, 0);
    EXPECT_FALSE(Scripts::runState()->startUpRan);
    // Set again because the flag from SetUp belonged to the run that was destroyed.
    Scripts::runState()->scriptedConsent = false;
    StartUpRunner::RunToGame();
    EXPECT_EQ(SceneManager::activeSceneName(), "Game");
    EXPECT_TRUE(Scripts::missionProgress()->GetMissionByID(1)->completed) << "read back from the saved state";
}

TEST_F(RunLifetimeTest, OneRunAndOneLevelAtATime) {
    // The fixture's own run is still alive here, so making another must throw.
    EXPECT_THROW(kx::Run(), std::logic_error);
    // A level has to exist first; otherwise the next line would simply create the first one.
    NewLevel();
    EXPECT_THROW(Level(), std::logic_error);
}

}  // namespace
}  // namespace kx
