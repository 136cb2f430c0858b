#pragma once
// What the benchmarks that start the game share: a persistent folder of their own process (runs of
// other processes on the machine must not meet it) and the built-in settings without the loading
// sequence, as the headless game starts.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/BuiltinData.h"
#include "core/Data.h"

namespace kx {
class Run;
}

namespace kx::bench {

inline std::filesystem::path Folder(std::string_view name) {
    return std::filesystem::temp_directory_path() /
           ("korvex-bench-" + std::string(name) + "-" + std::to_string(getpid()));
}

inline std::string GlobalsWithoutLoadingSequence() {
    std::string text = BuiltinData::ReadText(Data::kGlobalsFile);
    const std::string on = "\nPreloader true\n";
    if (const size_t at = text.find(on); at != std::string::npos)
        text.replace(at, on.size(), "\nPreloader false\n");
    return text;
}

// A clean engine and, unless ending, a new run; the last run's game state goes with its run.
void ResetGame(std::unique_ptr<Run>& run, bool again = true);

// The headless game's start on a clean engine and a fresh folder of its own: the built-in settings
// without the loading sequence, no consent question, seed 1, effects on, silent sound, up to "Game"
// with the bindings read.
void StartGame(std::unique_ptr<Run>& run, const std::filesystem::path& folder);

// A clean engine, the folder gone.
void EndGame(std::unique_ptr<Run>& run, const std::filesystem::path& folder);

}  // namespace kx::bench
