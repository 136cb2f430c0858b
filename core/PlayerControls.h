#pragma once
// The player's own controls: the built-in binding table with his choices over it, kept in
// "controls.json" of the persistent folder (only what differs from the table, so an update of the
// table reaches every control he never changed).
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/input/ControlMap.h"

namespace kx {

class PlayerControls {
public:
    static constexpr std::string_view kFile = "controls.json";

    // Takes the table the input reads now as the defaults, applies the player's file of the folder
    // (a missing file is no choice; each problem of a bad one is one warning) and hands the result
    // to the input.
    void Start(const std::filesystem::path& folder);
    bool started() const { return map_ != nullptr; }

    ControlMap& map() { return *map_; }  // after Start
    // After a change of the map: the input reads it at once and the file is replaced atomically.
    // A file that cannot be written is one warning; the choices still hold for this run.
    void Apply();
    // Counts the changes Apply made: a prompt showing keys redraws when it moves.
    int changes() const { return changes_; }

private:
    std::unique_ptr<ControlMap> map_;
    std::filesystem::path file_;
    int changes_ = 0;
};

}  // namespace kx
