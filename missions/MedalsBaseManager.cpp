// The generic medal rules.
#include "missions/MedalsBaseManager.h"

#include "core/Data.h"
#include "core/DataError.h"
#include "core/GameData.h"
#include "core/KeyReader.h"
#include "core/Scripts.h"
#include "interface/InterfaceScript.h"
#include "platform/Log.h"

namespace kx {

namespace {

std::string MedalName(int aMedal) {
    return "Medal" + std::to_string(aMedal);
}

// Hands out the live dictionary inside GameData, not a copy, so a write through the reference
// changes the stored counters. Throws when the globals have not been read, which keeps callers
// from counting into nothing.
Dictionary& Counters() {
    GameData* gameData = Scripts::gameData();
    if (!gameData || !gameData->medalProgression)
        throw DataError(std::string(Data::kGlobalsFile) +
                        ": key \"MedalProgression\": the medal counters are not read yet");
    return *gameData->medalProgression;
}

std::string CountersContext() {
    return std::string(Data::kGlobalsFile) + ": MedalProgression";
}

}  // namespace

int MedalsBaseManager::Counter(int aMedal) {
    return ReadInt(Counters(), MedalName(aMedal), CountersContext());
}

void MedalsBaseManager::SetCounter(int aMedal, int aValue) {
    Dictionary& counters = Counters();
    ReadInt(counters, MedalName(aMedal), CountersContext());  // a counter of another kind stops here
    counters.at(MedalName(aMedal)).i(aValue);
}

int MedalsBaseManager::Threshold(int aMedal) {
    const std::string shared(Data::kSharedFile);
    const DictionaryPtr medals = ReadDict(*Scripts::data()->Shared, "Medals", shared);
    const DictionaryPtr entry = ReadDict(*medals, MedalName(aMedal), shared + ": Medals");
    return ReadInt(*entry, "Data", shared + ": Medals/" + MedalName(aMedal));
}

void MedalsBaseManager::UpdateMedal(int aMedal, int aValue) {
    UpdateMedal(aMedal, aValue, std::nullopt);
}

void MedalsBaseManager::UpdateMedal(int aMedal, const std::string& aString) {
    // The number is only a filler. The generic rule throws for a text update before it does any
    // sum, so -999 reaches no counter unless a subclass uses it.
    UpdateMedal(aMedal, -999, aString);
}

void MedalsBaseManager::UpdateMedal(int aMedal, int aValue, const std::optional<std::string>& aString) {
    if (IsMedalObtained(aMedal)) return;
    // Tests whether the hook gave an answer, not what the answer was: an optional holding false
    // still counts as handled and skips the generic sum.
    if (!UpdateMedalSpecific(aMedal, aValue, aString)) {
        if (aString) throw DataError("UpdateMedal called with string value must be handled by child!");
        const int threshold = Threshold(aMedal);
        const int counter = Counter(aMedal) + aValue;
        // Capped because IsMedalObtained tests for equality. With threshold 10, counter 9 and
        // value 3 the sum is 12, which would never equal 10; storing 10 obtains the medal.
        SetCounter(aMedal, counter > threshold ? threshold : counter);
    }
    // The first line returned for a medal already obtained, so passing this second test means that
    // this very update obtained it. That is what limits the hook and the display to one call.
    if (!IsMedalObtained(aMedal)) return;
    MedalObtained(aMedal);
    if (InterfaceScript* ui = Scripts::interfaceScript()) {
        Log::Info("[MedalsBaseManager] Trying to notify InterfaceScript! Medal: " + std::to_string(aMedal));
        ui->DisplayAchievement(aMedal);
    } else {
        Log::Error("[MedalsBaseManager] InterfaceScript not existent while awarding medal");
    }
}

bool MedalsBaseManager::IsMedalObtained(int aMedal) {
    if (const std::optional<bool> answer = IsMedalObtainedSpecific(aMedal)) return *answer;
    return Counter(aMedal) == Threshold(aMedal);
}

std::string MedalsBaseManager::GetMedalProgression(int aMedal) {
    if (std::optional<std::string> answer = GetMedalProgressionSpecific(aMedal)) return std::move(*answer);
    return std::to_string(Counter(aMedal)) + "/" + std::to_string(Threshold(aMedal));
}

float MedalsBaseManager::GetMedalProgressionFloat(int aMedal) {
    if (const std::optional<float> answer = GetMedalProgressionFloatSpecific(aMedal)) return *answer;
    const int threshold = Threshold(aMedal);
    // A threshold of 0 is met by the counter it starts with.
    return threshold > 0 ? float(Counter(aMedal)) / float(threshold) : 1.0f;
}

void MedalsBaseManager::CheatNearlyGetAllMedals() {
    const std::string shared(Data::kSharedFile);
    const DictionaryPtr medals = ReadDict(*Scripts::data()->Shared, "Medals", shared);
    // The loop writes through references into the live counters. Entries that are not INT are
    // skipped. A threshold of 10 gives a counter of 9, whatever it was before, so even an obtained
    // medal drops back and one more point obtains it again.
    for (auto& [key, entry] : Counters()) {
        if (entry.type() != DicEntry::EntryType::INT) continue;
        const DictionaryPtr medal = ReadDict(*medals, key, shared + ": Medals");
        entry.i(ReadInt(*medal, "Data", shared + ": Medals/" + key) - 1);
    }
    CheatNearlyGetAllMedalsSpecific();
}

}  // namespace kx
