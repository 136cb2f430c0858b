/*
 * Scans the shared data's mission section into sorted lists of numbers and target kinds, then
 * prints the numbers as compact ranges. Entries of the wrong type or name are skipped without an
 * error.
 */
#include "missions/MissionCatalog.h"

#include <algorithm>
#include <charconv>

#include "missions/MissionManager.h"

namespace kx {

MissionCatalog MissionCatalog::FromShared(const Dictionary& shared) {
    MissionCatalog catalog;
    const DicEntry* section = shared.find("Missions");
    if (!section || section->type() != DicEntry::EntryType::DICT) return catalog;
    for (const auto& [name, entry] : section->d()) {
        if (!name.starts_with("Mission")) continue;
        int n = -1;
        const char* first = name.data() + 7;
        const char* last = name.data() + name.size();
        // The whole rest of the name must be a number: "Mission" and "Mission12b" are skipped. A
        // number too large for int leaves n at -1 and is skipped too.
        if (first == last || std::from_chars(first, last, n).ptr != last || n < 0) continue;
        catalog.missions.push_back(n);
        if (entry.type() != DicEntry::EntryType::DICT) continue;
        const DicEntry* target = entry.d().find("target");
        if (!target || target->type() != DicEntry::EntryType::STRING) continue;
        const auto& group = MissionManager::GroupMembers(target->s());
        if (group.empty())
            catalog.kinds.push_back(target->s());
        else
            for (std::string_view member : group) catalog.kinds.emplace_back(member);
    }
    std::sort(catalog.missions.begin(), catalog.missions.end());
    std::sort(catalog.kinds.begin(), catalog.kinds.end());
    // unique only drops neighbours, so the sort has to come first.
    catalog.kinds.erase(std::unique(catalog.kinds.begin(), catalog.kinds.end()), catalog.kinds.end());
    return catalog;
}

std::string MissionCatalog::RangeText() const {
    if (missions.empty()) return "none";
    std::string text;
    for (size_t i = 0; i < missions.size();) {
        // For 0, 1, 2, 3, 7 the first pass stops at j = 3 and writes "0-3"; the next starts at 7
        // and writes it alone.
        size_t j = i;
        while (j + 1 < missions.size() && missions[j + 1] == missions[j] + 1) ++j;
        if (!text.empty()) text += ", ";
        text += std::to_string(missions[i]);
        if (j > i) text.append(1, '-').append(std::to_string(missions[j]));
        i = j + 1;
    }
    return text;
}

}  // namespace kx
