#include "core/UserData.h"

#include "core/Data.h"
#include "core/TextLoader.h"
#include "platform/Log.h"
#include "platform/Storage.h"

namespace kx {

void UserData::Save() {
    Data::CopyFromDataToGlobals();
    KeyValueStore::Instance().SetString(kSaveKey, TextLoader::SaveText(*Data::GetGlobals()));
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
    if (!version || version->type() != DicEntry::EntryType::STRING || version->s() != Data::versionNumber)
        return "record of another version";
    for (const std::string& name : Data::saveList)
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
