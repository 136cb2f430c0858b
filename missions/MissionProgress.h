#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "missions/MissionData.h"

namespace kx {

// The stored progress of every mission played: one record per mission, kept for the whole run
// (Scripts::missionProgress()) and across every reload of "Game"; saved into
// GameData.missionProgress.
class MissionProgress {
public:
    static constexpr std::array<std::string_view, 4> missionSaveList = {"completed", "totalTime",
                                                                        "totalScore", "hiddenPackage"};

    std::vector<std::shared_ptr<MissionData>> missionProgress;  // one per mission played

    // Merges a finished run's record into its stored one (or adds it), advancing the medals of a
    // first completion and of a failure.
    void StoreMissionProgress(const std::shared_ptr<MissionData>& record, bool failed = false);
    int GetMissionIndex(const MissionData& record) const;
    std::shared_ptr<MissionData> GetMissionByID(int n) const;
    // The progress string into GameData.missionProgress, then the game state is saved.
    void SaveMissionProgress();
    std::string MissionProgressText() const;
    // Reads a stored progress string ("Dynamic": nothing) and appends its records.
    void LoadMissionProgress(std::string_view text);

    // The medals one report of that kind advances, in order.
    static std::vector<int> MedalsForReport(std::string_view kind);
    static void AdvanceMedal(int medal);
};

}  // namespace kx
