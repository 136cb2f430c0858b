#pragma once
#include <filesystem>
#include <optional>

namespace kx {

// How the game's input starts: the binding table, touch mode, a replayed or recorded timeline.
struct InputStartOptions {
    bool touch = false;                           // --touch: the mouse is a finger (with GameData.mobile)
    std::optional<std::filesystem::path> input;   // --input FILE: the timeline replaces the devices
    std::optional<std::filesystem::path> record;  // --record FILE: every frame's input is written there
};

class InputSetup {
public:
    // Installs the input phase, loads "Input/Bindings.json" of the built-in data with the player's
    // own choices over it (PlayerControls, from the persistent folder) and keeps
    // Data.controllerUseDetected equal to "a game controller is connected". A replay also sets the
    // World's frame time from the timeline, frame by frame. After Data.Initialize. Errors name the
    // file (and line or entry).
    static void Start(const InputStartOptions& options);
};

}  // namespace kx
