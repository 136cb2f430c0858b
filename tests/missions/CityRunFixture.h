#pragma once
// The headless game as the app runs it with --mission: a fresh run from an empty persistent folder
// (no loading sequence), the start-up scenes, then a mission on the real city.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/AdConsent.h"
#include "core/BuiltinData.h"
#include "core/InputSetup.h"
#include "core/PoolManager.h"
#include "missions/MissionManager.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "platform/render/Effects.h"
#include "tests/core/CoreFixture.h"

namespace kx::test {

class CityRunFixture : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        ResetRun();
    }
    void TearDown() override {
        ResetRun();
        CoreFixture::TearDown();
    }
    static void ResetRun() {
        CoreFixture::ResetAll();
        Time::Reset();
        MissionManager::Reset();
        PoolManager::Reset();
        Input::Reset();
        Audio::Reset();
        Random::Reset();
    }

    // The game up to the "Game" scene, seeded, with the app's frame hooks and silent sound.
    void StartGame(uint64_t seed) {
        ResetRun();
        Storage::SetDataFolder(folder.path());
        std::string globals = BuiltinData::ReadText(Data::kGlobalsFile);
        const std::string on = "\nPreloader true\n";
        if (const size_t at = globals.find(on); at != std::string::npos)
            globals.replace(at, on.size(), "\nPreloader false\n");
        Storage::WriteFileAtomic(folder.path() / Data::kGlobalsFile, globals);
        KeyValueStore::Instance().SetFloat("fake_loading_time_factor", 0.0f);
        AdConsent::scriptedAnswer = false;
        Random::Seed(seed);
        Effects::InstallHook();
        Audio::Open(AudioOutput::Silent);
        StartUpRunner::RunToGame();
        InputSetup::Start({});
    }
};

}  // namespace kx::test
