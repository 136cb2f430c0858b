#pragma once
#include <memory>

#include "core/Data.h"
#include "core/GameData.h"
#include "core/PlayerControls.h"
#include "core/Scripts.h"
#include "interface/AtlasManager.h"
#include "interface/Language_Changer_Manager.h"
#include "interface/QLocalization.h"
#include "missions/MissionProgress.h"
#include "presentation/Options.h"
#include "progression/WeaponMangerCustom.h"
#include "promotion/ServiceDoubles.h"

namespace kx {

class AudioManager;
class InputManager;
class CursorManager;
class CheatManager;
class MedalsBaseManager;

// The whole process's game state: configuration and game state, the stored mission progress, the
// graphics quality, what start-up knows of itself, and the long-lived services. Made before the
// start-up scenes (by the app, or by a test) and registered with Scripts for its lifetime;
// destroying it drops all of it, the world's objects, routines and hooks included. One at a time.
class Run {
public:
    Run();
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    Data data;
    GameData gameData;
    MissionProgress missionProgress;
    WeaponMangerCustom weaponProgress;
    Options options;
    RunState state;
    Language_Changer_Manager languages;
    QLocalization localization;
    AtlasManager atlases;           // loaded by the interface controller when it is first made
    ServiceDoubles serviceDoubles;  // what the screens asked of the ad, prompt and analytics services
    PlayerControls controls;        // the player's bindings, once the input has started

    // The long-lived services, made once per run by the start-up scene's second step: the audio,
    // the cheats, then the medals.
    void CreateServices();
    AudioManager* audio() const { return audio_.get(); }
    InputManager* input() const { return input_.get(); }
    CursorManager* cursor() const { return cursor_.get(); }
    CheatManager* cheats() const { return cheats_.get(); }
    MedalsBaseManager* medals() const { return medals_.get(); }
    // The text tables, once the settings are read: the stored language (the "Debug" setting makes
    // a missing key read "Undefined") and the key-value table in "English (US)". DataError naming
    // the language file on a malformed one.
    void StartLanguages();

private:
    RunSlots slots_;
    std::unique_ptr<AudioManager> audio_;
    std::unique_ptr<InputManager> input_;
    std::unique_ptr<CursorManager> cursor_;
    std::unique_ptr<CheatManager> cheats_;
    std::unique_ptr<MedalsBaseManager> medals_;
};

}  // namespace kx
