#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "missions/MissionData.h"
#include "missions/MissionProgress.h"
#include "platform/Object.h"

namespace kx {

class GameObject;
class Mission;

// Mission set-up, targets and the end of a mission. One per level (Scripts::missions()): made with
// each load of "Game"; the stored progress outlives it in the run's MissionProgress.
//
// Scene layout it expects: the roots "Street", "Buildings", "Misc", "PlayerUnitsMain" (and optionally
// "PlayerUnits"), the holder "Mission" with one child "Mission" + n per mission, each holding "Misc",
// "Units" and optionally "Traffic"; the spawn points "KorvexSpawn" (optional) and
// "KorvexSpawnDefault"; the hidden package objects "HiddenPackage" and "PickUpHiddenPackage_Prefab".
class MissionManager {
public:
    enum class Result { None, Completed, Failed, Aborted };

    Ref<GameObject> missionHolder;
    Ref<Mission> missionScript;
    std::shared_ptr<MissionData> missionData;
    std::map<std::string, int32_t, std::less<>> targetProgress;  // reports per kind, this run
    bool missionInProgress = false;
    // How the last mission set up ended (None while it has not).
    Result missionResult = Result::None;

    // Where set-up put things, for the registries that build the hero, vehicles and destructibles.
    struct Content {
        Ref<GameObject> spawnPoint;  // "KorvexSpawn", else "KorvexSpawnDefault"
        Ref<GameObject> street, buildings, misc, playerUnitsMain, playerUnits;  // city groups (roots)
        Ref<GameObject> missionMisc, missionUnits, missionTraffic;              // of "Mission" + n
    };
    Content content;

    // ---- Set-up ----
    // Builds mission n's record and enters it: input off, clock stopped. DataError when the shared
    // data has no "Missions" -> "Mission" + n or the scene lacks an expected object.
    void SetupMission(int aMission);
    void InitializeManagers();
    void BuildUser();
    void BuildMissionContent(int aMission);
    void SetupDestructibles(int aMission);
    void SetupUnits(int aMission);
    void SetupTraffic(int aMission);
    void ActivateMissionObject(int aMission);
    void MissionInput(bool aState);
    void StartMission();
    void ResetManagers();

    // ---- Targets and the end of a mission ----
    void ProcessTarget(std::string_view aTarget, int32_t aScore = 0);
    void CompleteMission();
    void FailMission();
    void AbortMission();
    void NextMission();

    // A new record bound from the shared-data entry "Missions" -> "Mission" + n.
    static std::shared_ptr<MissionData> BindMission(int n);
    // The shared data has an entry for mission n.
    static bool HasMission(int n);

    // The kind names of a target group ("Enemy", "Traffic", "Unit"); empty for any other target.
    static const std::vector<std::string_view>& GroupMembers(std::string_view target);

private:
    void EndRun(Result result);
    void EndWeaponTrial();
};

}  // namespace kx
