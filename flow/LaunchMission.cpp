#include "flow/LaunchMission.h"

#include "core/Data.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "flow/LevelScript.h"
#include "interface/InterfaceScript.h"
#include "missions/MissionManager.h"

namespace kx {

void LaunchMission(int aMission) {
    GameData& game = *Scripts::gameData();
    game.mission = aMission;
    game.RunningMission = aMission;
    // An interface that has not shown anything yet opens on the mission (and puts "Menu" back for
    // later reloads); one already on a screen is switched to the mission's below.
    InterfaceScript* ui = Scripts::interfaceScript();
    const bool uiShowing = ui && ui->state() != ScreenState::None;
    if (!uiShowing) Scripts::data()->scene = "Level";
    MissionManager& missions = *Scripts::missions();
    if (LevelScript* level = Scripts::levelScript())
        level->StartLevel();
    else
        missions.SetupMission(aMission);
    missions.StartMission();
    if (uiShowing) ui->StartGame();
}

}  // namespace kx
