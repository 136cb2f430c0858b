#pragma once
#include <string>
#include <vector>

#include "core/DicEntry.h"

namespace kx {

// What the shared data's "Missions" section offers, read without setting anything up: for the
// command line's help and its checks.
struct MissionCatalog {
    std::vector<int> missions;       // the numbers of the "Mission<n>" entries, ascending
    std::vector<std::string> kinds;  // report kinds some mission counts, sorted, each once

    // From a shared data tree; empty when it has no "Missions" section. A mission's target counts
    // its own kind, or each member of its group ("Enemy", "Traffic", "Unit").
    static MissionCatalog FromShared(const Dictionary& shared);
    // "0-20", or the numbers one by one when they have gaps ("0-3, 7"); "none" when empty.
    std::string RangeText() const;
};

}  // namespace kx
