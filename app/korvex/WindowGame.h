#pragma once
#include <functional>

#include "Options.h"

namespace kx {

// The desktop run: opens the window before anything else (no display: one line, status 2), then
// startUp() reads the configuration, the "Game" scene is loaded and frames run until the window
// closes, or for --frames frames (--screenshot then writes the last one). Returns the exit status.
int RunWindow(const CommandLine& options, const std::function<void()>& startUp);

}  // namespace kx
