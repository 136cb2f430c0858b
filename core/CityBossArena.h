#pragma once
// The boss missions' arenas of the city description ("BossArenas" of data/City/City.txt): read
// into the plan, and written as each mission's "BossMission<m>" node with its stages, dummies,
// thresholds, the boss's spawner and the activation trigger.
#include <vector>

#include "core/CityJson.h"
#include "core/CityPlan.h"
#include "core/DicEntry.h"

namespace kx::city {

// DataError naming the file, the arena and the key.
std::vector<BossArena> ReadBossArenas(const Dictionary& root, const Plan& plan);
// The "BossMission<m>" node, placed at the mission's block centre (its parent's origin).
Json BossMissionJson(const BossArena& arena);

}  // namespace kx::city
