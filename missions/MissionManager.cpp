// Mission set-up: the record, the mission's part of the scene, the registries, the hero's spawn
// point and the content the registries take over.
#include "missions/MissionManager.h"

#include "characters/CharacterManager.h"
#include "characters/CursorManager.h"
#include "characters/Gadget.h"
#include "characters/Korvex.h"
#include "characters/Power.h"
#include "combat/AreaDamageManager.h"
#include "combat/DestructibleManager.h"
#include "combat/ExplosionManager.h"
#include "combat/ImpactManager.h"
#include "combat/ProjectileManager.h"
#include "combat/TargetManager.h"
#include "combat/WeaponManager.h"
#include "core/Data.h"
#include "core/DataError.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/KeyReader.h"
#include "core/PoolManager.h"
#include "core/Scripts.h"
#include "missions/Mission.h"
#include "missions/PickUpManager.h"
#include "missions/ShopItemManager.h"
#include "missions/SpawnerManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "presentation/AmbientManager.h"
#include "presentation/CameraManager.h"
#include "vehicles/VehicleManager.h"

namespace kx {

namespace {

// The same name is the key of the mission's shared-data entry and the name of its child under the
// holder, so data and scene must agree on it.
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

// A null holder and a path that is not there end the same way, in a DataError, so callers get a
// real object back.
GameObject* BelowHolder(GameObject* holder, std::string_view path) {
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

// Makes a fresh record on each call, so a caller may change it without touching the shared data or
// an earlier run.
std::shared_ptr<MissionData> MissionManager::BindMission(int n) {
    const std::string file(Data::kSharedFile);
    const DictionaryPtr missions = ReadDict(*Scripts::data()->Shared, "Missions", file);
    const std::string name = MissionName(n);
    const std::string context = file + ": Missions";
    const DictionaryPtr entry = ReadDict(*missions, name, context);
    auto record = std::make_shared<MissionData>();
    GenericFunctionsScript::ParseDictionaryToClass(*entry, *record, context + "/" + name);
    // Set after the parse, because mission is itself a bound field and a value in the entry would
    // otherwise replace the number asked for.
    record->mission = n;
    return record;
}

// Answers false instead of throwing when the data or its section is absent, so it can be asked
// before BindMission. It checks that the name exists, not that the entry is well formed.
bool MissionManager::HasMission(int n) {
    const Data* data = Scripts::data();
    const DicEntry* missions = data && data->Shared ? data->Shared->find("Missions") : nullptr;
    return missions && missions->type() == DicEntry::EntryType::DICT &&
           missions->d().contains(MissionName(n));
}

// Goes from record to clock, scene, stored results, registries, hero and content, each step using
// what the earlier ones set. The record is bound first, so an unknown mission throws before the
// manager or the scene is changed.
void MissionManager::SetupMission(int aMission) {
    missionData = BindMission(aMission);
    // The countdown starts at the full amount, whatever targetsLeft the data gave.
    missionData->targetsLeft = missionData->targetAmount;
    // The record is new for each set-up, so the doubling does not pile up: 60000 becomes 120000 on
    // every try, not 240000 on the second.
    if (Scripts::gameData()->mobile) missionData->targetTime *= 2;

    GameObject* holder = FindRoot("Mission");
    if (!holder) holder = GameObject::Create("Mission");
    missionHolder = holder;
    // A set-up again in the same scene keeps one clock.
    Mission* script = holder->GetComponent<Mission>();
    if (!script) script = holder->AddComponent<Mission>();
    MissionProgress& progress = *Scripts::missionProgress();
    // The clock gets the same record, not a copy, and the address of the progress list, so that
    // list must live as long as the clock uses it.
    script->Initialize(missionData, progress.missionProgress);
    missionScript = script;

    // Needs missionHolder, assigned above; without it the call would return having switched
    // nothing.
    ActivateMissionObject(aMission);
    // The mission's light; the interface controller makes this call once it exists.
    if (AmbientManager* ambient = Scripts::ambient()) ambient->SetAmbientStyle(missionData->ambientStyle);

    // Earlier results are copied into the new record instead of playing on the stored one, so the
    // time and score of this run stay apart from the saved ones until they are stored. A mission
    // with no stored record keeps the values it was bound with.
    if (const std::shared_ptr<MissionData> stored = progress.GetMissionByID(aMission)) {
        missionData->completed = stored->completed;
        missionData->totalTime = stored->totalTime;
        missionData->totalScore = stored->totalScore;
        missionData->hiddenPackage = stored->hiddenPackage;
        if (stored->hiddenPackage) RemoveHiddenPackage();
    }

    targetProgress.clear();
    // Holds the clock still, since Mission::Update adds time only while this flag is set.
    // StartMission sets it.
    missionInProgress = false;
    missionResult = Result::None;

    // The registries are initialised before anything is handed to them: BuildUser adds the hero to
    // the characters, and BuildMissionContent adds destructibles and vehicles.
    InitializeManagers();
    BuildUser();
    ShopItemManager::InitializeShopItems();
    // Comes after BuildUser, which adds the hero, and after the shop items, whose weapon numbers
    // are read here. A number outside the WEAPONS names is skipped, so the cast always yields a
    // listed weapon.
    if (Korvex* hero = Scripts::korvex())
        for (const int32_t n : ShopItemManager::GetWeaponsIntialized())
            if (n >= 0 && n < int32_t(std::size(EnumNames<WEAPONS>::items))) hero->AddWeapon(WEAPONS(n));
    BuildMissionContent(aMission);
}

void MissionManager::InitializeManagers() {
    // The world registries in their fixed order; the ones still to come are on docs/seams.md.
    Scripts::pools()->Initialize();
    // Pools and characters are used without a test and must exist by now. The registries after
    // them may be absent and are then passed over.
    Scripts::characters()->Initialize();
    if (VehicleManager* vehicles = Scripts::vehicleManager()) vehicles->Initialize();
    if (ProjectileManager* projectiles = Scripts::projectiles()) projectiles->Initialize();
    if (PickUpManager* pickUps = Scripts::pickUps()) pickUps->Initialize();
    if (SpawnerManager* spawners = Scripts::spawners()) spawners->Initialize();
    if (ImpactManager* impacts = Scripts::impacts()) impacts->Initialize();
    if (ExplosionManager* explosions = Scripts::explosions()) explosions->Initialize();
    if (DestructibleManager* destructibles = Scripts::destructibles()) destructibles->Initialize();
    if (AreaDamageManager* area = Scripts::areaDamage()) area->Initialize();
    if (TargetManager* targets = Scripts::targets()) targets->Initialize();
    if (WeaponManager* weapons = Scripts::weapons()) weapons->Initialize();
    if (PowerManager* powers = Scripts::powers()) powers->Initialize();
    if (GadgetManager* gadgets = Scripts::gadgets()) gadgets->Initialize();
}

// The optional spawn point wins over the default one, and a scene with neither stops the set-up.
// The hero takes both position and rotation from the object found, so turning the spawn point in
// the scene turns the hero.
void MissionManager::BuildUser() {
    GameObject* spawn = GameObject::Find("KorvexSpawn");
    if (!spawn) spawn = GameObject::Find("KorvexSpawnDefault");
    if (!spawn) MissingObject("\"KorvexSpawn\" or \"KorvexSpawnDefault\"");
    content.spawnPoint = spawn;
    Scripts::characters()->AddCharacter("Korvex", CONTROLLER::User,
                                        SpawnData{.gameObject = spawn,
                                                  .position = spawn->transform()->position(),
                                                  .offset = Vec3(0.0f),
                                                  .rotation = spawn->transform()->rotation()});
    // The hero's camera set: its target is found by the hero's object name.
    Scripts::cameras()->UpdateSettings("Korvex");
}

// The city groups are registered once per record, the mission's own groups on each call. A second
// call with the same record therefore does not register the city twice, while a new set-up, with
// its new record, goes through the city again.
void MissionManager::BuildMissionContent(int aMission) {
    if (!missionData->mainContentBuilt) {
        content.street = RequireRoot("Street");
        content.buildings = RequireRoot("Buildings");
        content.misc = RequireRoot("Misc");
        content.playerUnitsMain = RequireRoot("PlayerUnitsMain");
        // This root is optional, hence the search that does not throw; the reference stays null in
        // a scene without it.
        content.playerUnits = FindRoot("PlayerUnits");
        if (DestructibleManager* destructibles = Scripts::destructibles()) {
            destructibles->AddDestructiblesFromChildren(content.street.get(), "Dynamic", "Street");
            destructibles->AddDestructiblesFromChildren(content.buildings.get(), "Building", "None",
                                                        "DestructibleBuilding");
            destructibles->AddDestructiblesFromChildren(content.misc.get(), "Dynamic", "None", "Destructible",
                                                        true);
        }
        if (VehicleManager* vehicles = Scripts::vehicleManager()) {
            // City vehicles are added with the Empty controller, whereas the mission's units and
            // traffic below get the AI one.
            vehicles->AddVehiclesFromChildren(content.playerUnitsMain.get(),
                                              VehicleManager::CONTROLLER::Empty, false);
            vehicles->AddVehiclesFromChildren(content.playerUnits.get(), VehicleManager::CONTROLLER::Empty,
                                              false);
        }
        // Set last, so that a missing root, which throws above, leaves the flag as it was and the
        // city is not taken for built.
        missionData->mainContentBuilt = true;
    }
    SetupDestructibles(aMission);
    SetupUnits(aMission);
    SetupTraffic(aMission);
}

// Looks up "Mission3/Misc" below the holder for mission 3. The group is required even when there
// is no destructible registry to receive it.
void MissionManager::SetupDestructibles(int aMission) {
    content.missionMisc = BelowHolder(missionHolder.get(), MissionName(aMission) + "/Misc");
    if (DestructibleManager* destructibles = Scripts::destructibles())
        destructibles->AddDestructiblesFromChildren(content.missionMisc.get(), "Dynamic", "None",
                                                    "Destructible", true);
}

// Like Misc, the Units group must exist for every mission, even if it has no children; a scene
// without it ends in a DataError.
void MissionManager::SetupUnits(int aMission) {
    content.missionUnits = BelowHolder(missionHolder.get(), MissionName(aMission) + "/Units");
    if (VehicleManager* vehicles = Scripts::vehicleManager())
        vehicles->AddVehiclesFromChildren(content.missionUnits.get(), VehicleManager::CONTROLLER::AI);
}

void MissionManager::SetupTraffic(int aMission) {
    // A mission without traffic has none.
    GameObject* mission = GenericFunctionsScript::FindChild(missionHolder.get(), MissionName(aMission));
    content.missionTraffic = GenericFunctionsScript::FindChild(mission, "Traffic");
    // Traffic drives (the car AI seat) where the game allows computer control.
    if (VehicleManager* vehicles = Scripts::vehicleManager())
        vehicles->AddVehiclesFromChildren(content.missionTraffic.get(), VehicleManager::CONTROLLER::AI);
}

// Compares whole names, so mission 1 does not also switch on "Mission10". Children with other
// names are switched off too, and if none matches, all end up inactive.
void MissionManager::ActivateMissionObject(int aMission) {
    GameObject* holder = missionHolder.get();
    if (!holder) return;
    const std::string wanted = MissionName(aMission);
    for (Transform* child : holder->transform()->children())
        child->gameObject()->SetActive(child->gameObject()->name() == wanted);
}

// One switch for everything that acts during play, so that the parts cannot drift apart. The
// cursor gets the opposite value: it is on while input is off. Pausing is allowed only while input
// is.
void MissionManager::MissionInput(bool aState) {
    if (Korvex* hero = Scripts::korvex()) hero->AllowInput(aState);
    Scripts::cameras()->AllowInput(aState);
    Scripts::characters()->AllowInputEnemies(aState);
    if (VehicleManager* vehicles = Scripts::vehicleManager()) vehicles->SetVehiclesActive(aState);
    if (SpawnerManager* spawners = Scripts::spawners()) spawners->SetSpawnersActive(aState);
    if (CursorManager* cursor = Scripts::cursor()) cursor->SetCursor(!aState);
    Scripts::data()->pausingAllowed = aState;
}

// Expects SetupMission to have run. Input comes on first, then the flag that lets the clock count;
// a missing record only drops the log line.
void MissionManager::StartMission() {
    MissionInput(true);
    missionInProgress = true;
    if (missionData)
        Log::Info("[MissionManager] Mission " + std::to_string(missionData->mission) + " started");
}

void MissionManager::ResetManagers() {
    if (SpawnerManager* spawners = Scripts::spawners()) spawners->Reset();
    // The list only: the vehicles stay in the scene.
    if (VehicleManager* vehicles = Scripts::vehicleManager()) vehicles->Reset();
}

}  // namespace kx
