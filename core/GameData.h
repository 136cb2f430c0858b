#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/DicEntry.h"
#include "platform/Fields.h"
#include "platform/Object.h"

namespace kx {

class GameObject;

// The game state: cash, the mission to play, saved progress, bought items, options and switches.
// One per run (Scripts::gameData()). Filled from the global settings at start-up and written back
// by every save.
class GameData {
public:
    DictionaryPtr Globals;  // the same tree as Data.Globals (set by Init)

    int32_t cash = 0;                          // "Cash": the player's cash
    bool invertMouse = false;                  // "InvertMouse": inverted camera look
    float mouseSensitivity = 1.0f;             // "MouseSensitivity": look and aim factor
    int32_t mission = 1;                       // "Mission": identifier of the mission to play
    std::string missionProgress;               // "MissionProgress": saved mission records (ProgressJson)
    std::string WeaponProgress;                // "WeaponProgress": saved weapon records (ProgressJson)
    bool missionEnds = true;                   // "MissionEnds": a met target ends the mission
    int32_t unlockedMissions = 1;              // "UnlockedMissions": number of unlocked missions
    int32_t loopMissionsAt = 1;                // "LoopMissionsAt": next mission wraps at this number
    bool skipMissionSelect = false;            // "SkipMissionSelect": the interface skips selection
    std::vector<std::string> boughtShopItems;  // "BoughtShopItems": names of bought items
    bool godMode = false;                      // "GodMode": the hero takes no damage
    std::string cheatText;                     // "CheatText": the cheat word; "" turns cheat entry off
    int32_t highscore = 0;                     // "Highscore": best mission score
    bool buildAI = true;                       // "BuildAI": characters get their AI
    bool AIController = true;                  // "AIController": units and vehicles get AI controllers
    bool createDestructibles = true;           // "CreateDestructibles": destructibles are created
    bool createVehicles = true;                // "CreateVehicles": scene vehicles are created
    bool skipGetReady = false;                 // "SkipGetReady": the HUD skips its get-ready sequence
    // "MedalProgression": the global entry's own dictionary, so medal changes land in the globals.
    DictionaryPtr medalProgression;
    int32_t RunningMission = 0;  // number of the mission button that started the mission
    bool mobile = false;         // phone build (set by Start)
    bool skipMenuPanelSequence = false;
    bool skipToEndGame = false;
    bool showMission = false;                 // the next menu entry opens mission select (after "Next")
    bool soundDebug = false;                  // the audio logs its quiet failures too
    Ref<GameObject> currentObjectUnderMouse;  // the hero's aim target (scene-owned)

    // Called by Data.Initialize before the settings are copied.
    void Init();
    // The game-state keys into the fields; "BoughtShopItems" is appended without clearing.
    void CopyFromGlobalsToGameData();
    // The fields back into Globals (kinds unchanged), then Data.WriteInGlobalFile.
    void CopyFromGameDataToGlobals();
    // The game-state part of the last start-up step: the phone flag and the medal progression.
    // deviceIsPhone: the platform runs on a phone (never on desktop; the touch mode passes true).
    // The start-up scene goes on with the graphics quality and the "Loading" scene.
    void Start(bool deviceIsPhone = false);
};

// The game-state keys of "Globals.txt", in reading and writing order.
KX_FIELDS(GameData, KX_KEY(cash, "Cash"), KX_KEY(invertMouse, "InvertMouse"),
          KX_KEY(mouseSensitivity, "MouseSensitivity"), KX_KEY(mission, "Mission"),
          KX_KEY(missionProgress, "MissionProgress"), KX_KEY(WeaponProgress, "WeaponProgress"),
          KX_KEY(missionEnds, "MissionEnds"), KX_KEY(unlockedMissions, "UnlockedMissions"),
          KX_KEY(loopMissionsAt, "LoopMissionsAt"), KX_KEY(skipMissionSelect, "SkipMissionSelect"),
          KX_KEY(boughtShopItems, "BoughtShopItems"), KX_KEY(godMode, "GodMode"),
          KX_KEY(cheatText, "CheatText"), KX_KEY(highscore, "Highscore"), KX_KEY(buildAI, "BuildAI"),
          KX_KEY(AIController, "AIController"), KX_KEY(createDestructibles, "CreateDestructibles"),
          KX_KEY(createVehicles, "CreateVehicles"), KX_KEY(skipGetReady, "SkipGetReady"));

}  // namespace kx
