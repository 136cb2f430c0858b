/*
 * Takes a run from its stored files to the loading scene in two steps. Awake claims the run, reads
 * the globals and the shared data, then registers for focus and pause changes; the first Update
 * restores progress, makes the services and asks for "Loading". Both steps share stopped_, which a
 * duplicate or an error sets so that no later step runs. A standard exception in either step ends
 * in Fail instead of leaving the class.
 */
#include "flow/StartUpCode.h"

#include <filesystem>

#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/DataError.h"
#include "core/GameData.h"
#include "core/ProgressJson.h"
#include "core/Scripts.h"
#include "core/UserData.h"
#include "flow/LevelScript.h"
#include "flow/Run.h"
#include "missions/MissionManager.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Storage.h"
#include "progression/WeaponMangerCustom.h"

namespace kx {

void StartUpCode::Awake() {
    RunState* run = Scripts::runState();
    if (!run) {
        stopped_ = true;
        Log::Error("[StartUpCode] no run to start: the app or the test makes one first");
        return;
    }
    if (run->startUpRan) {
        // A second "StartUp" scene in this run: the first copy stays in charge.
        stopped_ = true;
        Destroy(gameObject());
        return;
    }
    // Set before any file is read, so a later copy gives way even when this one has failed.
    run->startUpRan = true;
    DontDestroyOnLoad(gameObject());
    try {
        const std::filesystem::path& folder = Storage::DataFolder();
        std::filesystem::create_directories(folder);
        // A run killed while saving leaves its temporaries behind; the files themselves are whole.
        int stale = 0;
        for (std::string_view file : {Data::kGlobalsFile, Data::kTemporaryFile})
            stale += Storage::RemoveStaleTemporaries(folder / file);
        if (stale > 0)
            Log::Info("[StartUpCode] Removed " + std::to_string(stale) + " temporary files of killed runs");
        const std::string globals = BuiltinData::ReadOrCreateGlobals(globalsText);
        Scripts::data()->Initialize(globals, BuiltinData::ReadText(sharedText),
                                    BuiltinData::ReadText(globalsText));
    } catch (const std::exception& error) {
        Fail(error);
        return;
    }
    // Reached only once the data has been read. After a failure the frame rate stays as it was and
    // both listener handles stay 0.
    Application::targetFrameRate = Scripts::data()->targetFrameRate;
    focusListener_ = Application::AddFocusListener([this](bool focus) { OnApplicationFocus(focus); });
    pauseListener_ = Application::AddPauseListener([this](bool paused) { OnApplicationPause(paused); });
}

void StartUpCode::Update() {
    // pInitialized also turns true after a failed attempt, so a failed start is not tried again on
    // the next frame.
    if (pInitialized || stopped_) return;
    Initialize();
    pInitialized = true;
}

void StartUpCode::Initialize() {
    if (pInitialized || stopped_) return;
    try {
        if (Scripts::data()->loadUserData) {
            UserData::Load();
            // The load comes first because both progress values are taken from the game data
            // afterwards.
            Scripts::missionProgress()->LoadMissionProgress(Scripts::gameData()->missionProgress);
            Scripts::weaponProgress()->LoadWeaponProgress(Scripts::gameData()->WeaponProgress);
        } else {
            // Nothing stored is read, but the weapons still need their records and entries.
            Scripts::weaponProgress()->LoadWeaponProgress(ProgressJson::kDynamic);
        }
        Scripts::run()->CreateServices();
        Scripts::gameData()->Start(Application::isMobilePlatform);
        Scripts::run()->StartLanguages();
        Scripts::options()->SetVisuals();
        // Last on purpose: an exception in any step above skips it, and the run stays in this
        // scene with its failure recorded.
        SceneManager::LoadScene("Loading");
    } catch (const std::exception& error) {
        Fail(error);
    }
}

void StartUpCode::Fail(const std::exception& error) {
    stopped_ = true;
    // StartUpRunner reads this text after each frame and throws it. Without a run, the reason
    // reaches only the log.
    if (RunState* run = Scripts::runState()) run->Fail(error.what());
    Log::Error(std::string("[StartUpCode] ") + error.what());
}

// Focus gained and focus lost act alike: a mission in progress is paused unless the game is paused
// already or has no level driver.
void StartUpCode::OnApplicationFocus(bool) {
    const Data* data = Scripts::data();
    const MissionManager* missions = Scripts::missions();
    if (data && !data->pause && missions && missions->missionInProgress && Scripts::levelScript())
        Scripts::levelScript()->PauseGame();
}

void StartUpCode::OnApplicationPause(bool) {
    avoidStartUpPause = false;
}

// A handle of 0 means the listener was never added. The listeners hold this object's pointer, so
// they have to be removed before it goes.
void StartUpCode::OnDestroy() {
    if (focusListener_) Application::RemoveListener(focusListener_);
    if (pauseListener_) Application::RemoveListener(pauseListener_);
}

KX_REGISTER_CLASS(StartUpCode);

}  // namespace kx
