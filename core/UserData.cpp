/*
 * Keeps the game state as one text record in the key-value store and judges that record at
 * start-up. Save refreshes the globals first, because the text is built from them. Load parses the
 * record into a scratch dictionary only to test it, so no game state is taken from it; a record
 * with a problem goes through Reset, which ends in Save.
 */
#include "core/UserData.h"
#include "core/Scripts.h"

#include "core/Data.h"
#include "core/TextLoader.h"
#include "platform/Log.h"
#include "platform/Storage.h"

namespace kx {

void UserData::Save() {
    Scripts::data()->CopyFromDataToGlobals();
    KeyValueStore::Instance().SetString(kSaveKey, TextLoader::SaveText(*Scripts::data()->GetGlobals()));
}

namespace {

// Why the stored record cannot stand, or "" when it can.
std::string RecordProblem(const std::string& stored) {
    if (stored.empty()) return "no stored record";
    Dictionary record;
    try {
        TextLoader::LoadText(stored, record);
    } catch (const DataError& error) {
        return std::string("unreadable record: ") + error.what();
    }
    const DicEntry* version = record.find("VersionNumber");
    // The type is tested before s() is read, so a version that reads back as a number counts as
    // another version.
    if (!version || version->type() != DicEntry::EntryType::STRING ||
        version->s() != Scripts::data()->versionNumber)
        return "record of another version";
    for (const std::string& name : Scripts::data()->saveList)
        if (!record.contains(name)) return "record lacks \"" + name + "\"";
    return {};
}

}  // namespace

void UserData::Load() {
    const std::string problem = RecordProblem(KeyValueStore::Instance().GetString(kSaveKey, ""));
    if (problem.empty()) return;
    Log::Info("[UserData] " + problem + ": storing a fresh record");
    Reset();
}

void UserData::Reset() {
    KeyValueStore::Instance().DeleteKey(kSaveKey);
    Save();
}

}  // namespace kx
