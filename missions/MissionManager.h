#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "missions/MissionData.h"
#include "platform/Object.h"

namespace kx {

class GameObject;
class Mission;

// Mission set-up, targets, the end of a mission and the stored progress. Class-level only.
//
// Scene layout it expects: the roots "Street", "Buildings", "Misc", "PlayerUnitsMain" (and optionally
// "PlayerUnits"), the holder "Mission" with one child "Mission" + n per mission, each holding "Misc",
// "Units" and optionally "Traffic"; the spawn points "KorvexSpawn" (optional) and
// "KorvexSpawnDefault"; the hidden package objects "HiddenPackage" and "PickUpHiddenPackage_Prefab".
class MissionManager {
public:
    enum class Result { None, Completed, Failed, Aborted };

    static inline Ref<GameObject> missionHolder;
    static inline Ref<Mission> missionScript;
    static inline std::shared_ptr<MissionData> missionData;
    static inline std::vector<std::shared_ptr<MissionData>> missionProgress;   // one per mission played
    static inline std::map<std::string, int32_t, std::less<>> targetProgress;  // reports per kind, this run
    static inline bool missionInProgress = false;
    static inline const std::array<std::string_view, 4> missionSaveList = {"completed", "totalTime",
                                                                           "totalScore", "hiddenPackage"};
    // How the last mission set up ended (None while it has not).
    static inline Result missionResult = Result::None;

    // Where set-up put things, for the registries that build the hero, vehicles and destructibles.
    struct Content {
        Ref<GameObject> spawnPoint;  // "KorvexSpawn", else "KorvexSpawnDefault"
        Ref<GameObject> street, buildings, misc, playerUnitsMain, playerUnits;  // city groups (roots)
        Ref<GameObject> missionMisc, missionUnits, missionTraffic;              // of "Mission" + n
    };
    static inline Content content;

    // ---- Set-up ----
    // Builds mission n's record and enters it: input off, clock stopped. DataError when the shared
    // data has no "Missions" -> "Mission" + n or the scene lacks an expected object.
    static void SetupMission(int aMission);
    static void InitializeManagers();
    static void BuildUser();
    static void BuildMissionContent(int aMission);
    static void SetupDestructibles(int aMission);
    static void SetupUnits(int aMission);
    static void SetupTraffic(int aMission);
    static void ActivateMissionObject(int aMission);
    static void MissionInput(bool aState);
    static void StartMission();
    // A mission started without its menu (--mission N): as its button would, then set up through the
    // level driver (directly when there is none) and started at once, without a get-ready sequence.
    static void LaunchMission(int aMission);
    static void ResetManagers();

    // ---- Targets and the end of a mission ----
    static void ProcessTarget(std::string_view aTarget, int32_t aScore = 0);
    static void CompleteMission();
    static void FailMission();
    static void AbortMission();
    static void NextMission();

    // ---- Stored progress ----
    static void StoreMissionProgress(const std::shared_ptr<MissionData>& record, bool failed = false);
    static int GetMissionIndex(const MissionData& record);
    static std::shared_ptr<MissionData> GetMissionByID(int n);
    // The progress string into GameData.missionProgress, then the game state is saved.
    static void SaveMissionProgress();
    static std::string MissionProgressText();
    // Reads a stored progress string ("Dynamic": nothing) and appends its records.
    static void LoadMissionProgress(std::string_view text);

    // A new record bound from the shared-data entry "Missions" -> "Mission" + n.
    static std::shared_ptr<MissionData> BindMission(int n);

    // The kind names of a target group ("Enemy", "Traffic", "Unit"); empty for any other target.
    static const std::vector<std::string_view>& GroupMembers(std::string_view target);
    // The medals one report of that kind advances, in order.
    static std::vector<int> MedalsForReport(std::string_view kind);

    static void Reset();

private:
    static void AdvanceMedal(int medal);
    static void EndRun(Result result);
};

}  // namespace kx
