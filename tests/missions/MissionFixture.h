#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/PoolManager.h"
#include "core/Scripts.h"
#include "missions/MissionManager.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "tests/core/CoreFixture.h"

namespace kx::test {

// The built-in settings and shared data, a fresh persistent folder, an empty world and a clean
// mission manager.
class MissionFixture : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        Time::Reset();
        gameRun->data.Initialize(BuiltinData::ReadOrCreateGlobals(),
                                 BuiltinData::ReadText(Data::kSharedFile));
        NewLevel();
    }

    // The smallest scene set-up accepts: the city groups, and missions 1 to count each with "Misc"
    // (holding a prop also named like the city's), "Units", a spawn point and a hidden package.
    static void BuildScene(int count = 3) {
        for (const char* group : {"Street", "Buildings", "Misc", "PlayerUnitsMain"})
            GameObject::Create(group);
        GameObject::Create("Crate_1", GameObject::Find("/Misc"));
        GameObject::Create("KorvexSpawnDefault");
        GameObject* holder = GameObject::Create("Mission");
        for (int n = 1; n <= count; ++n) {
            GameObject* mission = GameObject::Create("Mission" + std::to_string(n), holder);
            GameObject* misc = GameObject::Create("Misc", mission);
            GameObject::Create("RedBarrel_1", misc);
            GameObject::Create("Units", mission);
            GameObject::Create("KorvexSpawn", mission);
            GameObject::Create("HiddenPackage", mission);
            GameObject::Create("PickUpHiddenPackage_Prefab", mission);
        }
    }

    // Set up and started, as the HUD would start it.
    void Start(int n) {
        gameLevel->missions.SetupMission(n);
        gameLevel->missions.StartMission();
    }
    MissionManager& missions() { return gameLevel->missions; }
    // A new level and no stored progress, as the next start of the game would have.
    void FreshMissions() {
        gameRun->missionProgress = MissionProgress{};
        NewLevel();
    }
};

}  // namespace kx::test
