#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "Options.h"
#include "RunReport.h"
#include "WindowGame.h"
#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/DataError.h"
#include "core/GameData.h"
#include "core/InputSetup.h"
#include "core/Scripts.h"
#include "flow/HeadlessMission.h"
#include "flow/Run.h"
#include "flow/StartUpRunner.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/render/Effects.h"

namespace {

// The persistent folder must be writable and ours alone: two games saving into one folder lose
// each other's progress. Each failure is one line naming the folder.
void ClaimDataFolder(kx::FolderLock& lock) {
    using namespace kx;
    const std::filesystem::path& folder = Storage::DataFolder();
    Storage::CheckWritable(folder);
    std::string error;
    long holder = 0;
    switch (lock.Acquire(folder / "korvex.lock", error, holder)) {
        case FolderLock::Status::Locked:
            return;
        case FolderLock::Status::InUse:
            throw std::runtime_error("the data folder " + folder.string() + " is in use by another game" +
                                     (holder > 0 ? " (pid " + std::to_string(holder) + ")" : std::string()) +
                                     "; give this one another --data-dir");
        case FolderLock::Status::Failed:
            break;
    }
    throw std::runtime_error("the data folder " + folder.string() + " cannot be locked: " + error);
}

// The app's own set-up; the start-up scenes then read the configuration and the saved state.
void Prepare(const kx::CommandLine& options, kx::FolderLock& lock) {
    using namespace kx;
    if (options.seed) Random::Seed(*options.seed);
    if (options.dataDir) Storage::SetDataFolder(*options.dataDir);
    ClaimDataFolder(lock);
    Log::SetFile(Storage::DataFolder() / "korvex.log");
    Log::Info(std::string("[korvex] korvex ") + KORVEX_VERSION + " started" +
              (options.words.empty() ? std::string(" without options") : " with \"" + options.words + "\"") +
              "; data folder " + std::filesystem::absolute(Storage::DataFolder()).string() +
              ", built-in data " + BuiltinData::Folder().string());
    Scripts::runState()->scriptedConsent = options.consent;
    Scripts::runState()->testMode = options.testMode;
    Scripts::runState()->autoplay = options.autoplay;
    Application::isMobilePlatform = options.input.touch;
    // Animators, particle systems and trails step in the animation phase, headless too: game code
    // asks whether effects are still playing. Animators go first: their events may start effects.
    Animator::InstallHook();
    Effects::InstallHook();
    // Headless runs are silent; with a window the sound device is tried (silent, warned, without one).
    Audio::Open(options.headless ? AudioOutput::Silent : AudioOutput::Speakers);
}

// The app's set-up, then the start-up scenes from the preloading scene to "Game".
void StartUp(const kx::CommandLine& options, kx::FolderLock& lock) {
    Prepare(options, lock);
    kx::StartUpRunner::RunToGame();
    // Input starts with the "Game" scene: a replayed timeline's first frame is the scene's first.
    kx::InputSetup::Start(options.input);
}

// A run without --frames or --seconds still ends: ten minutes of simulated time.
constexpr int64_t kDefaultMaxFrames = 36000;

// The frame budget of a headless run: the smaller of --frames and the frames --seconds take. Seconds
// beyond what a frame count holds (1e18, inf) are no limit.
int64_t MaxFrames(const kx::CommandLine& options) {
    int64_t frames = options.frames.value_or(options.seconds ? INT64_MAX : kDefaultMaxFrames);
    if (options.seconds) {
        const double secondsFrames = std::ceil(*options.seconds / kx::World::FrameTime() - 1e-6);
        if (secondsFrames < 9.0e18) frames = std::min(frames, int64_t(secondsFrames));
    }
    return std::max<int64_t>(frames, 1);
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    const std::optional<kx::CommandLine> options = kx::ParseOptions(argc, argv, exitCode);
    if (!options) return exitCode;
    // Held to the very end, past the shutdown below.
    kx::FolderLock folderLock;
    // The scene goes before the services its objects are registered with (audio, input), and the
    // run (the game's state) before the scene: so the run is made after the shutdown guard.
    struct Shutdown {
        ~Shutdown() { kx::World::Reset(); }
    } shutdown;
    kx::Run run;
    kx::Log::SetStderrLevel(kx::LogLevel::Warning);
    if (!options->headless) {
        kx::CommandLine run = *options;
        if (!run.screenshot.empty() && !run.frames) run.frames = 1;
        return kx::RunWindow(run, [&] { StartUp(*options, folderLock); });
    }
    try {
        StartUp(*options, folderLock);
        if (options->mission) {
            const auto outcome =
                kx::HeadlessMission::Run(*options->mission, options->reports, MaxFrames(*options));
            std::puts(kx::HeadlessMission::ResultLine(outcome).c_str());
            return 0;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvex: %s\n", error.what());
        return 1;
    }
    std::puts(kx::StartedReport(run.data.versionNumber).c_str());
    return 0;
}
