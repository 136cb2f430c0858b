#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Data.h"
#include "core/GameData.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "flow/Level.h"
#include "flow/Run.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/SceneData.h"
#include "platform/SceneManager.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "tests/TempFolder.h"

namespace kx::test {

// A fresh run (configuration, game state, services) and engine per test, with a fresh persistent
// folder (and key-value store). The game's state is dropped by destroying the run; only the
// engine's own services have a reset.
class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngine();
        Storage::SetDataFolder(folder.path());
        gameRun = std::make_unique<kx::Run>();
    }
    void TearDown() override {
        gameLevel.reset();
        gameRun.reset();
        ResetEngine();
    }
    static void ResetEngine() {
        KeyValueStore::Reset();
        Storage::Reset();
        Log::Reset();
        // A scene load or routine left by one test must not run in the next.
        World::Reset();
        // A new physics world too: Bullet numbers its proxies from the world's birth, and their
        // numbers order its pairs, so a reused world replays a game in another order.
        Physics::Reset();
        SceneData::Reset();
        SceneManager::Reset();
        Loader::Install();
        Application::Reset();
    }
    // A new run (and no level), as a second start of the game would have.
    void NewRun() {
        gameLevel.reset();
        gameRun.reset();
        gameRun = std::make_unique<kx::Run>();
    }
    // A level without the "Game" scene's driver, for tests of its registries; replaces the last.
    Level& NewLevel() {
        gameLevel.reset();
        gameLevel = std::make_unique<Level>();
        return *gameLevel;
    }
    TempFolder folder;
    std::unique_ptr<kx::Run> gameRun;
    std::unique_ptr<Level> gameLevel;
};

// A complete global settings text: every key with a value of its kind. Override replaces the value
// text of a key; Without leaves a key out.
class GlobalsText {
public:
    GlobalsText() {
        lines_ = {
            {"Scene", "Level"},
            {"VersionNumber", "v7"},
            {"LoadUserData", "true"},
            {"SaveList", "[VersionNumber, SFX, Cash, BoughtShopItems, MedalProgression]"},
            {"SFX", "false"},
            {"Music", "true"},
            {"SFXVolume", "0.25"},
            {"MusicVolume", "0.5"},
            {"Quality", "Fantastic"},
            {"FullScreenWidth", "1920"},
            {"FullScreenHeight", "1080"},
            {"TargetFrameRate", "30"},
            {"ClickLinks", "false"},
            {"Branding", "Arcade"},
            {"Platform", "Android"},
            {"Preloader", "true"},
            {"Splash", "true"},
            {"Debug", "true"},
            {"Cheats", "true"},
            {"Cash", "10"},
            {"InvertMouse", "true"},
            {"MouseSensitivity", "1.5"},
            {"Mission", "4"},
            {"MissionProgress", "Dynamic"},
            {"WeaponProgress", "{\"Weapon1\":{\"bought\":true}}"},
            {"MissionEnds", "false"},
            {"UnlockedMissions", "5"},
            {"LoopMissionsAt", "20"},
            {"SkipMissionSelect", "true"},
            {"BoughtShopItems", "[ShopItem3, ShopItem7]"},
            {"GodMode", "true"},
            {"CheatText", "letmein"},
            {"Highscore", "12345"},
            {"BuildAI", "false"},
            {"AIController", "false"},
            {"CreateDestructibles", "false"},
            {"CreateVehicles", "false"},
            {"SkipGetReady", "true"},
            {"MedalProgression", "[#Medal1:0, #Medal2:3]"},
        };
    }
    GlobalsText& Override(std::string_view key, std::string value) {
        for (auto& [k, v] : lines_)
            if (k == key) v = std::move(value);
        return *this;
    }
    GlobalsText& Without(std::string_view key) {
        std::erase_if(lines_, [&](const auto& line) { return line.first == key; });
        return *this;
    }
    std::string str() const {
        std::string text;
        for (const auto& [k, v] : lines_) text += k + " " + v + "\n";
        return text;
    }

private:
    std::vector<std::pair<std::string, std::string>> lines_;
};

// The message of the DataError f throws ("" when it throws none).
template <class F>
std::string DataErrorOf(F&& f) {
    try {
        f();
    } catch (const DataError& error) {
        return error.what();
    }
    return "";
}

}  // namespace kx::test
