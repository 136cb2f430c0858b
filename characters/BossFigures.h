#pragma once
// The three bosses as figures of the hero's rig: each far bigger than a soldier, in its own colours
// and gear, so the player knows at a glance which one he faces. korvex-riggen writes them.
#include <vector>

#include "characters/FigureClips.h"

namespace kx::figure {

// The bosses' looks, by kind ("EnemyDurod", "EnemyJuggernaut", "EnemyBigBoss").
const std::vector<Look>& BossLooks();
// Their templates ("Prefabs/Enemies/<kind>_Prefab.json") and controllers.
std::vector<GeneratedFile> BossFiles();

}  // namespace kx::figure
