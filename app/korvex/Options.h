#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/InputSetup.h"
#include "flow/HeadlessMission.h"

namespace kx {

// The command line of the game.
struct CommandLine {
    bool headless = false;             // --headless: no window
    bool fullscreen = false;           // --fullscreen: the window fills the screen
    std::filesystem::path screenshot;  // --screenshot FILE: the last frame as PNG, then exit
    std::vector<std::pair<int, std::filesystem::path>> shotsAt;  // --shot-at N:FILE: frame N as PNG too
    std::optional<std::filesystem::path> dataDir;                // --data-dir DIR: the persistent folder
    std::optional<uint32_t> seed;                  // --seed N: seed of the game's random numbers
    std::optional<int> mission;                    // --mission N: skip the menu and play mission N
    std::optional<int64_t> frames;                 // --frames N: frames a headless run lasts at most
    std::optional<double> seconds;                 // --seconds S: simulated seconds, the same way
    std::vector<HeadlessMission::Report> reports;  // --report KIND[:COUNT][@FRAME][=SCORE], repeatable
    InputStartOptions input;                       // --touch, --input FILE, --record FILE
    bool consent = false;                          // --consent yes|no: the answer to the ad-consent question
    bool testMode = false;                         // --test-mode: the first start's test values
    bool autoplay = false;                         // --autoplay: the autopilot plays the hero
    std::string words;                             // the arguments as given, for the log
};

// Parses argv. On bad options (or --help) prints CLI11's message and returns the exit status
// (2 for bad options, 0 after help) in exitCode; returns nullopt then.
std::optional<CommandLine> ParseOptions(int argc, char** argv, int& exitCode);

}  // namespace kx
