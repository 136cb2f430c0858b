/*
 * Drives one level from scene load to scene change. Awake registers the object in Scripts and sets
 * up the camera, StartLevel builds the mission and opens input, and the pause pair freezes and
 * restores time and sound. Leaving a level goes through LoadApplicationLevel, which silences audio
 * before the scene switch. Time scale and the Data flags are global and outlive the scene, so they
 * are put back before leaving or in OnDestroy.
 */
#include "core/LevelScript.h"

#include <string>

#include "core/Data.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "core/StartUpCode.h"
#include "missions/MissionManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/audio/AudioListener.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraManager.h"

namespace kx {

void LevelScript::Awake() {
    if (!GameObject::Find(StartUpCode::kObjectName)) {
        Log::Warning("[LevelScript] Switching to StartUp scene!");
        gameObject()->SetActive(false);
        SceneManager::LoadScene("StartUp");
        // Returns before registering, so Scripts::levelScript never points at an object that is
        // about to be unloaded.
        return;
    }
    Scripts::levelScript = this;
    try {
        CameraManager::Initialize();
        CameraManager::AddCamera();
    } catch (const std::exception& error) {
        // Keeps the first failure, as later ones are often its consequences; each is still logged.
        if (failure.empty()) failure = error.what();
        Log::Error(std::string("[LevelScript] ") + error.what());
    }
}

void LevelScript::Update() {
    if (Scripts::audioManager) Scripts::audioManager->Update();
    // Then, once they exist: InputManager.Update (when acceptUserInput) and CheatManager.Update.
}

void LevelScript::StartLevel() {
    MissionManager::SetupMission(GameData::mission);
    // Set after the mission is built, so a setup that throws does not turn input on.
    acceptUserInput = true;
}

void LevelScript::PauseGame() {
    // Showing the pointer (CursorManager.SetCursor(true)) comes with the cursor control.
    pTimeScale = Time::timeScale();
    // The running scale must be saved before this line, or UnPauseGame would restore 0 and time
    // would stay frozen.
    Time::SetTimeScale(0.0f);
    if (Scripts::audioManager) {
        if (Data::sfx && !Data::muteAllSound) Scripts::audioManager->MuteSFX(true);
        Scripts::audioManager->SetAllMusicVolume(Data::musicVolume);
    }
    // InterfaceScript.PauseGame() comes with the interface controller.
    Data::pause = true;
}

void LevelScript::UnPauseGame() {
    // Hiding the pointer (CursorManager.SetCursor(false)) comes with the cursor control.
    Time::SetTimeScale(pTimeScale);
    if (Scripts::audioManager) {
        if (Data::sfx && !Data::muteAllSound) Scripts::audioManager->MuteSFX(false);
        Scripts::audioManager->SetAllMusicVolume(Data::musicVolume);
    }
    // InterfaceScript.UnPauseGame() comes with the interface controller.
    Data::pause = false;
}

void LevelScript::LevelComplete() {
    // PauseGame does not read this flag itself; callers have to check it.
    Data::pausingAllowed = false;
}

void LevelScript::NextLevel() {
    // Without this the next scene would start with time at 0 and Data::pause still set.
    if (Data::pause) UnPauseGame();
    LoadApplicationLevel("Loading");
}

void LevelScript::RetryGame() {
    if (Data::pause) UnPauseGame();
    LoadApplicationLevel("Game");
}

void LevelScript::QuitGame() {
    if (Data::pause) UnPauseGame();
    LoadApplicationLevel("Game");
}

void LevelScript::LoadApplicationLevel(std::string_view scene) {
    if (Scripts::audioManager) Scripts::audioManager->StopAllAudio();
    SceneManager::LoadScene(scene);
}

void LevelScript::OnDestroy() {
    Time::SetTimeScale(1.0f);
    if (Data::music) AudioListener::volume = 1.0f;
    // Clears the pointer only if it is this object's, since another LevelScript may have
    // registered meanwhile.
    if (Scripts::levelScript == this) Scripts::levelScript = nullptr;
}

KX_REGISTER_CLASS(LevelScript);

}  // namespace kx
