#pragma once
#include <string_view>

namespace kx {

// Saving of the game state, and the check of the stored record at start-up. The state lives in
// "Globals.txt"; the key-value store keeps a second copy of the saved keys under "Save".
class UserData {
public:
    static constexpr std::string_view kSaveKey = "Save";

    // Settings and game state into the globals and "Globals.txt", then the record under "Save".
    static void Save();
    // Replaces a stored record that is missing, unreadable, of another version or lacking a saved
    // key with a fresh one from the current state. A good record is left unchanged.
    static void Load();
    // Deletes the record and saves a fresh one.
    static void Reset();
};

}  // namespace kx
