#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Fields.h"

namespace kx {

// One mission's record: bound from the shared-data entry "Missions" -> "Mission" + n, then carried
// through the run. Only completed, totalTime, totalScore and hiddenPackage are stored between runs.
struct MissionData {
    int32_t mission = 1;            // the mission number (set by the caller, not the data)
    bool mainContentBuilt = false;  // the city's common content was registered for this record
    bool completed = false;
    std::string target = "Default";  // "Enemy", "Traffic", "Unit" or one kind name
    int32_t targetAmount = 1;        // kills or destructions needed
    int32_t targetsLeft = 1;         // shown by the HUD; lowered by each matching report
    int32_t time = 0;                // mission clock, milliseconds
    int32_t targetTime = 999999;     // time goal, milliseconds (doubled on phones)
    int32_t totalTime = 0;           // best completion time, milliseconds
    int32_t score = 0;               // score of this run
    int32_t targetScore = 0;         // score goal
    int32_t totalScore = 0;          // best score
    bool hiddenPackage = false;      // the mission's hidden package was found
    std::string spawnLocation = "Default";
    std::vector<std::string> enemySet;
    std::vector<std::string> rewards;
    std::string ambientStyle = "Level1";
};

KX_FIELDS(MissionData, mission, mainContentBuilt, completed, target, targetAmount, targetsLeft, time,
          targetTime, totalTime, score, targetScore, totalScore, hiddenPackage, spawnLocation, enemySet,
          rewards, ambientStyle);

}  // namespace kx
