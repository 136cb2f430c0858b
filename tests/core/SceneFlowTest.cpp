// The start-up scenes on the built-in data: preloading, "StartUp", "Loading", "Game", and the level
// driver's pausing and scene changes.
#include <gtest/gtest.h>
#include <filesystem>

#include <string>
#include <vector>

#include "core/AdConsent.h"
#include "core/Data.h"
#include "core/DataError.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "flow/LevelScript.h"
#include "flow/LoaderScript.h"
#include "flow/StartUpCode.h"
#include "flow/StartUpRunner.h"
#include "flow/fake_loading.h"
#include "flow/preloadingscene.h"
#include "missions/MissionManager.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Storage.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraManager.h"
#include "presentation/Options.h"
#include "tests/core/CoreFixture.h"

namespace kx {
namespace {

// Starts each test at time zero with the consent question scripted to answer no, so that the
// preloading scene goes on without a button press. Tests that need another answer, or none, change
// scriptedConsent before loading the scene.
class SceneFlowTest : public test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        Time::Reset();
        Scripts::runState()->scriptedConsent = false;  // as the app's default, --consent no
    }
    static KeyValueStore& Store() { return KeyValueStore::Instance(); }
    // Frames until pred holds (after a frame); -1 when it does not within limit.
    template <class P>
    static int FramesUntil(P pred, int limit = 5000) {
        // The frame runs before the check, so the count is at least 1 even when the condition held
        // on entry. The default limit of 5000 frames is about 83 s of game time. Callers compare
        // the result with 0 to catch the -1 of a timeout.
        for (int i = 1; i <= limit; ++i) {
            World::RunFrame();
            if (pred()) return i;
        }
        return -1;
    }
    // Works only while the preloading scene is loaded, because the found object is used without a
    // check. The pointer is dead once "StartUp" replaces that scene.
    static preloadingscene* Preload() { return GameObject::Find("Preload")->GetComponent<preloadingscene>(); }
};

TEST_F(SceneFlowTest, FromAnEmptyFolderThroughTheFourScenesToGame) {
    Scripts::runState()->scriptedConsent = false;
    // The two entries show both treatments: total_coins keeps its 500, where a first start would
    // store 10, while Intro is set back from 2 to 0 on each start.
    Store().SetInt("total_coins", 500);  // kept: only missing entries are created
    Store().SetInt("Intro", 2);
    const StartUpRunner::Result run = StartUpRunner::RunToGame();
    EXPECT_EQ(SceneManager::activeSceneName(), "Game");
    ASSERT_TRUE(Scripts::levelScript());
    EXPECT_EQ(Scripts::levelScript()->gameObject()->name(), "LevelScript");
    EXPECT_TRUE(std::filesystem::exists(folder / "Globals.txt"));
    GameObject* startUp = GameObject::Find("StartUp");
    ASSERT_NE(startUp, nullptr);
    EXPECT_TRUE(startUp->persistent());
    EXPECT_TRUE(startUp->GetComponent<StartUpCode>()->pInitialized);
    EXPECT_EQ(Scripts::options()->current.name, Scripts::data()->quality);
    EXPECT_TRUE(Scripts::audio() != nullptr);
    EXPECT_TRUE(Scripts::cameras()->activeCamera) << "the level driver made the scene's camera";
    // The built-in settings show the loading sequence: the 6 s bar, then at least 4 s of it.
    ASSERT_TRUE(Scripts::data()->preloader);
    // The sum of both waits, 6 + 4 = 10 s. The second above it leaves room for the frames spent on
    // changing scenes.
    EXPECT_GE(run.seconds, 10.0);
    EXPECT_LT(run.seconds, 11.0);

    // The fallback of 99 differs from the expected 0, so a missing key cannot pass for a stored
    // zero. The "x" for which_country does the same for an empty string.
    EXPECT_EQ(Store().GetInt("consent", 99), 0);
    EXPECT_EQ(Store().GetInt("total_coins"), 500);
    EXPECT_EQ(Store().GetInt("Intro", 99), 0);
    EXPECT_FLOAT_EQ(Store().GetFloat("fake_loading_time_factor"), 6.0f);
    EXPECT_EQ(Store().GetInt("yes_no_rate_us"), 1) << "the preloading scene sets can_show_direct_rate_us";
    EXPECT_EQ(Store().GetString("which_country", "x"), "");
    for (const char* key :
         {"level_start_count", "air_strike_count", "Character_Selected", "level_no_1_fail_count",
          "level_no_5_fail_count", "Admob_ad_count", "Interstitial_ad_count"})
        EXPECT_EQ(Store().GetInt(key), 1) << key;
    for (const char* key : {"medic_pack_count", "grenade_count"}) EXPECT_EQ(Store().GetInt(key), 2) << key;
    for (const char* key : {"sen_value", "sound_value", "music_value", "sound_volume"})
        EXPECT_FLOAT_EQ(Store().GetFloat(key), 0.5f) << key;
    EXPECT_FLOAT_EQ(Store().GetFloat("level_end_total_fps"), 30.0f);
    EXPECT_TRUE(Store().HasKey("tut"));
    EXPECT_TRUE(Store().HasKey("rate_us_pressed"));
    EXPECT_TRUE(Store().HasKey("Save")) << "a first start stores a fresh record";
}

// Every build plays the same game; only the run's test mode gives the test values.
TEST_F(SceneFlowTest, FirstStartCoinsAreTheTestValuesOnlyInTestMode) {
    struct Case {
        bool testMode;
        int32_t coins;
        bool ignoreCountry;
    };
    // Each case gets its own folder and a reset store, because only missing entries are created:
    // in a shared folder the 10 coins of the normal case would be kept and the test value would
    // not appear.
    for (const Case& c : {Case{false, 10, false}, Case{true, 999999, true}}) {
        SCOPED_TRACE(c.testMode ? "test mode" : "normal");
        NewRun();
        KeyValueStore::Reset();
        Storage::SetDataFolder(folder / (c.testMode ? "test" : "normal"));
        Scripts::runState()->scriptedConsent = false;
        Scripts::runState()->testMode = c.testMode;
        StartUpRunner::RunToGame();
        EXPECT_EQ(Store().GetInt("total_coins"), c.coins);
        EXPECT_EQ(Scripts::runState()->ignoreCountry, c.ignoreCountry);
    }
}

TEST_F(SceneFlowTest, TheSameRunRepeatsExactly) {
    Scripts::runState()->scriptedConsent = true;
    const StartUpRunner::Result first = StartUpRunner::RunToGame();
    // Taken before TearDown, which clears the world the hash is computed from.
    const uint64_t hash = World::StateHash();
    // Ends the first run by hand and sets up a second within one test. The framework's own
    // TearDown then belongs to the second SetUp, so the calls stay paired.
    TearDown();
    // The same start: nothing stored by the first run (its language choice changes the first screen).
    std::filesystem::remove_all(folder.path());
    std::filesystem::create_directories(folder.path());
    SetUp();
    // SetUp has put the answer back to no, so it has to be given again for the runs to match.
    Scripts::runState()->scriptedConsent = true;
    const StartUpRunner::Result second = StartUpRunner::RunToGame();
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_EQ(hash, World::StateHash());
}

TEST_F(SceneFlowTest, TheConsentQuestionHoldsTheLoadUntilAnswered) {
    // An empty value means that nobody answers, which differs from false, a scripted no.
    Scripts::runState()->scriptedConsent.reset();  // the question waits for its buttons
    SceneManager::LoadSceneNow("Preload");
    World::RunFrames(30);
    preloadingscene* pre = Preload();
    ASSERT_TRUE(pre->dialog && pre->loading_panel);
    EXPECT_TRUE(pre->dialog->activeSelf());
    EXPECT_FALSE(pre->loading_panel->activeSelf());
    // The progress stays at 0.9 while activation is not allowed. The scene is ready, and the
    // thirty frames show that being ready does not make it take over.
    EXPECT_FLOAT_EQ(pre->asyncOperation->progress(), 0.9f) << "read in the background, held back";
    EXPECT_EQ(SceneManager::activeSceneName(), "Preload");

    // The answer is stored, the dialog gives way to the loading panel, and the panel's bar then
    // has to fill before "StartUp" is activated.
    pre->yes_consent(true);
    EXPECT_EQ(Store().GetInt("consent"), 1);
    EXPECT_FALSE(pre->dialog->activeSelf());
    EXPECT_TRUE(pre->loading_panel->activeSelf());
    EXPECT_GT(FramesUntil([] { return SceneManager::activeSceneName() == "StartUp"; }), 0);
}

TEST_F(SceneFlowTest, AnAnsweredQuestionIsNotAskedAgain) {
    Store().SetInt("consent", 1);
    // The stored yes and the scripted no disagree on purpose: had the question been put, the
    // stored 1 would have become 0.
    Scripts::runState()->scriptedConsent = false;  // would answer no if asked
    SceneManager::LoadSceneNow("Preload");
    World::RunFrame();
    EXPECT_FALSE(Preload()->dialog->activeSelf());
    EXPECT_TRUE(Preload()->loading_panel->activeSelf());
    EXPECT_EQ(Store().GetInt("consent"), 1);
}

TEST_F(SceneFlowTest, TheLoadingBarFillsInItsTimeFactor) {
    struct Case {
        float factor;
        int frame;  // at 1/60 s a frame; the bar starts on the frame after the scene's first
    };
    // The expected frame is 1 + 60 * factor, so 361 for the factor 6 and 61 for 1. A factor of 0
    // still needs one frame for the bar to run, which makes 2.
    for (const Case c : {Case{6.0f, 1 + 360}, Case{0.0f, 1 + 1}, Case{1.0f, 1 + 60}}) {
        SCOPED_TRACE(c.factor);
        World::Reset();
        Time::Reset();
        Store().SetInt("consent", 0);
        Store().SetFloat("fake_loading_time_factor", c.factor);
        SceneManager::LoadSceneNow("Preload");
        World::RunFrame();  // the preloading scene starts the load of "StartUp"
        // Shared ownership keeps the operation readable after the preloading scene is gone. Asking
        // Preload() for it inside the loop would fail in the very frame that ends the wait.
        const std::shared_ptr<AsyncOperation> op = Preload()->asyncOperation;
        ASSERT_TRUE(op);
        Ref<fake_loading> bar = Preload()->loading_panel->GetComponent<fake_loading>();
        float lastFill = 0.0f;
        // The added 1 is the frame already run above. In the frame that activates "StartUp" the
        // bar is destroyed, so lastFill is not updated and keeps the fill of the frame before.
        const int frames = 1 + FramesUntil([&] {
                               if (bar) lastFill = bar->fillAmount;
                               return op->allowSceneActivation;
                           });
        // Float sums of 1/60 land either side of a whole second.
        EXPECT_GE(frames, c.frame - 1);
        EXPECT_LE(frames, c.frame + 1);
        // The frame before: the bar as full as its time says, not yet complete.
        EXPECT_LT(lastFill, 1.0f);
        if (c.factor > 0.0f) {
            // One frame fills 1 / (60 * factor) of the bar, and the bound allows two frames'
            // worth: for the factor 6 the fill must be above 1 - 2/360, about 0.994. A factor of 0
            // would divide by zero and is left out.
            EXPECT_GT(lastFill, 1.0f - 2.0f / (60.0f * c.factor));
        }
        EXPECT_FALSE(bar) << "the activated StartUp scene replaced the preloading scene";
        EXPECT_EQ(SceneManager::activeSceneName(), "StartUp");
    }
}

TEST_F(SceneFlowTest, LoadingGoesToGameAtOnceOrAfterItsSequence) {
    struct Case {
        bool preloader;
        double leastSeconds, mostSeconds;
    };
    // Without the sequence 0.02 s allows a single frame, as one takes 0.0167 s and two take 0.033
    // s. With it the range is 240 to 246 frames.
    for (const Case c : {Case{false, 0.0, 0.02}, Case{true, 4.0, 4.1}}) {
        SCOPED_TRACE(c.preloader);
        World::Reset();
        Time::Reset();
        // Stands in for the object the start-up scene leaves behind. Without it "Loading" would
        // switch back to "StartUp", and it has to be persistent to survive the scene load below.
        DontDestroyOnLoad(GameObject::Create("StartUp"));
        Scripts::data()->preloader = c.preloader;
        SceneManager::LoadSceneNow("Loading");
        const int frames = FramesUntil([] { return SceneManager::activeSceneName() == "Game"; });
        ASSERT_GT(frames, 0);
        EXPECT_GE(frames / 60.0, c.leastSeconds);
        EXPECT_LE(frames / 60.0, c.mostSeconds);
    }
}

TEST_F(SceneFlowTest, TheBrandingButtonOpensItsLinkWhenAllowedAndClicksEitherWay) {
    StartUpRunner::RunToGame();
    SceneManager::LoadSceneNow("Loading");
    LoaderScript* loader = GameObject::Find("Loader")->GetComponent<LoaderScript>();
    ASSERT_NE(loader, nullptr);
    std::vector<std::string> opened;
    // Collects the links instead of opening them. The callback refers to the local vector, so it
    // must be removed before the test returns.
    Application::SetUrlOpener([&](std::string_view url) { opened.emplace_back(url); });
    struct Case {
        const char* button;
        bool clickLinks;
        bool opens, clicks;
    };
    for (const Case c : {Case{"BrandingButton", true, true, true}, Case{"BrandingButton", false, false, true},
                         Case{"PlayButton", true, false, false}}) {
        SCOPED_TRACE(std::string(c.button) + (c.clickLinks ? " with links" : " without links"));
        opened.clear();
        // A "Select" sound still playing from the case before would look like a click of this one.
        Scripts::audio()->StopAllSFX();
        Scripts::data()->clickLinks = c.clickLinks;
        loader->OnButton(c.button);
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{"BrandingURL"} : std::vector<std::string>{});
        EXPECT_EQ(Scripts::audio()->GetSFX("Select") != nullptr, c.clicks);
    }
    Application::SetUrlOpener(nullptr);
}

TEST_F(SceneFlowTest, LoadingOrGameWithoutStartUpGoBackToStartUp) {
    struct Case {
        const char* scene;
        const char* warning;
    };
    for (const Case c : {Case{"Loading", "[LoaderScript] Switching to StartUp scene!"},
                         Case{"Game", "[LevelScript] Switching to StartUp scene!"}}) {
        SCOPED_TRACE(c.scene);
        World::Reset();
        Log::StartCapture();
        SceneManager::LoadSceneNow(c.scene);
        World::RunFrame();
        const auto lines = Log::StopCapture();
        EXPECT_EQ(SceneManager::activeSceneName(), "StartUp");
        bool warned = false;
        // The start-up writes other lines too, so the flag gathers a match from anywhere among
        // them. Level and text must both agree on the same line.
        for (const auto& line : lines) warned |= line.level == LogLevel::Warning && line.message == c.warning;
        EXPECT_TRUE(warned);
        EXPECT_FALSE(Scripts::levelScript());
    }
}

TEST_F(SceneFlowTest, ASecondStartUpDestroysItselfAndLeavesTheFirstInCharge) {
    StartUpRunner::RunToGame();
    Ref<GameObject> first = GameObject::Find("StartUp");
    // Start-up code that ran a second time would load the settings and overwrite this value, so
    // finding 777 afterwards shows that the duplicate did nothing before it went.
    Scripts::gameData()->cash = 777;  // would be read again from the settings by a second start-up
    SceneManager::LoadScene("StartUp");
    World::RunFrames(3);
    EXPECT_TRUE(first);
    int copies = 0;
    // Adds 1 for each root object of that name. GameObject::Find returns a single object and could
    // not reveal a duplicate.
    for (Transform* root : World::Roots()) copies += root->gameObject()->name() == "StartUp";
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(Scripts::gameData()->cash, 777);
    EXPECT_EQ(SceneManager::activeSceneName(), "StartUp") << "nothing goes on to Loading a second time";
}

TEST_F(SceneFlowTest, PausingSavesAndRestoresTheTimeScale) {
    StartUpRunner::RunToGame();
    Ref<LevelScript> level = Scripts::levelScript();
    // A scale other than 1 tells restoring the saved value apart from simply setting the normal
    // speed.
    Time::SetTimeScale(0.1f);  // bullet time
    level->PauseGame();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(level->pTimeScale, 0.1f);
    EXPECT_TRUE(Scripts::data()->pause);
    level->UnPauseGame();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
    EXPECT_FALSE(Scripts::data()->pause);

    level->LevelComplete();
    EXPECT_FALSE(Scripts::data()->pausingAllowed);

    level->PauseGame();
    // The unpausing happens within the call, but the scene is loaded in the next frame. That is
    // why the pause flag is checked before the frame and the old driver's end after it.
    level->RetryGame();
    EXPECT_FALSE(Scripts::data()->pause) << "retrying unpauses first";
    World::RunFrame();
    EXPECT_FALSE(level) << "Game was loaded again";
    // The slow motion of 0.1 set earlier does not carry over into the reloaded scene.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    ASSERT_TRUE(Scripts::levelScript()) << "the new scene's driver";
    // The driver has to be fetched again, since the Ref taken at the start of the test belonged to
    // the scene that was replaced.
    Scripts::levelScript()->NextLevel();
    World::RunFrame();
    EXPECT_EQ(SceneManager::activeSceneName(), "Loading");
    EXPECT_FALSE(Scripts::levelScript()) << "cleared when the driver went";
}

// Whether a mission runs decides, not Data.scene: that names what a reload shows and stays "Menu"
// through a mission started from the menu.
TEST_F(SceneFlowTest, LosingFocusPausesOnlyWhileAMissionRuns) {
    struct Case {
        const char* scene;
        bool missionInProgress;
        bool pauses;
    };
    for (const Case c : {Case{"Level", true, true}, Case{"Menu", true, true}, Case{"Level", false, false}}) {
        SCOPED_TRACE(std::string(c.scene) + (c.missionInProgress ? " in a mission" : ""));
        // Each case needs a whole new start, as the pause flag and the time scale left by the case
        // before would decide the result. The loop ends after a SetUp, which the framework's
        // TearDown matches.
        TearDown();
        SetUp();
        StartUpRunner::RunToGame();
        Scripts::data()->scene = c.scene;
        Scripts::missions()->missionInProgress = c.missionInProgress;
        Application::NotifyFocus(false);
        EXPECT_EQ(Scripts::data()->pause, c.pauses);
        EXPECT_EQ(Time::timeScale(), c.pauses ? 0.0f : 1.0f);
        // Pausing a second time would save the current scale of 0 in pTimeScale, and unpausing
        // would then leave the game standing still.
        Application::NotifyFocus(true);  // already paused: not paused again over the saved scale
        EXPECT_EQ(Scripts::levelScript()->pTimeScale, 1.0f);
    }
}

TEST_F(SceneFlowTest, QualityLevelsByName) {
    struct Case {
        const char* name;
        bool shadows;
        bool post;
    };
    for (const Case c :
         {Case{"Fastest", false, false}, Case{"Fast", false, false}, Case{"Simple", true, false},
          Case{"Good", true, false}, Case{"Beautiful", true, false}, Case{"Fantastic", true, true}}) {
        Scripts::data()->quality = c.name;
        Scripts::options()->SetVisuals();
        EXPECT_EQ(Scripts::options()->current.name, c.name);
        EXPECT_EQ(Scripts::options()->current.shadows, c.shadows) << c.name;
        EXPECT_EQ(Scripts::options()->current.postProcessing, c.post) << c.name;
        // The cull distances are the camera manager's for the level.
        const auto cull = CameraManager::CullDistances(c.name);
        // The camera manager's table counts from its first culled layer while the options' table
        // is indexed by layer number, so entry i is compared with layer kFirstCulledLayer + i.
        for (int i = 0; i < CameraManager::kCulledLayers; ++i)
            EXPECT_EQ(
                Scripts::options()->current.layerCullDistances[size_t(CameraManager::kFirstCulledLayer + i)],
                cull[size_t(i)])
                << c.name << " layer " << CameraManager::kFirstCulledLayer + i;
    }
    EXPECT_GT(Options::Levels().front().layerCullDistances[11], 0.0f) << "the cheapest level culls enemies";
    Scripts::data()->quality = "Ultra";
    // The name is refused before the settings in use are touched, so "Fantastic", the last level
    // of the loop, is still in force afterwards.
    EXPECT_EQ(test::DataErrorOf([] { Scripts::options()->SetVisuals(); }), "Unknown quality setting!");
    EXPECT_EQ(Scripts::options()->current.name, "Fantastic") << "the level in use stays";
}

TEST_F(SceneFlowTest, AStartUpDataErrorStopsTheRunNamingFileAndKey) {
    // Cash has to be a whole number, so 1.5 cannot be read. The file is written before the run
    // because start-up loads it from the data folder.
    Storage::WriteFileAtomic(folder / "Globals.txt", test::GlobalsText().Override("Cash", "1.5").str());
    // Caught by hand because only the part naming the file and the key is compared, not the full
    // message.
    try {
        StartUpRunner::RunToGame();
        ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("Globals.txt: key \"Cash\""), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace kx
