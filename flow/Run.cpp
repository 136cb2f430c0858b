#include "flow/Run.h"

#include "characters/CursorManager.h"
#include "flow/InputManager.h"
#include "missions/CheatManager.h"
#include "missions/MedalsManager.h"
#include "platform/World.h"
#include "presentation/AudioManager.h"

namespace kx {

Run::Run() {
    slots_.run = this;
    slots_.data = &data;
    slots_.gameData = &gameData;
    slots_.missionProgress = &missionProgress;
    slots_.weaponProgress = &weaponProgress;
    slots_.options = &options;
    slots_.state = &state;
    slots_.languages = &languages;
    slots_.localization = &localization;
    slots_.serviceDoubles = &serviceDoubles;
    slots_.atlases = &atlases;
    slots_.controls = &controls;
    Scripts::AttachRun(&slots_);
}

Run::~Run() {
    // What the run put in the world goes with it: the persistent start-up object, the scenes'
    // objects (and with the "Game" scene its level), their routines and the frame hooks. Their
    // callbacks may still read the run, so this comes first; then the services.
    World::Reset();
    slots_.medals = nullptr;
    slots_.cheats = nullptr;
    slots_.audio = nullptr;
    medals_.reset();
    cheats_.reset();
    slots_.input = nullptr;
    slots_.cursor = nullptr;
    cursor_.reset();
    input_.reset();
    audio_.reset();
    Scripts::DetachRun(&slots_);
}

void Run::CreateServices() {
    if (!audio_) audio_ = std::make_unique<AudioManager>();
    slots_.audio = audio_.get();
    if (!input_) input_ = std::make_unique<InputManager>();
    slots_.input = input_.get();
    if (!cursor_) cursor_ = std::make_unique<CursorManager>();
    slots_.cursor = cursor_.get();
    if (!cheats_) cheats_ = std::make_unique<CheatManager>();
    slots_.cheats = cheats_.get();
    if (!medals_) medals_ = std::make_unique<MedalsManager>();
    slots_.medals = medals_.get();
}

void Run::StartLanguages() {
    languages.developmentBuild = data.debug;
    languages.Initialize(Language_Changer_Manager::BuiltinFiles());
    localization.SetLanguage("English (US)");
}

}  // namespace kx
