// Mission targets, the end of a mission and the stored progress.
#include <algorithm>
#include <charconv>

#include "core/DataError.h"
#include "core/GameData.h"
#include "core/ProgressJson.h"
#include "core/UserData.h"
#include "missions/MissionManager.h"
#include "platform/Log.h"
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

std::vector<int> MissionManager::MedalsForReport(std::string_view kind) {
    std::vector<int> medals;
    if (Contains(kind, "Enemy")) medals.push_back(6);
    if (Contains(kind, "Building")) medals.push_back(7);
    if (kind == "Tank") medals.push_back(5);
    if (Contains(kind, "RedBarrel")) medals.push_back(3);
    return medals;
}

void MissionManager::AdvanceMedal(int /*medal*/) {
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
    for (int medal : MedalsForReport(aTarget)) AdvanceMedal(medal);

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
    if (!missionData) return;
    const char* word = result == Result::Completed ? "complete"
                       : result == Result::Failed  ? "failed"
                                                   : "aborted";
    Log::Info("[MissionManager] Mission " + std::to_string(missionData->mission) + " " + word + ": score " +
              std::to_string(missionData->score) + ", time " + std::to_string(missionData->time) + " ms");
}

void MissionManager::CompleteMission() {
    if (!missionInProgress || !GameData::missionEnds) return;
    // Completing or failing (not aborting) ends the weapon trial (RestDemo) when mission button 2
    // started a trial run and "GUNDEMO" is 0, once the weapon trial exists.
    EndRun(Result::Completed);
    MissionData& m = *missionData;
    m.completed = true;
    m.totalTime = m.totalTime == 0 ? m.time : std::min(m.totalTime, m.time);
    m.totalScore = std::max(m.score, m.totalScore);
    NextMission();
    StoreMissionProgress(missionData);
    SaveMissionProgress();
    ResetManagers();
    // InterfaceScript.Results() shows the results panel, once the interface exists.
}

void MissionManager::FailMission() {
    if (!missionInProgress || !GameData::missionEnds) return;
    // The weapon-trial check of CompleteMission, once the weapon trial exists.
    EndRun(Result::Failed);
    StoreMissionProgress(missionData, true);
    SaveMissionProgress();
    ResetManagers();
    // InterfaceScript.GameOver() shows the game-over panel, once the interface exists.
}

void MissionManager::AbortMission() {
    if (!missionInProgress || !GameData::missionEnds) return;
    EndRun(Result::Aborted);
    StoreMissionProgress(missionData);
    SaveMissionProgress();
    ResetManagers();
}

void MissionManager::NextMission() {
    KeyValueStore& store = KeyValueStore::Instance();
    GameData::mission += 1;
    if (store.GetInt(kTutPref, 0) != 0 && GameData::RunningMission >= store.GetInt(kMissionsPref, 1))
        store.SetInt(kMissionsPref, store.GetInt(kMissionsPref, 1) + 1);
    store.SetInt(kTutPref, 1);
    if (GameData::mission > GameData::loopMissionsAt) GameData::mission = 1;
}

void MissionManager::StoreMissionProgress(const std::shared_ptr<MissionData>& record, bool failed) {
    const int index = GetMissionIndex(*record);
    if (index >= 0) {
        MissionData& stored = *missionProgress[size_t(index)];
        const bool wasCompleted = stored.completed;
        if (!stored.completed && record->completed) {
            stored.completed = true;
            AdvanceMedal(1);
            AdvanceMedal(9);
        }
        if (record->completed) {
            stored.totalScore = std::max(stored.totalScore, record->totalScore);
            // A record never completed before (or without a time) holds no best time to keep: a failed
            // first run stores 0, which would otherwise win every later comparison.
            stored.totalTime = !wasCompleted || stored.totalTime == 0
                                   ? record->totalTime
                                   : std::min(stored.totalTime, record->totalTime);
        }
        if (!stored.hiddenPackage && record->hiddenPackage) stored.hiddenPackage = true;
    } else {
        if (record->completed) {
            AdvanceMedal(1);
            AdvanceMedal(9);
        } else {
            record->totalScore = 0;
            record->totalTime = 0;
        }
        missionProgress.push_back(record);
    }
    if (failed && !record->completed) AdvanceMedal(2);
}

int MissionManager::GetMissionIndex(const MissionData& record) {
    for (size_t i = 0; i < missionProgress.size(); ++i)
        if (missionProgress[i]->mission == record.mission) return int(i);
    return -1;
}

std::shared_ptr<MissionData> MissionManager::GetMissionByID(int n) {
    for (const auto& record : missionProgress)
        if (record->mission == n) return record;
    return nullptr;
}

std::string MissionManager::MissionProgressText() {
    std::vector<ProgressJson::Record> records;
    for (const auto& m : missionProgress)
        records.push_back({"Mission" + std::to_string(m->mission),
                           {{"completed", m->completed},
                            {"totalTime", m->totalTime},
                            {"totalScore", m->totalScore},
                            {"hiddenPackage", m->hiddenPackage}}});
    return ProgressJson::Encode(records);
}

void MissionManager::SaveMissionProgress() {
    GameData::missionProgress = MissionProgressText();
    UserData::Save();
}

void MissionManager::LoadMissionProgress(std::string_view text) {
    constexpr std::string_view what = "MissionProgress";
    for (const ProgressJson::Record& member : ProgressJson::Decode(text, what)) {
        int n = 0;
        const std::string_view digits =
            std::string_view(member.name).substr(std::min<size_t>(7, member.name.size()));
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (!member.name.starts_with("Mission") || digits.empty() || error != std::errc() ||
            end != digits.data() + digits.size())
            throw DataError(std::string(what) + ": member \"" + member.name + "\" is not Mission<number>");
        auto record = BindMission(n);
        record->targetsLeft = 0;
        for (std::string_view field : missionSaveList) {
            const auto it = std::find_if(member.fields.begin(), member.fields.end(),
                                         [&](const ProgressJson::Field& f) { return f.name == field; });
            if (it == member.fields.end())
                throw DataError(std::string(what) + ": " + member.name + " has no \"" + std::string(field) +
                                "\"");
            if (field == "completed") record->completed = ProgressJson::AsBool(it->value);
            if (field == "totalTime") record->totalTime = ProgressJson::AsInt(it->value);
            if (field == "totalScore") record->totalScore = ProgressJson::AsInt(it->value);
            if (field == "hiddenPackage") record->hiddenPackage = ProgressJson::AsBool(it->value);
        }
        // At most one record per mission: a second load replaces what the first put there.
        if (const int index = GetMissionIndex(*record); index >= 0)
            missionProgress[size_t(index)] = std::move(record);
        else
            missionProgress.push_back(std::move(record));
    }
}

}  // namespace kx
