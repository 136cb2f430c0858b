// Mission targets, the end of a mission and the stored progress.
#include <algorithm>

#include "core/GameData.h"
#include "core/Scripts.h"
#include "missions/MissionManager.h"
#include "platform/Storage.h"

namespace kx {

namespace {

constexpr std::string_view kMissionsPref = "MISSIONS_PREF";
constexpr std::string_view kTutPref = "TUT_PREF";

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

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

std::vector<int> MissionProgress::MedalsForReport(std::string_view kind) {
    std::vector<int> medals;
    if (Contains(kind, "Enemy")) medals.push_back(6);
    if (Contains(kind, "Building")) medals.push_back(7);
    if (kind == "Tank") medals.push_back(5);
    if (Contains(kind, "RedBarrel")) medals.push_back(3);
    return medals;
}

void MissionProgress::AdvanceMedal(int /*medal*/) {
    // Scripts.medalsManager->UpdateMedal(medal, 1) once the medal service exists; until then no
    // medal counter moves.
}

void MissionManager::ProcessTarget(std::string_view aTarget, int32_t aScore) {
    if (!missionInProgress || !missionData) return;
    MissionData& m = *missionData;
    m.score += aScore;
    // GamePanel.PickUp("Score", aScore) shows the gain once the HUD exists. Enemy kills also pay
    // aScore in cash with the "CashForKills" gadget and count for the HUD's kill streak, once the
    // gadgets and the HUD exist.
    for (int medal : MissionProgress::MedalsForReport(aTarget)) MissionProgress::AdvanceMedal(medal);

    auto slot = targetProgress.find(aTarget);
    if (slot == targetProgress.end()) slot = targetProgress.emplace(std::string(aTarget), 0).first;
    slot->second += 1;

    const std::vector<std::string_view>& group = GroupMembers(m.target);
    if (!group.empty()) {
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

void MissionManager::EndRun(Result result) {
    MissionInput(false);
    missionInProgress = false;
    missionResult = result;
}

void MissionManager::CompleteMission() {
    if (!missionInProgress || !Scripts::gameData()->missionEnds) return;
    // Completing or failing (not aborting) ends the weapon trial (RestDemo) when mission button 2
    // started a trial run and "GUNDEMO" is 0, once the weapon trial exists.
    EndRun(Result::Completed);
    MissionData& m = *missionData;
    m.completed = true;
    m.totalTime = m.totalTime == 0 ? m.time : std::min(m.totalTime, m.time);
    m.totalScore = std::max(m.score, m.totalScore);
    NextMission();
    MissionProgress& progress = *Scripts::missionProgress();
    progress.StoreMissionProgress(missionData);
    progress.SaveMissionProgress();
    ResetManagers();
    // InterfaceScript.Results() shows the results panel, once the interface exists.
}

void MissionManager::FailMission() {
    if (!missionInProgress || !Scripts::gameData()->missionEnds) return;
    // The weapon-trial check of CompleteMission, once the weapon trial exists.
    EndRun(Result::Failed);
    MissionProgress& progress = *Scripts::missionProgress();
    progress.StoreMissionProgress(missionData, true);
    progress.SaveMissionProgress();
    ResetManagers();
    // InterfaceScript.GameOver() shows the game-over panel, once the interface exists.
}

void MissionManager::AbortMission() {
    if (!missionInProgress || !Scripts::gameData()->missionEnds) return;
    EndRun(Result::Aborted);
    MissionProgress& progress = *Scripts::missionProgress();
    progress.StoreMissionProgress(missionData);
    progress.SaveMissionProgress();
    ResetManagers();
}

void MissionManager::NextMission() {
    KeyValueStore& store = KeyValueStore::Instance();
    GameData& game = *Scripts::gameData();
    game.mission += 1;
    if (store.GetInt(kTutPref, 0) != 0 && game.RunningMission >= store.GetInt(kMissionsPref, 1))
        store.SetInt(kMissionsPref, store.GetInt(kMissionsPref, 1) + 1);
    store.SetInt(kTutPref, 1);
    if (game.mission > game.loopMissionsAt) game.mission = 1;
}

}  // namespace kx
