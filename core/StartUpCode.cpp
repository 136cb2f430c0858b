/*
 * Brings the run up in two steps: Awake claims the run, prepares the data folder and loads the
 * settings, then the first Update loads saved progress if enabled and starts the game state. An
 * exception in either step goes to Fail, which records the reason and sets stopped_, so a failed
 * Awake keeps Initialize from doing its work. The focus and pause listeners are added only after a
 * successful Awake and removed in OnDestroy.
 */
#include "core/StartUpCode.h"

#include <filesystem>

#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/DataError.h"
#include "core/GameData.h"
#include "core/LevelScript.h"
#include "core/Scripts.h"
#include "core/UserData.h"
#include "missions/MissionManager.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Storage.h"

namespace kx {

void StartUpCode::Awake() {
    if (pRanOnce) {
        // A second "StartUp" scene in this run: the first copy stays in charge.
        stopped_ = true;
        Destroy(gameObject());
        return;
    }
    // Set before the work that can throw, so a failed start still counts and a later copy does not
    // retry it.
    pRanOnce = true;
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
        Data::Initialize(globals, BuiltinData::ReadText(sharedText), BuiltinData::ReadText(globalsText));
    } catch (const std::exception& error) {
        Fail(error);
        return;
    }
    if (Application::isEditor) Application::runInBackground = true;
    Application::targetFrameRate = Data::targetFrameRate;
    // Registered once Data is initialised, because the focus handler reads it.
    focusListener_ = Application::AddFocusListener([this](bool focus) { OnApplicationFocus(focus); });
    pauseListener_ = Application::AddPauseListener([this](bool paused) { OnApplicationPause(paused); });
}

void StartUpCode::Update() {
    if (pInitialized || stopped_) return;
    Initialize();
    pInitialized = true;
}

void StartUpCode::Initialize() {
    if (pInitialized || stopped_) return;
    try {
        if (Data::loadUserData) {
            UserData::Load();
            MissionManager::LoadMissionProgress(GameData::missionProgress);
            // WeaponMangerCustom.LoadWeaponProgress(GameData.WeaponProgress) comes with the weapon store.
        }
        Scripts::Initialize();
        GameData::Start(Application::isMobilePlatform);
    } catch (const std::exception& error) {
        Fail(error);
    }
}

void StartUpCode::Fail(const std::exception& error) {
    stopped_ = true;
    // The first reason is kept, while each error is still logged.
    if (failure.empty()) failure = error.what();
    Log::Error(std::string("[StartUpCode] ") + error.what());
}

void StartUpCode::OnApplicationFocus(bool) {
    if (Application::isEditor) return;
    // Data::pause keeps a paused game from being paused again.
    if (!Data::pause && Data::scene == "Level" && MissionManager::missionInProgress && Scripts::levelScript)
        Scripts::levelScript->PauseGame();
}

void StartUpCode::OnApplicationPause(bool) {
    avoidStartUpPause = false;
}

void StartUpCode::OnDestroy() {
    // The listeners capture this, so they must go before the object does; a duplicate or failed
    // copy registered none.
    if (focusListener_) Application::RemoveListener(focusListener_);
    if (pauseListener_) Application::RemoveListener(pauseListener_);
}

// With the flag cleared, the next Awake takes charge instead of destroying its object.
void StartUpCode::Reset() {
    pRanOnce = false;
    failure.clear();
}

KX_REGISTER_CLASS(StartUpCode);

}  // namespace kx
