#include "flow/LaunchMission.h"

#include "core/GameData.h"
#include "core/Scripts.h"
#include "flow/LevelScript.h"
#include "missions/MissionManager.h"

namespace kx {

void LaunchMission(int aMission) {
    GameData& game = *Scripts::gameData();
    game.mission = aMission;
    game.RunningMission = aMission;
    MissionManager& missions = *Scripts::missions();
    if (LevelScript* level = Scripts::levelScript())
        level->StartLevel();
    else
        missions.SetupMission(aMission);
    missions.StartMission();
}

}  // namespace kx
