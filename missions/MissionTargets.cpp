// Mission targets and the end of a mission.
#include <algorithm>

#include "characters/Korvex.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "interface/GamePanel.h"
#include "interface/InterfaceScript.h"
#include "missions/MissionManager.h"
#include "platform/Log.h"
#include "platform/Storage.h"
#include "progression/WeaponTrial.h"

namespace kx {

namespace {

// The count of unlocked missions, read with a default of 1 and raised in NextMission.
constexpr std::string_view kMissionsPref = "MISSIONS_PREF";
// Reads as 0 until NextMission has run once; that first run sets it to 1.
constexpr std::string_view kTutPref = "TUT_PREF";

}  // namespace

// Turns a group target into the exact names it covers. An empty list tells ProcessTarget that the
// target is a single name. The lists are static, so the returned reference stays valid for the
// rest of the run.
const std::vector<std::string_view>& MissionManager::GroupMembers(std::string_view target) {
    static const std::vector<std::string_view> enemy = {"EnemySuit", "EnemySwat", "EnemySoldier",
                                                        "EnemyArmored", "EnemyDurod"};
    static const std::vector<std::string_view> traffic = {
        "TrafficBus",       "TrafficSchoolBus", "TrafficSedan",        "TrafficDeliveryTruck",
        "TrafficHatchback", "TrafficVan",       "TrafficPolice",       "TrafficTaxi",
        "TrafficSportsCar", "TrafficTruck",     "TrafficTruckTrailer", "TrafficTruckGasTrailer"};
    static const std::vector<std::string_view> unit = {
        "Apache",      "ArmyTruck",     "ArmyTruckCloth", "F22",  "Helicopter", "Hind", "Limousine",
        "MammothTank", "MissileTurret", "SwatVan",        "Tank", "Turret",     "Van"};
    static const std::vector<std::string_view> none;
    if (target == "Enemy") return enemy;
    if (target == "Traffic") return traffic;
    if (target == "Unit") return unit;
    return none;
}

// Books one report: the score, the enemy extras, the medals and the tally, and only then checks
// for the end. CompleteMission stores and saves the record, so whatever this report earns has to
// be booked before it is called.
void MissionManager::ProcessTarget(std::string_view aTarget, int32_t aScore) {
    if (!missionInProgress || !missionData) return;
    MissionData& m = *missionData;
    m.score += aScore;
    // A substring test, wider than the "Enemy" group: a name that merely contains "Enemy" earns
    // the cash and the streak kill, yet counts towards a group target only if GroupMembers lists
    // it.
    if (aTarget.find("Enemy") != std::string_view::npos) {
        Korvex* hero = Scripts::korvex();
        if (hero && std::any_of(hero->gadgets.begin(), hero->gadgets.end(),
                                [](const auto& g) { return g && g->type == "CashForKills"; }))
            Scripts::gameData()->cash += aScore;
        if (InterfaceScript* ui = Scripts::interfaceScript())
            if (GamePanel* hud = ui->gamePanelScript()) hud->AddKillStreakKill();
    }
    for (int medal : MissionProgress::MedalsForReport(aTarget)) MissionProgress::AdvanceMedal(medal);

    // Every reported name gets a tally, whether or not it is the target; a group target is summed
    // from these tallies.
    auto slot = targetProgress.find(aTarget);
    if (slot == targetProgress.end()) slot = targetProgress.emplace(std::string(aTarget), 0).first;
    slot->second += 1;

    const std::vector<std::string_view>& group = GroupMembers(m.target);
    if (!group.empty()) {
        // A target "Enemy" with an amount of 3 is met by two EnemySuit and one EnemySwat: 2 + 1 =
        // 3. One report raises the sum by at most 1, so counting up from below cannot skip the
        // amount.
        int32_t sum = 0;
        for (std::string_view name : group)
            if (auto it = targetProgress.find(name); it != targetProgress.end()) sum += it->second;
        if (std::find(group.begin(), group.end(), aTarget) != group.end()) m.targetsLeft -= 1;
        if (sum == m.targetAmount) CompleteMission();
    } else {
        if (aTarget == m.target) m.targetsLeft -= 1;
        if (auto it = targetProgress.find(m.target);
            it != targetProgress.end() && it->second == m.targetAmount)
            CompleteMission();
    }
}

// The step shared by all three endings. Once missionInProgress is false, ProcessTarget and the
// ending methods return early, so one run cannot end twice.
void MissionManager::EndRun(Result result) {
    MissionInput(false);
    missionInProgress = false;
    missionResult = result;
    if (!missionData) return;
    const char* word = result == Result::Completed ? "complete"
                       : result == Result::Failed  ? "failed"
                                                   : "aborted";
    Log::Info("[MissionManager] Mission " + std::to_string(missionData->mission) + " " + word + ": score " +
              std::to_string(missionData->score) + ", time " + std::to_string(missionData->time) + " ms");
}

void MissionManager::CompleteMission() {
    if (!missionInProgress || !Scripts::gameData()->missionEnds) return;
    EndRun(Result::Completed);
    EndWeaponTrial();
    MissionData& m = *missionData;
    m.completed = true;
    // A totalTime of 0 means no best time yet and must not win the minimum: 0 with a run of 90000
    // ms gives 90000, and a later run of 95000 leaves it there.
    m.totalTime = m.totalTime == 0 ? m.time : std::min(m.totalTime, m.time);
    m.totalScore = std::max(m.score, m.totalScore);
    // Moves on before the save below, so the game state written there is already the advanced one.
    NextMission();
    MissionProgress& progress = *Scripts::missionProgress();
    progress.StoreMissionProgress(missionData);
    progress.SaveMissionProgress();
    ResetManagers();
    if (InterfaceScript* ui = Scripts::interfaceScript()) ui->Results();
}

// Leaves the best time, the best score and the mission number alone, and passes true so that the
// medals of a failure advance.
void MissionManager::FailMission() {
    if (!missionInProgress || !Scripts::gameData()->missionEnds) return;
    EndRun(Result::Failed);
    EndWeaponTrial();
    MissionProgress& progress = *Scripts::missionProgress();
    progress.StoreMissionProgress(missionData, true);
    progress.SaveMissionProgress();
    ResetManagers();
    if (InterfaceScript* ui = Scripts::interfaceScript()) ui->GameOver();
}

// Stores the record without the failure flag and opens no screen; the mission number stays, as
// NextMission is not called.
void MissionManager::AbortMission() {
    if (!missionInProgress || !Scripts::gameData()->missionEnds) return;
    EndRun(Result::Aborted);
    MissionProgress& progress = *Scripts::missionProgress();
    progress.StoreMissionProgress(missionData);
    progress.SaveMissionProgress();
    ResetManagers();
}

void MissionManager::EndWeaponTrial() {
    // A trial lasts one played mission of its button; an aborted run keeps it for a retry.
    const KeyValueStore& store = KeyValueStore::Instance();
    if (Scripts::gameData()->RunningMission == WeaponTrial::kButton && WeaponTrial::Running() &&
        store.GetInt("GUNDEMO", 0) == 0)
        WeaponTrial::End();
}

void MissionManager::NextMission() {
    KeyValueStore& store = KeyValueStore::Instance();
    GameData& game = *Scripts::gameData();
    game.mission += 1;
    // The first call finds TUT_PREF at 0 and leaves the count at 1. From then on only the newest
    // mission unlocks another: running 1 with a count of 1 gives 2, while replaying 1 with a count
    // of 2 changes nothing.
    if (store.GetInt(kTutPref, 0) != 0 && game.RunningMission >= store.GetInt(kMissionsPref, 1))
        store.SetInt(kMissionsPref, store.GetInt(kMissionsPref, 1) + 1);
    // Set after the test above; set before it, the first call would already unlock a mission.
    store.SetInt(kTutPref, 1);
    // Every list counts the same unlocked missions.
    game.unlockedMissions = store.GetInt(kMissionsPref, 1);
    // With loopMissionsAt at 10, mission 10 is still played and the step to 11 wraps to 1.
    if (game.mission > game.loopMissionsAt) game.mission = 1;
}

}  // namespace kx
