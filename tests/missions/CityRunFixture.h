#pragma once
// The headless game as the app runs it with --mission: a fresh run from an empty persistent folder
// (no loading sequence), the start-up scenes, then a mission on the real city.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/BuiltinData.h"
#include "core/InputSetup.h"
#include "flow/StartUpRunner.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "platform/render/Effects.h"
#include "tests/core/CoreFixture.h"

namespace kx::test {

class CityRunFixture : public CoreFixture {
protected:
    void TearDown() override {
        CoreFixture::TearDown();
        ResetDevices();
    }
    static void ResetDevices() {
        Time::Reset();
        Input::Reset();
        Audio::Reset();
        Random::Reset();
    }

    // A new run from an empty persistent folder up to the "Game" scene, seeded, with the app's frame hooks
    // and silent sound.
    void StartGame(uint64_t seed) {
        gameLevel.reset();
        gameRun.reset();
        ResetEngine();
        ResetDevices();
        Storage::SetDataFolder(folder.path());
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove_all(entry.path());  // from an empty persistent folder
        gameRun = std::make_unique<kx::Run>();
        std::string globals = BuiltinData::ReadText(Data::kGlobalsFile);
        const std::string on = "\nPreloader true\n";
        if (const size_t at = globals.find(on); at != std::string::npos)
            globals.replace(at, on.size(), "\nPreloader false\n");
        Storage::WriteFileAtomic(folder.path() / Data::kGlobalsFile, globals);
        KeyValueStore::Instance().SetFloat("fake_loading_time_factor", 0.0f);
        Scripts::runState()->scriptedConsent = false;
        Random::Seed(seed);
        Effects::InstallHook();
        Audio::Open(AudioOutput::Silent);
        StartUpRunner::RunToGame();
        InputSetup::Start({});
    }
};

}  // namespace kx::test
