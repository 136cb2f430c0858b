/*
 * Keeps the map camera over the hero or his vehicle and makes the icons it draws. Awake registers
 * the map and collects its child objects; Update then picks the target anew, switches the camera
 * with the radar's visibility and moves it. CreateMapIcon resolves a type to an icon name, looks
 * that up in the shared data, builds the icon below the icon holder and may ask the Minimap for an
 * edge pointer. The icon name, prefab and mission target fields are working state, overwritten
 * from one request to the next.
 */
#include "presentation/Map.h"

#include <optional>

#include "characters/Korvex.h"
#include "core/Data.h"
#include "core/GameLayers.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "interface/InterfaceScript.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "missions/ShopItemManager.h"
#include "platform/ClassRegistry.h"
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "presentation/MapIcon.h"
#include "presentation/Minimap.h"

namespace kx {

namespace {

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The "MapIcons" entry of an icon name, bound; none when the section or the entry is missing.
std::optional<MapIconData> IconEntry(std::string_view name) {
    // The type is checked at both levels before d() is used, so a plain value under either name
    // counts as missing.
    const Data* data = Scripts::data();
    const DicEntry* section = data && data->Shared ? data->Shared->find(Map::kSection) : nullptr;
    if (!section || section->type() != DicEntry::EntryType::DICT) return std::nullopt;
    const DicEntry* entry = section->d().find(name);
    if (!entry || entry->type() != DicEntry::EntryType::DICT) return std::nullopt;
    MapIconData record;
    GenericFunctionsScript::ParseDictionaryToClass(
        entry->d(), record,
        std::string(Data::kSharedFile) + ": " + std::string(Map::kSection) + "/" + std::string(name));
    return record;
}

}  // namespace

void Map::Awake() {
    if (LevelSlots* level = Scripts::level()) level->map = this;
    mapLayer = GameLayers::Map;
    gameObject()->SetLayerRecursively(mapLayer);
    FollowHero();
    mapPlaneTransform = GenericFunctionsScript::FindChildSimple(gameObject(), "MapPlane");
    mapCameraTransform = GenericFunctionsScript::FindChildSimple(gameObject(), "MapCamera");
    mapIconsTransform = GenericFunctionsScript::FindChildSimple(gameObject(), "MapIcons");
    if (!mapIconsTransform) mapIconsTransform = GameObject::Create("MapIcons", gameObject());
    // Set here as well, because a holder created just above came too late for the recursive call.
    mapIconsTransform->SetLayer(mapLayer);
    if (mapCameraTransform) mapCamera = mapCameraTransform->GetComponent<Camera>();
    if (mapCamera) {
        // The camera draws the map layer alone, so whatever should show on the radar has to be on
        // that layer.
        mapCamera->cullingMask = int32_t(GameLayers::Bit(mapLayer));
        mapCamera->orthographic = true;
        if (!mapCamera->targetTexture)
            mapCamera->targetTexture =
                std::make_shared<RenderTarget>(RenderTarget{kRadarPixels, kRadarPixels});
    } else {
        Log::Warning("[Map] no \"MapCamera\" with a camera below \"" + gameObject()->name() +
                     "\": the radar stays blank");
    }
    mapIconPrefab = "2D/MapIconTarget_Prefab";
    mapIconDepth = 0;
}

void Map::OnDestroy() {
    // The slot is cleared only if it still holds this map, so one registered later stays in place.
    if (LevelSlots* level = Scripts::level(); level && level->map.get() == this) level->map = nullptr;
}

// With no hero the last target and view size stay. An isInVehicle flag with an empty vehicle
// reference counts as on foot.
void Map::FollowHero() {
    Korvex* hero = Scripts::korvex();
    if (!hero) return;
    GameObject* vehicle = hero->vehicleData.isInVehicle ? hero->vehicleData.vehicle.get() : nullptr;
    mapCameraSize = vehicle ? kVehicleViewSize : kFootViewSize;
    mapTargetTransform = vehicle ? vehicle : hero->gameObject();
}

void Map::Update() {
    FollowHero();
    // The picture is drawn only while the radar shows it (not in the menu, paused or in a cut).
    if (mapCamera) {
        const Minimap* radar = FindMinimap();
        // If no radar can be found, the camera stays on.
        const bool shown = !radar || radar->gameObject()->activeInHierarchy();
        if (mapCamera->enabled() != shown) mapCamera->SetEnabled(shown);
    }
    GameObject* target = mapTargetTransform.get();
    if (!target || !mapCamera) return;
    mapCamera->orthographicSize = mapCameraSize;
    const Vec3 p = target->transform()->position();
    Transform* camera = mapCamera->transform();
    // Only x and z follow the target. The 90 degree pitch looks straight down, and the target's
    // yaw turns the picture.
    camera->SetLocalPosition({p.x, 0, p.z});
    camera->SetLocalEulerAngles({90, target->transform()->eulerAngles().y, 0});
}

// The rules run in order and later ones win. With mission target "Enemy", a type containing
// "Enemy" becomes "Target"; with "Traffic", a "TrafficLight" keeps its own name. The shop rules
// come last, so a drink type gives "" until its item is bought, even when it is the mission's
// target.
std::string Map::IconName(GameObject* go, std::string_view type) const {
    std::string name(type);
    const MissionManager* missions = Scripts::missions();
    const std::string target = missions && missions->missionData ? missions->missionData->target : "";
    // A vehicle's top object lives on the vehicle layer (damage routing climbs to it).
    const bool vehicle = go && go->layer() == GameLayers::Vehicles;
    if (type == target || (target == "Enemy" && Contains(type, "Enemy")) ||
        (target == "Building" && Contains(type, "Building")) ||
        (target == "Traffic" && Contains(type, "Traffic") && !Contains(type, "Light")) ||
        (target == "Unit" && vehicle))
        name = "Target";
    if (Contains(type, "Safe") && ShopItemManager::IsBought("ShopItem8")) name = "Safe";
    if ((Contains(type, "BeverageMachine") || Contains(type, "ColdOne")) &&
        !ShopItemManager::IsBought("ShopItem11"))
        return "";
    return name;
}

// Returns nullptr, with no edge pointer made, when the name is empty, its entry is missing or the
// template does not load.
GameObject* Map::CreateMapIcon(GameObject* go, std::string_view type) {
    const MissionManager* missions = Scripts::missions();
    missionTarget = missions && missions->missionData ? missions->missionData->target : "";
    mapIconName = IconName(go, type);
    if (mapIconName.empty()) return nullptr;
    const std::optional<MapIconData> entry = IconEntry(mapIconName);
    if (!entry) return nullptr;
    mapIconPrefab = std::string(kIconFolder) + entry->prefab + "_Prefab";
    if (!Loader::LoadTemplate(mapIconPrefab)) {
        Log::Warning("[Map] Loading BundleAssets/Shared/Prefabs/" + mapIconPrefab + " failed!!!");
        return nullptr;
    }
    mapIconDepth += 1;
    // Heights run 1 to 99 and then start at 1 again, so icons made one after another do not share
    // a height.
    if (mapIconDepth >= kIconLevels + 1) mapIconDepth = 1;
    GameObject* icon =
        Loader::Instantiate(mapIconPrefab, mapIconsTransform ? mapIconsTransform->transform() : nullptr);
    if (!icon) return nullptr;
    icon->SetLayerRecursively(mapLayer);
    // The height must be in place before MapIcon::Start, which stores it and keeps the icon there.
    icon->transform()->SetLocalPositionAndRotation({0, mapIconDepth, 0}, icon->transform()->localRotation());
    icon->transform()->SetLocalScale({entry->scale, 1, entry->scale});
    icon->SetName(std::string(type) + "MapIcon");
    MapIcon* mark = icon->GetComponent<MapIcon>();
    if (!mark) mark = icon->AddComponent<MapIcon>();
    // Also needed before Start: a mark without a thing destroys its icon there.
    mark->itemTransform = go;
    // The pointer gets the resolved name, so a mission target's pointer shows the "Target"
    // picture, while the map icon object is named after the original type.
    if (entry->minimapIcon)
        if (Minimap* edge = FindMinimap()) edge->CreateMinimapIcon(go, mapIconName);
    return icon;
}

// The radar is kept once found and searched for again on each call until then; callers must expect
// nullptr.
Minimap* Map::FindMinimap() {
    // The HUD is hidden while a mission is set up, so the radar is looked for below it, not by name.
    if (!minimap)
        if (InterfaceScript* ui = Scripts::interfaceScript())
            if (GameObject* radar = GenericFunctionsScript::FindChild(ui->gamePanel.get(), "Minimap"))
                minimap = radar->GetComponent<Minimap>();
    return minimap.get();
}

KX_REGISTER_CLASS(Map);

}  // namespace kx
