/*
 * Looks up one named record in a section of the shared settings, giving nullptr at the first step
 * that is missing or not a dictionary.
 */
#include "vehicles/KindSettings.h"

namespace kx::KindSettings {

const Dictionary* Entry(std::string_view section, const std::string& name) {
    const Data* data = Scripts::data();
    if (!data || !data->Shared) return nullptr;
    const DicEntry* s = data->Shared->find(section);
    if (!s || s->type() != DicEntry::EntryType::DICT) return nullptr;
    const DicEntry* e = s->d().find(name);
    return e && e->type() == DicEntry::EntryType::DICT ? &e->d() : nullptr;
}

}  // namespace kx::KindSettings
