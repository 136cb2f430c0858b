// The stored progress of the missions played.
#include "missions/MissionProgress.h"

#include <algorithm>
#include <charconv>

#include "core/DataError.h"
#include "core/GameData.h"
#include "core/ProgressJson.h"
#include "core/Scripts.h"
#include "core/UserData.h"
#include "missions/MedalsBaseManager.h"
#include "missions/MissionManager.h"
#include "platform/Log.h"

namespace kx {

// Merges a finished run into the list. A mission already listed keeps its best values field by
// field; a new one is added as it is. Medals move on first completions and on failures of a
// mission never completed.
void MissionProgress::StoreMissionProgress(const std::shared_ptr<MissionData>& record, bool failed) {
    const int index = GetMissionIndex(*record);
    if (index >= 0) {
        MissionData& stored = *missionProgress[size_t(index)];
        // Taken before the flag is raised below, because the choice of best time needs to know the
        // state before this run.
        const bool wasCompleted = stored.completed;
        if (!stored.completed && record->completed) {
            stored.completed = true;
            AdvanceMedal(1);
            AdvanceMedal(9);
        }
        // A run that was not completed cannot change the bests. With 80000 stored, a completed run
        // of 95000 leaves it and one of 70000 replaces it, as the lower time wins while the higher
        // score does.
        if (record->completed) {
            stored.totalScore = std::max(stored.totalScore, record->totalScore);
            // A record never completed before (or without a time) holds no best time to keep: a failed
            // first run stores 0, which would otherwise win every later comparison.
            stored.totalTime = !wasCompleted || stored.totalTime == 0
                                   ? record->totalTime
                                   : std::min(stored.totalTime, record->totalTime);
        }
        // Once found, the package stays found, and a failed run counts as well.
        if (!stored.hiddenPackage && record->hiddenPackage) stored.hiddenPackage = true;
    } else {
        if (record->completed) {
            AdvanceMedal(1);
            AdvanceMedal(9);
        } else {
            // Clears the bests of a failed first run, so that its score and time are not saved as
            // results.
            record->totalScore = 0;
            record->totalTime = 0;
        }
        // The list keeps the caller's own record, so later changes to it show up in the stored
        // progress.
        missionProgress.push_back(record);
    }
    // Set-up copies completed from the stored record, so failing a replay of a mission already
    // completed does not count here.
    if (failed && !record->completed) AdvanceMedal(2);
}

// Returns the first match or -1. Storing and loading both ask here before they append, which keeps
// one record per mission.
int MissionProgress::GetMissionIndex(const MissionData& record) const {
    for (size_t i = 0; i < missionProgress.size(); ++i)
        if (missionProgress[i]->mission == record.mission) return int(i);
    return -1;
}

// Returns the stored record itself, or null for a mission not yet listed; changing the result
// changes the progress.
std::shared_ptr<MissionData> MissionProgress::GetMissionByID(int n) const {
    for (const auto& record : missionProgress)
        if (record->mission == n) return record;
    return nullptr;
}

// Every name in missionSaveList has to be written here, as loading throws for a listed field it
// does not find.
std::string MissionProgress::MissionProgressText() const {
    std::vector<ProgressJson::Record> records;
    for (const auto& m : missionProgress)
        records.push_back({"Mission" + std::to_string(m->mission),
                           {{"completed", m->completed},
                            {"totalTime", m->totalTime},
                            {"totalScore", m->totalScore},
                            {"hiddenPackage", m->hiddenPackage}}});
    return ProgressJson::Encode(records);
}

void MissionProgress::SaveMissionProgress() {
    // The text must be in GameData before the save is made, or the save would hold the previous
    // progress.
    Scripts::gameData()->missionProgress = MissionProgressText();
    UserData::Save();
}

// Merges the text into the list member by member. A bad member throws, and the members read before
// it stay in the list.
void MissionProgress::LoadMissionProgress(std::string_view text) {
    constexpr std::string_view what = "MissionProgress";
    for (const ProgressJson::Record& member : ProgressJson::Decode(text, what)) {
        int n = 0;
        // The cut is limited to the name's length because substr throws past the end. A short name
        // such as "Foo" gives no digits and gets the DataError below instead.
        const std::string_view digits =
            std::string_view(member.name).substr(std::min<size_t>(7, member.name.size()));
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // "Mission12" passes; "Mission", "Mission12x" and a number too large for int do not.
        if (!member.name.starts_with("Mission") || digits.empty() || error != std::errc() ||
            end != digits.data() + digits.size())
            throw DataError(std::string(what) + ": member \"" + member.name + "\" is not Mission<number>");
        // A record of a mission the data no longer has is the player's: kept and saved again as it
        // was, never played.
        std::shared_ptr<MissionData> record;
        if (MissionManager::HasMission(n)) {
            record = MissionManager::BindMission(n);
        } else {
            Log::Warning("[MissionManager] the stored progress has " + member.name +
                         ", which the mission data does not: kept as it is, not played");
            record = std::make_shared<MissionData>();
            record->mission = n;
        }
        record->targetsLeft = 0;
        // Each saved field is required, so an incomplete record stops the load instead of passing
        // defaults off as results.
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

namespace {

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

// One kind can advance several medals, since the tests are independent. All match part of the name
// except "Tank", which must match exactly: "EnemyTank" would give medal 6 but not 5.
std::vector<int> MissionProgress::MedalsForReport(std::string_view kind) {
    std::vector<int> medals;
    if (Contains(kind, "Enemy")) medals.push_back(6);
    if (Contains(kind, "Building")) medals.push_back(7);
    if (kind == "Tank") medals.push_back(5);
    if (Contains(kind, "RedBarrel")) medals.push_back(3);
    return medals;
}

// Adds one point, or does nothing when the run has no medals object. Only DataError is caught;
// other exceptions pass through.
void MissionProgress::AdvanceMedal(int medal) {
    MedalsBaseManager* medals = Scripts::medals();
    if (!medals) return;
    // A medal's data error must not stop the mission end that reported it.
    try {
        medals->UpdateMedal(medal, 1);
    } catch (const DataError& error) {
        Log::Error("[MedalsBaseManager] medal " + std::to_string(medal) + " not advanced: " + error.what());
    }
}

}  // namespace kx
