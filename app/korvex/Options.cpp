/*
 * Turns the command line into a CommandLine in three stages. CLI11 first parses and checks single
 * values, partly straight into the result and partly into locals; then come the checks that
 * involve several options or the mission data; last, the locals are copied over, leaving optional
 * fields empty for options that were not given. Each early return gives nullopt and sets exitCode
 * first, while on success exitCode is left as it was.
 */
#include "Options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>

#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/TextLoader.h"
#include "missions/MissionCatalog.h"

namespace kx {

namespace {

// Numbers above zero, with a short message.
const CLI::Validator kAboveZero(
    [](const std::string& text) {
        double value = 0;
        // An empty string tells CLI11 the value is accepted. The text is read as a double whatever
        // the option's own type, so "inf" passes, as --seconds needs; text that is no number gets
        // the same message as 0 or -3.
        return CLI::detail::lexical_cast(text, value) && value > 0 ? std::string() : text + " is not above 0";
    },
    "ABOVE 0");

// The missions and report kinds of the built-in data. An unreadable data folder gives an empty
// catalogue: start-up then says what is wrong with it.
MissionCatalog ReadCatalog() {
    try {
        Dictionary shared;
        TextLoader::LoadText(BuiltinData::ReadText(Data::kSharedFile), shared);
        return MissionCatalog::FromShared(shared);
    } catch (const std::exception&) {
        // ParseOptions then finds no kinds in the catalogue and skips its check of the --report
        // kinds.
        return {};
    }
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : ", ") + w;
    return text;
}

// A bad combination found after parsing: CLI11's form of message, exit status 2.
std::nullopt_t BadOptions(int& exitCode, const std::string& message) {
    std::fprintf(stderr, "%s\nRun with --help for more information.\n", message.c_str());
    exitCode = 2;
    // Returning nullopt_t lets ParseOptions report, set the status and leave in a single return
    // statement.
    return std::nullopt;
}

}  // namespace

std::optional<CommandLine> ParseOptions(int argc, char** argv, int& exitCode) {
    CommandLine options;
    // Starts at 1 to leave out the program name. Arguments are joined by single spaces without
    // quoting, so this is text to read, not to parse again.
    for (int i = 1; i < argc; ++i) options.words += (i > 1 ? " " : "") + std::string(argv[i]);
    // Read before the options are declared, because the help text of --mission quotes its range.
    const MissionCatalog catalog = ReadCatalog();
    CLI::App app{"korvex: a single-player 3D open-world action game"};
    app.set_version_flag("--version", std::string("korvex ") + KORVEX_VERSION);
    app.add_flag("--headless", options.headless, "No window; prints one line of JSON describing the run");
    app.add_flag("--fullscreen", options.fullscreen,
                 "Full screen at the configuration's FullScreenWidth x FullScreenHeight");
    std::string screenshot;
    app.add_option("--screenshot", screenshot,
                   "Write the rendered frame as PNG and exit (after --frames frames, default 1)");
    std::vector<std::string> shotsAt;
    app.add_option("--shot-at", shotsAt,
                   "With --screenshot: also write frame N (from 1) as PNG, as N:FILE (repeatable)");
    std::string dataDir;
    app.add_option("--data-dir", dataDir,
                   "The persistent folder (default $XDG_DATA_HOME/korvex, else ~/.local/share/korvex)");
    uint32_t seed = 0;
    // The option's pointer is kept so that its count can tell "--seed 0" from no seed at all;
    // --mission, --frames and --seconds do the same.
    CLI::Option* seedOption = app.add_option("--seed", seed, "Seed of the game's random numbers");
    int mission = 0;
    CLI::Option* missionOption =
        app.add_option(
               "--mission", mission,
               "Skip the menu and play mission N (headless: start it at once); the data has missions " +
                   catalog.RangeText() + ", another number is a data error (exit 1)")
            ->check(CLI::Range(0, 9999));
    int64_t frames = 0;
    CLI::Option* framesOption =
        app.add_option("--frames", frames, "A run lasts at most N frames")->check(kAboveZero);
    double seconds = 0;
    CLI::Option* secondsOption =
        app.add_option("--seconds", seconds,
                       "A headless run lasts at most S seconds of simulated time (inf: no limit)")
            ->check(kAboveZero);
    std::vector<std::string> reports;
    app.add_option(
           "--report", reports,
           "KIND[:COUNT][@FRAME][=SCORE]: report COUNT targets of KIND (score SCORE each) to the mission "
           "after frame FRAME of the run (default 1 at frame 1, score 0); repeatable")
        ->each([&options](const std::string& text) {
            // Runs for each --report value during app.parse and appends the parsed report to
            // options.reports, which the later checks use; the strings in reports are not read
            // again. ValidationError is a ParseError, so a malformed report ends in the last catch
            // below with status 2.
            std::string error;
            const auto report = HeadlessMission::ParseReport(text, error);
            if (!report) throw CLI::ValidationError("--report", error);
            options.reports.push_back(*report);
        });
    app.add_flag("--touch", options.input.touch,
                 "Behave as a phone: touch controls, and the left mouse button is a finger");
    std::string consent = "no";
    app.add_option("--consent", consent, "The answer to the ad-consent question (default no)")
        ->check(CLI::IsMember({"yes", "no"}));
    app.add_flag("--test-mode", options.testMode,
                 "Test values on the first start: 999999 coins, no country check (every build plays the "
                 "same game without it)");
    app.add_flag("--autoplay", options.autoplay,
                 "The autopilot plays the hero: it walks to the mission's targets, aims, fires and "
                 "switches weapons (demos, soak runs, benchmarks)");
    std::string input, record;
    app.add_option("--input", input, "Replay the input timeline FILE instead of the devices");
    app.add_option("--record", record, "Write every frame's input to FILE as a timeline");
    try {
        // CLI11 throws for --version and --help as well as for errors. Both of those types derive
        // from ParseError, so their handlers must stay ahead of the general one, or asking for
        // help would end with status 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForVersion& e) {
        exitCode = app.exit(e);
        return std::nullopt;
    } catch (const CLI::CallForHelp& e) {
        exitCode = app.exit(e);
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        // exit() is called for the message it prints; its own return value, which varies with the
        // kind of error, is replaced by 2.
        exitCode = 2;
        return std::nullopt;
    }
    if (options.headless && !screenshot.empty())
        return BadOptions(exitCode,
                          "--screenshot: needs the window (it writes the rendered frame, and "
                          "--headless renders none); leave out --headless");
    // The binary search needs catalog.kinds in ascending order. An empty list means there is
    // nothing to check against, so any kind passes here.
    if (!catalog.kinds.empty())
        for (const HeadlessMission::Report& report : options.reports)
            if (!std::binary_search(catalog.kinds.begin(), catalog.kinds.end(), report.kind))
                return BadOptions(exitCode, "--report: no mission counts the kind \"" + report.kind +
                                                "\"; the mission data has " + Joined(catalog.kinds));
    // Splits at the first colon, so the file name may hold others. For "12:a.png" the colon is at
    // 2 and from_chars must stop exactly there, giving frame 12; "1x:a.png" stops at the x and is
    // refused.
    for (const std::string& shot : shotsAt) {
        const size_t colon = shot.find(':');
        // from_chars leaves this 0 when the number is too large for an int, and the test for a
        // frame below 1 then refuses it.
        int frame = 0;
        const bool number =
            colon != std::string::npos && colon > 0 &&
            std::from_chars(shot.data(), shot.data() + colon, frame).ptr == shot.data() + colon;
        if (!number || frame < 1 || colon + 1 == shot.size())
            return BadOptions(exitCode, "--shot-at: \"" + shot + "\" is not FRAME:FILE with a frame from 1");
        if (screenshot.empty())
            return BadOptions(exitCode, "--shot-at: needs --screenshot (it runs on fixed frames)");
        options.shotsAt.emplace_back(frame, shot.substr(colon + 1));
    }
    // For the text options an empty value counts as not given, so dataDir, input and record stay
    // unset.
    if (!dataDir.empty()) options.dataDir = dataDir;
    options.screenshot = screenshot;
    if (seedOption->count() > 0) options.seed = seed;
    if (missionOption->count() > 0) options.mission = mission;
    if (framesOption->count() > 0) options.frames = frames;
    if (secondsOption->count() > 0) options.seconds = seconds;
    if (!input.empty()) options.input.input = input;
    if (!record.empty()) options.input.record = record;
    options.consent = consent == "yes";
    return options;
}

}  // namespace kx
