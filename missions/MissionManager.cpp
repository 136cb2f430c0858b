// Mission set-up: the record, the mission's part of the scene, the registries, the hero's spawn
// point and the content the registries take over.
#include "missions/MissionManager.h"

#include "core/Data.h"
#include "core/DataError.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/KeyReader.h"
#include "core/LevelScript.h"
#include "core/PoolManager.h"
#include "core/Scripts.h"
#include "missions/Mission.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "presentation/AmbientScript.h"
#include "presentation/CameraManager.h"

namespace kx {

namespace {

std::string MissionName(int n) {
    return "Mission" + std::to_string(n);
}

// City groups live at the root: the city's "Misc" and each mission's "Misc" share a name, and a
// scene-wide search could hand back a mission's props as the city's.
GameObject* FindRoot(std::string_view name) {
    for (Transform* root : World::Roots())
        if (root->gameObject()->name() == name) return root->gameObject();
    return nullptr;
}

[[noreturn]] void MissingObject(std::string_view what) {
    throw DataError("[MissionManager] the scene has no object " + std::string(what));
}

GameObject* RequireRoot(std::string_view name) {
    GameObject* found = FindRoot(name);
    if (!found) MissingObject("\"" + std::string(name) + "\" at its root");
    return found;
}

GameObject* BelowHolder(std::string_view path) {
    GameObject* holder = MissionManager::missionHolder.get();
    Transform* found = holder ? holder->transform()->Find(path) : nullptr;
    if (!found) MissingObject("\"Mission/" + std::string(path) + "\"");
    return found->gameObject();
}

// A found hidden package is not offered again. A scene without the objects still plays.
void RemoveHiddenPackage() {
    if (GameObject* package = GameObject::Find("HiddenPackage"))
        World::DestroyImmediate(package);
    else
        Log::Warning("[MissionManager] No \"HiddenPackage\" object to remove; going on");
    if (GameObject* pickUp = GameObject::Find("PickUpHiddenPackage_Prefab"))
        Destroy(pickUp);
    else
        Log::Warning("[MissionManager] No \"PickUpHiddenPackage_Prefab\" object to remove; going on");
}

}  // namespace

std::shared_ptr<MissionData> MissionManager::BindMission(int n) {
    const std::string file(Data::kSharedFile);
    const DictionaryPtr missions = ReadDict(*Data::Shared, "Missions", file);
    const std::string name = MissionName(n);
    const std::string context = file + ": Missions";
    const DictionaryPtr entry = ReadDict(*missions, name, context);
    auto record = std::make_shared<MissionData>();
    GenericFunctionsScript::ParseDictionaryToClass(*entry, *record, context + "/" + name);
    record->mission = n;
    return record;
}

void MissionManager::SetupMission(int aMission) {
    missionData = BindMission(aMission);
    missionData->targetsLeft = missionData->targetAmount;
    if (GameData::mobile) missionData->targetTime *= 2;

    GameObject* holder = FindRoot("Mission");
    if (!holder) holder = GameObject::Create("Mission");
    missionHolder = holder;
    // A set-up again in the same scene keeps one clock.
    Mission* script = holder->GetComponent<Mission>();
    if (!script) script = holder->AddComponent<Mission>();
    script->Initialize(missionData, missionProgress);
    missionScript = script;

    ActivateMissionObject(aMission);
    // The mission's light; the interface controller makes this call once it exists.
    if (AmbientManager* ambient = AmbientScript::Find()) ambient->SetAmbientStyle(missionData->ambientStyle);

    if (const std::shared_ptr<MissionData> stored = GetMissionByID(aMission)) {
        missionData->completed = stored->completed;
        missionData->totalTime = stored->totalTime;
        missionData->totalScore = stored->totalScore;
        missionData->hiddenPackage = stored->hiddenPackage;
        if (stored->hiddenPackage) RemoveHiddenPackage();
    }

    targetProgress.clear();
    missionInProgress = false;
    missionResult = Result::None;

    InitializeManagers();
    BuildUser();
    // ShopItemManager.InitializeShopItems() and ShopItemManager.GetWeaponsIntialized() go here, once
    // the shop items exist: bought items and owned weapons apply to the new hero.
    BuildMissionContent(aMission);
}

void MissionManager::InitializeManagers() {
    // The world registries, in this order; each joins here once it exists:
    //   PoolManager, CharacterManager, VehicleManager, ProjectileManager, PickUpManager,
    //   SpawnerManager, ImpactManager, ExplosionManager, DestructibleManager, AreaDamageManager,
    //   then WeaponManager (rapid fire off; every weapon kind available; "DesertEagle" dropped when
    //   "ShopItem12" is bought).
    PoolManager::Initialize();
}

void MissionManager::BuildUser() {
    GameObject* spawn = GameObject::Find("KorvexSpawn");
    if (!spawn) spawn = GameObject::Find("KorvexSpawnDefault");
    if (!spawn) MissingObject("\"KorvexSpawn\" or \"KorvexSpawnDefault\"");
    content.spawnPoint = spawn;
    // CharacterManager.AddCharacter("Korvex", user-controlled, spawn) creates the hero there, once it
    // exists; then the hero's camera set (its target is found by the hero's object name).
    CameraManager::UpdateSettings("Korvex");
}

void MissionManager::BuildMissionContent(int aMission) {
    if (!missionData->mainContentBuilt) {
        // The city's destructibles go to DestructibleManager.AddDestructiblesFromChildren ("Street":
        // Dynamic, excluding "Street"; "Buildings": Building, component DestructibleBuilding; "Misc":
        // Dynamic, component Destructible, re-parented) and its parked vehicles to VehicleManager
        // with empty controllers and no map icons, once those registries exist.
        content.street = RequireRoot("Street");
        content.buildings = RequireRoot("Buildings");
        content.misc = RequireRoot("Misc");
        content.playerUnitsMain = RequireRoot("PlayerUnitsMain");
        content.playerUnits = FindRoot("PlayerUnits");
        missionData->mainContentBuilt = true;
    }
    SetupDestructibles(aMission);
    SetupUnits(aMission);
    SetupTraffic(aMission);
}

void MissionManager::SetupDestructibles(int aMission) {
    // Kind Dynamic, no exclusion, component Destructible, re-parented (DestructibleManager).
    content.missionMisc = BelowHolder(MissionName(aMission) + "/Misc");
}

void MissionManager::SetupUnits(int aMission) {
    // Vehicles with AI controllers when GameData.AIController, else empty ones, with map icons
    // (VehicleManager).
    content.missionUnits = BelowHolder(MissionName(aMission) + "/Units");
}

void MissionManager::SetupTraffic(int aMission) {
    // Empty controllers and map icons (VehicleManager); a mission without traffic skips it.
    GameObject* mission = GenericFunctionsScript::FindChild(missionHolder.get(), MissionName(aMission));
    content.missionTraffic = GenericFunctionsScript::FindChild(mission, "Traffic");
}

void MissionManager::ActivateMissionObject(int aMission) {
    GameObject* holder = missionHolder.get();
    if (!holder) return;
    const std::string wanted = MissionName(aMission);
    for (Transform* child : holder->transform()->children())
        child->gameObject()->SetActive(child->gameObject()->name() == wanted);
}

void MissionManager::MissionInput(bool aState) {
    // In this order, as each exists: the hero's AllowInput, CameraManager.AllowInput,
    // CharacterManager.AllowInputEnemies, VehicleManager.SetVehiclesActive,
    // SpawnerManager.SetSpawnersActive, the pointer hidden while input is on (CursorManager).
    CameraManager::AllowInput(aState);
    Data::pausingAllowed = aState;
}

void MissionManager::StartMission() {
    MissionInput(true);
    missionInProgress = true;
}

void MissionManager::LaunchMission(int aMission) {
    GameData::mission = aMission;
    GameData::RunningMission = aMission;
    if (LevelScript* level = Scripts::levelScript.get())
        level->StartLevel();
    else
        SetupMission(aMission);
    StartMission();
}

void MissionManager::ResetManagers() {
    // SpawnerManager.Reset(), then VehicleManager's list emptied (the vehicles stay), once they exist.
}

void MissionManager::Reset() {
    missionHolder = nullptr;
    missionScript = nullptr;
    missionData.reset();
    missionProgress.clear();
    targetProgress.clear();
    missionInProgress = false;
    missionResult = Result::None;
    content = Content{};
}

}  // namespace kx
