// The weapon progress record and its key-value entries.
#include "progression/WeaponMangerCustom.h"

#include <algorithm>
#include <charconv>

#include "combat/WeaponKinds.h"
#include "core/Data.h"
#include "core/DataError.h"
#include "core/GameData.h"
#include "core/ProgressJson.h"
#include "core/Scripts.h"
#include "core/UserData.h"
#include "platform/Log.h"
#include "platform/Storage.h"

namespace kx {

namespace {

// Here it only builds the location part of error messages; LoadWeaponProgress is handed the stored
// text itself, so changing this does not change where the text is read from.
constexpr std::string_view kKey = "WeaponProgress";
constexpr std::string_view kPrefix = "Weapon";
// More than any game will have: a larger stored number is damage, not a weapon.
constexpr int32_t kMaxWeaponNumber = 63;

}  // namespace

// Keeps the rule the rest of the class relies on: the record at position n has WeaponNumber n.
// kStartingWeapon must therefore be a valid position below kWeaponKindCount.
std::vector<WeaponData> WeaponMangerCustom::DefaultProgress() {
    std::vector<WeaponData> records(static_cast<size_t>(kWeaponKindCount));
    for (int32_t n = 0; n < kWeaponKindCount; ++n) records[size_t(n)].WeaponNumber = n;
    records[size_t(kStartingWeapon)].bought = true;
    return records;
}

std::vector<WeaponData> WeaponMangerCustom::Decode(std::string_view text) {
    // Errors read "Globals.txt: key "WeaponProgress": ...".
    const std::string what = std::string(Data::kGlobalsFile) + ": key \"" + std::string(kKey) + "\"";
    // Starting from the defaults means a weapon kind the text does not mention keeps its default
    // record instead of leaving a gap.
    std::vector<WeaponData> records = DefaultProgress();
    for (const ProgressJson::Record& member : ProgressJson::Decode(text, what)) {
        int32_t n = -1;
        // substr throws when the start lies past the end, so the start is capped at the name's
        // length. "Gun" gives an empty view, which the check below rejects.
        const std::string_view digits =
            std::string_view(member.name).substr(std::min(kPrefix.size(), member.name.size()));
        // from_chars stops at the first character that is not a digit, so the end is compared too:
        // "Weapon3x" parses as 3 but is refused. "Weapon-1" parses fully and fails the range test.
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (!member.name.starts_with(kPrefix) || digits.empty() || error != std::errc() ||
            end != digits.data() + digits.size() || n < 0 || n > kMaxWeaponNumber)
            throw DataError(what + ": member \"" + member.name + "\" is not Weapon<number>");
        // Placed by its number, whatever the stored order: every screen addresses the list by it.
        if (size_t(n) >= records.size()) {
            // Fills the gap so position and number still agree. With 5 records, "Weapon7" grows
            // the list to 8 and numbers positions 5, 6 and 7; those the text never names stay
            // unbought at level 1.
            const size_t first = records.size();
            records.resize(size_t(n) + 1);
            for (size_t i = first; i < records.size(); ++i) records[i].WeaponNumber = int32_t(i);
        }
        WeaponData& record = records[size_t(n)];
        // A stored record replaces the default entirely. Fields it lacks fall back to unbought and
        // level 1, even for the starting weapon, and if a number appears twice the later member
        // wins. Field names not listed below are ignored.
        record = WeaponData{};
        record.WeaponNumber = n;
        for (const ProgressJson::Field& field : member.fields) {
            if (field.name == "bought") record.bought = ProgressJson::AsBool(field.value);
            if (field.name == "ammo") record.ammo = ProgressJson::AsInt(field.value);
            if (field.name == "accuracy") record.accuracy = ProgressJson::AsInt(field.value);
            if (field.name == "rof") record.rof = ProgressJson::AsInt(field.value);
        }
    }
    return records;
}

void WeaponMangerCustom::LoadWeaponProgress(std::string_view text) {
    if (text.empty() || text == ProgressJson::kDynamic) {
        WeaponProgress = DefaultProgress();
    } else {
        try {
            WeaponProgress = Decode(text);
        } catch (const DataError& error) {
            Log::Error(std::string("[WeaponMangerCustom] ") + error.what() +
                       "; the default weapon records are used until the next change is saved");
            WeaponProgress = DefaultProgress();
        }
    }
    WritePrefs();
}

std::string WeaponMangerCustom::WeaponProgressText() const {
    std::vector<ProgressJson::Record> records;
    records.reserve(WeaponProgress.size());
    for (const WeaponData& w : WeaponProgress)
        records.push_back(
            {std::string(kPrefix) + std::to_string(w.WeaponNumber),
             {{"bought", w.bought}, {"ammo", w.ammo}, {"accuracy", w.accuracy}, {"rof", w.rof}}});
    return ProgressJson::Encode(records);
}

// The text goes into the game data first, because UserData::Save would otherwise store the
// previous records.
void WeaponMangerCustom::SaveWeaponProgress() {
    Scripts::gameData()->WeaponProgress = WeaponProgressText();
    UserData::Save();
    WritePrefs();
}

// The pointer refers into the WeaponProgress vector, so it must not be kept across a
// LoadWeaponProgress call, which replaces the contents.
WeaponData* WeaponMangerCustom::Weapon(int32_t n) {
    if (n < 0 || size_t(n) >= WeaponProgress.size()) return nullptr;
    return &WeaponProgress[size_t(n)];
}

// Level 1 writes 50 rounds, accuracy 1/7 (about 0.14) and rate 6/7 (about 0.86); level 7 writes
// 350, 1 and 0.
void WeaponMangerCustom::WritePrefs(std::string_view name, const WeaponData& record) {
    KeyValueStore& store = KeyValueStore::Instance();
    const std::string key(name);
    store.SetInt(key + "ammo", AmmoForLevel(record.ammo));
    store.SetFloat(key + "accuracy", AccuracyForLevel(record.accuracy));
    store.SetFloat(key + "rof", RofForLevel(record.rof));
}

void WeaponMangerCustom::WritePrefs() const {
    // Only the kinds have names (and weapons that read them); a stored record past them is kept.
    for (const WeaponData& record : WeaponProgress)
        if (record.WeaponNumber >= 0 && record.WeaponNumber < kWeaponKindCount)
            WritePrefs(kWeaponKindNames[size_t(record.WeaponNumber)], record);
}

}  // namespace kx
