#include "core/GameData.h"

#include "core/Data.h"
#include "core/KeyReader.h"
#include "core/Scripts.h"

namespace kx {

void GameData::Init() {
    Globals = Scripts::data()->GetGlobals();
}

void GameData::CopyFromGlobalsToGameData() {
    const Dictionary& g = *Globals;
    const std::string_view f = Data::kGlobalsFile;
    cash = ReadInt(g, "Cash", f);
    invertMouse = ReadBool(g, "InvertMouse", f);
    mouseSensitivity = ReadFloat(g, "MouseSensitivity", f);
    mission = ReadInt(g, "Mission", f);
    missionProgress = ReadString(g, "MissionProgress", f);
    WeaponProgress = ReadString(g, "WeaponProgress", f);
    missionEnds = ReadBool(g, "MissionEnds", f);
    unlockedMissions = ReadInt(g, "UnlockedMissions", f);
    loopMissionsAt = ReadInt(g, "LoopMissionsAt", f);
    skipMissionSelect = ReadBool(g, "SkipMissionSelect", f);
    ReadKey(g, "BoughtShopItems", f, [this](const DicEntry& e) {
        for (const DicEntry& item : e.l()) this->boughtShopItems.push_back(item.s());
        return 0;
    });
    godMode = ReadBool(g, "GodMode", f);
    cheatText = ReadString(g, "CheatText", f);
    highscore = ReadInt(g, "Highscore", f);
    buildAI = ReadBool(g, "BuildAI", f);
    AIController = ReadBool(g, "AIController", f);
    createDestructibles = ReadBool(g, "CreateDestructibles", f);
    createVehicles = ReadBool(g, "CreateVehicles", f);
    skipGetReady = ReadBool(g, "SkipGetReady", f);
}

void GameData::CopyFromGameDataToGlobals() {
    Dictionary& g = *Globals;
    const std::string_view f = Data::kGlobalsFile;
    RequireKey(g, "Cash", f).i(cash);
    RequireKey(g, "InvertMouse", f).b(invertMouse);
    RequireKey(g, "MouseSensitivity", f).f(mouseSensitivity);
    RequireKey(g, "Mission", f).i(mission);
    RequireKey(g, "MissionProgress", f).s(missionProgress);
    RequireKey(g, "WeaponProgress", f).s(WeaponProgress);
    RequireKey(g, "MissionEnds", f).b(missionEnds);
    RequireKey(g, "UnlockedMissions", f).i(unlockedMissions);
    RequireKey(g, "LoopMissionsAt", f).i(loopMissionsAt);
    RequireKey(g, "SkipMissionSelect", f).b(skipMissionSelect);
    DicList& items = *ReadList(g, "BoughtShopItems", f);
    items.clear();
    for (const std::string& item : boughtShopItems) items.emplace_back(item);
    RequireKey(g, "GodMode", f).b(godMode);
    RequireKey(g, "CheatText", f).s(cheatText);
    RequireKey(g, "Highscore", f).i(highscore);
    RequireKey(g, "BuildAI", f).b(buildAI);
    RequireKey(g, "AIController", f).b(AIController);
    RequireKey(g, "CreateDestructibles", f).b(createDestructibles);
    RequireKey(g, "CreateVehicles", f).b(createVehicles);
    RequireKey(g, "SkipGetReady", f).b(skipGetReady);
    Scripts::data()->WriteInGlobalFile();
}

void GameData::Start(bool deviceIsPhone) {
    const std::string& platform = Scripts::data()->platform;
    mobile = deviceIsPhone || platform == "iOS" || platform == "Android";
    medalProgression = ReadDict(*Globals, "MedalProgression", Data::kGlobalsFile);
}

}  // namespace kx
