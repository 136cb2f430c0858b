#include "Options.h"

#include <CLI/CLI.hpp>

namespace kx {

std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode) {
    Options options;
    CLI::App app{"korvex: a single-player 3D open-world action game"};
    app.add_flag("--headless", options.headless, "No window; prints one line of JSON describing the run");
    std::string dataDir;
    app.add_option("--data-dir", dataDir,
                   "The persistent folder (default $XDG_DATA_HOME/korvex, else ~/.local/share/korvex)");
    uint32_t seed = 0;
    CLI::Option* seedOption = app.add_option("--seed", seed, "Seed of the game's random numbers");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        exitCode = app.exit(e);
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        exitCode = 2;
        return std::nullopt;
    }
    if (!dataDir.empty()) options.dataDir = dataDir;
    if (seedOption->count() > 0) options.seed = seed;
    return options;
}

}  // namespace kx
