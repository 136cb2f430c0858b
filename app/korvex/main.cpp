#include <cstdio>
#include <exception>
#include <string>

#include "Options.h"
#include "RunReport.h"
#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "core/UserData.h"
#include "missions/MissionManager.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Storage.h"
#include "platform/audio/Audio.h"

namespace {

// Reads the configuration and the saved state, as the start-up scene does once per run.
void StartUp(const kx::Options& options) {
    using namespace kx;
    if (options.seed) Random::Seed(*options.seed);
    if (options.dataDir) Storage::SetDataFolder(*options.dataDir);
    std::filesystem::create_directories(Storage::DataFolder());
    Log::SetFile(Storage::DataFolder() / "korvex.log");
    const std::string globals = BuiltinData::ReadOrCreateGlobals();
    const std::string shared = BuiltinData::ReadText(Data::kSharedFile);
    Data::Initialize(globals, shared);
    if (Data::loadUserData) {
        UserData::Load();
        MissionManager::LoadMissionProgress(GameData::missionProgress);
    }
    // Headless runs are silent; with a window the sound device is tried (silent, warned, without one).
    Audio::Open(options.headless ? AudioOutput::Silent : AudioOutput::Speakers);
    Scripts::Initialize();
    GameData::Start();
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    const std::optional<kx::Options> options = kx::ParseOptions(argc, argv, exitCode);
    if (!options) return exitCode;
    if (!options->headless) std::fputs("korvex: no window build yet; running headless\n", stderr);
    kx::Log::SetStderrLevel(kx::LogLevel::Warning);
    try {
        StartUp(*options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvex: %s\n", error.what());
        return 1;
    }
    std::puts(kx::StartedReport(kx::Data::versionNumber).c_str());
    return 0;
}
