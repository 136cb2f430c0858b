#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/DicEntry.h"
#include "platform/Object.h"

namespace kx {

class GameObject;

// The game state: cash, the mission to play, saved progress, bought items, options and switches.
// Class-level only. Filled from the global settings at start-up and written back by every save.
class GameData {
public:
    static inline DictionaryPtr Globals;  // the same tree as Data.Globals (set by Init)

    static inline int32_t cash = 0;                // "Cash": the player's cash
    static inline bool invertMouse = false;        // "InvertMouse": inverted camera look
    static inline float mouseSensitivity = 1.0f;   // "MouseSensitivity": look and aim factor
    static inline int32_t mission = 1;             // "Mission": identifier of the mission to play
    static inline std::string missionProgress;     // "MissionProgress": saved mission records (ProgressJson)
    static inline std::string WeaponProgress;      // "WeaponProgress": saved weapon records (ProgressJson)
    static inline bool missionEnds = true;         // "MissionEnds": a met target ends the mission
    static inline int32_t unlockedMissions = 1;    // "UnlockedMissions": number of unlocked missions
    static inline int32_t loopMissionsAt = 1;      // "LoopMissionsAt": next mission wraps at this number
    static inline bool skipMissionSelect = false;  // "SkipMissionSelect": the interface skips selection
    static inline std::vector<std::string> boughtShopItems;  // "BoughtShopItems": names of bought items
    static inline bool godMode = false;                      // "GodMode": the hero takes no damage
    static inline std::string cheatText;                     // "CheatText": text typed so far for cheats
    static inline int32_t highscore = 0;                     // "Highscore": best mission score
    static inline bool buildAI = true;                       // "BuildAI": characters get their AI
    static inline bool AIController = true;         // "AIController": units and vehicles get AI controllers
    static inline bool createDestructibles = true;  // "CreateDestructibles": destructibles are created
    static inline bool createVehicles = true;       // "CreateVehicles": scene vehicles are created
    static inline bool skipGetReady = false;        // "SkipGetReady": the HUD skips its get-ready sequence
    // "MedalProgression": the global entry's own dictionary, so medal changes land in the globals.
    static inline DictionaryPtr medalProgression;
    static inline int32_t RunningMission = 0;  // number of the mission button that started the mission
    static inline bool mobile = false;         // phone build (set by Start)
    static inline bool skipMenuPanelSequence = false;
    static inline bool skipToEndGame = false;
    static inline bool soundDebug = false;                  // the audio logs its quiet failures too
    static inline Ref<GameObject> currentObjectUnderMouse;  // the hero's aim target (scene-owned)

    // Called by Data.Initialize before the settings are copied.
    static void Init();
    // The game-state keys into the fields; "BoughtShopItems" is appended without clearing.
    static void CopyFromGlobalsToGameData();
    // The fields back into Globals (kinds unchanged), then Data.WriteInGlobalFile.
    static void CopyFromGameDataToGlobals();
    // The last start-up step. deviceIsPhone: the platform runs on a phone (never on desktop; the
    // touch mode passes true).
    static void Start(bool deviceIsPhone = false);

    static void Reset();
};

}  // namespace kx
