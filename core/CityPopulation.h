#pragma once
// Who fights and what lies about in each mission area: squad spawners of the mission's enemy kinds
// in the streets round its block (one to open the fight, the rest further off), other spawners and
// pick-ups on its pavement, and the hidden package. Part of the city generator.
#include <string>
#include <string_view>

#include "core/CityJson.h"
#include "core/CityPlan.h"

namespace kx::city {

// Fills each area's enemySet from the shared data's "Missions" (nothing without the text). DataError
// naming the file, the entry and the key when an area asks for squads its mission has no kinds for.
void ReadEnemySets(std::string_view sharedText, Plan& plan);
// The spawner of a kind's squad of a size: "EnemySuit", "Squad" gives "SuitSquad".
std::string SquadOf(const std::string& kind, const std::string& size);
// The children of the area's "Spawners" group, in the block's own frame.
Json AreaSpawners(const Plan& plan, const MissionArea& area);
// The children of the area's "PickUps" group, in the block's own frame.
Json AreaPickUps(const Plan& plan, const MissionArea& area);
// A pick-up of the scene: the template "PickUps/PickUp" + name + "_Prefab" naming its "PickUps" entry.
Json PlacedPickUp(const std::string& name, double x, double y, double z);

}  // namespace kx::city
