#pragma once
// Binding a vehicle kind's record from its settings section ("TankSettings", "CarSettings" ...).
#include <string>
#include <string_view>

#include "core/Data.h"
#include "core/DicEntry.h"
#include "core/GenericFunctionsScript.h"
#include "core/Scripts.h"
#include "platform/Log.h"

namespace kx::KindSettings {

// section[name] of the shared data; nullptr when either is missing.
const Dictionary* Entry(std::string_view section, const std::string& name);

// Binds record from section[name]; a missing entry logs the section and the name and keeps the
// record's defaults. A key of the wrong kind is a DataError naming file, entry and key.
template <class T>
void Bind(std::string_view section, const std::string& name, T& record) {
    if (const Dictionary* entry = Entry(section, name)) {
        GenericFunctionsScript::ParseDictionaryToClass(
            *entry, record, std::string(Data::kSharedFile) + ": " + std::string(section) + "/" + name);
        return;
    }
    Log::Error("[Vehicle] " + std::string(Data::kSharedFile) + ": " + std::string(section) + ": no entry \"" +
               name + "\"; the defaults apply");
}

}  // namespace kx::KindSettings
