/*
 * Ties the level's lifetime and the pause state to one scene object. Awake creates the Level and
 * enters this object in its slots, StartLevel sets up the mission and opens user input, and
 * OnDestroy releases the Level. Pausing and resuming change the time scale, the sound, the pause
 * flag, the cursor and the interface together. The scene-changing methods resume a paused game
 * first, then stop the audio and load.
 */
#include "flow/LevelScript.h"

#include <string>

#include "characters/CursorManager.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "flow/InputManager.h"
#include "flow/Level.h"
#include "flow/StartUpCode.h"
#include "interface/InterfaceScript.h"
#include "missions/CheatManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/audio/AudioListener.h"
#include "presentation/AudioManager.h"

namespace kx {

// Without the start-up object the scene hands over to "StartUp" and makes no Level, so level_
// stays null and the reset in OnDestroy does nothing.
void LevelScript::Awake() {
    if (!GameObject::Find(StartUpCode::kObjectName)) {
        Log::Warning("[LevelScript] Switching to StartUp scene!");
        gameObject()->SetActive(false);
        SceneManager::LoadScene("StartUp");
        return;
    }
    level_ = std::make_unique<Level>();
    // These slots belong to the Level just made: its constructor attaches them, so it has to come
    // first.
    Scripts::level()->levelScript = this;
    Scripts::level()->levelControl = this;
    try {
        level_->cameras.Initialize();
        level_->cameras.AddCamera();
    } catch (const std::exception& error) {
        // The error is kept in the run state as well as logged; it does not leave Awake.
        if (RunState* run = Scripts::runState()) run->Fail(error.what());
        Log::Error(std::string("[LevelScript] ") + error.what());
    }
}

void LevelScript::Update() {
    if (AudioManager* audio = Scripts::audio()) audio->Update();
    if (InputManager* input = Scripts::input(); input && acceptUserInput) input->Update();
    if (CheatManager* cheats = Scripts::cheats()) cheats->Update();
}

void LevelScript::StartLevel() {
    Scripts::missions()->SetupMission(Scripts::gameData()->mission);
    // Set only after set-up returns: if SetupMission throws, the pause key stays ignored.
    acceptUserInput = true;
}

void LevelScript::PauseGame() {
    Data& data = *Scripts::data();
    // Saved before the scale is zeroed. A second call while paused would save 0, and resuming
    // would then leave time stopped.
    pTimeScale = Time::timeScale();
    Time::SetTimeScale(0.0f);
    if (AudioManager* audio = Scripts::audio()) {
        if (data.sfx && !data.muteAllSound) audio->MuteSFX(true);
        audio->SetAllMusicVolume(data.musicVolume);
    }
    data.pause = true;
    if (CursorManager* cursor = Scripts::cursor()) cursor->SetCursor(true);
    if (InterfaceScript* ui = Scripts::interfaceScript()) ui->PauseGame();
}

void LevelScript::UnPauseGame() {
    Data& data = *Scripts::data();
    Time::SetTimeScale(pTimeScale);
    if (AudioManager* audio = Scripts::audio()) {
        if (data.sfx && !data.muteAllSound) audio->MuteSFX(false);
        audio->SetAllMusicVolume(data.musicVolume);
    }
    data.pause = false;
    if (CursorManager* cursor = Scripts::cursor()) cursor->SetCursor(false);
    if (InterfaceScript* ui = Scripts::interfaceScript()) ui->UnPauseGame();
}

void LevelScript::LevelComplete() {
    Scripts::data()->pausingAllowed = false;
}

void LevelScript::NextLevel() {
    // Resuming first puts back the time scale, the sound effects and the pause flag, which would
    // otherwise still be in their paused state when the next scene is requested.
    if (Scripts::data()->pause) UnPauseGame();
    LoadApplicationLevel("Loading");
}

void LevelScript::RetryGame() {
    if (Scripts::data()->pause) UnPauseGame();
    LoadApplicationLevel("Game");
}

void LevelScript::QuitGame() {
    if (Scripts::data()->pause) UnPauseGame();
    LoadApplicationLevel("Game");
}

void LevelScript::LoadApplicationLevel(std::string_view scene) {
    if (Scripts::audio()) Scripts::audio()->StopAllAudio();
    SceneManager::LoadScene(scene);
}

void LevelScript::OnDestroy() {
    Time::SetTimeScale(1.0f);
    if (const Data* data = Scripts::data(); data && data->music) AudioListener::volume = 1.0f;
    level_.reset();
}

LevelScript::LevelScript() {
    executionOrder = -1000;  // the driver runs first
}

// Defined here, where Level.h is included: unique_ptr needs the complete Level type to delete it,
// and the header only declares the class.
LevelScript::~LevelScript() = default;

KX_REGISTER_CLASS(LevelScript);

}  // namespace kx
