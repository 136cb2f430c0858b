#pragma once
// The radar's world: the root of the "Map" layer, seen from above by the map camera, which follows
// the hero (or the vehicle he drives) and turns with his heading so his forward is up on the
// radar. Every registry asks it for the icon of a tracked thing; icons of things that matter also
// get an edge pointer from the Minimap. Registered as Scripts::map().
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/render/Camera.h"

namespace kx {

class Minimap;

// An entry of "MapIcons": what an icon name looks like on the map.
struct MapIconData {
    std::string prefab;        // template "Prefabs/2D/" + prefab + "_Prefab"
    float scale = 1;           // across the map plane, both ways (the height keeps 1)
    bool minimapIcon = false;  // the thing also gets an edge pointer
};
KX_FIELDS(MapIconData, prefab, scale, minimapIcon);

class Map : public Behaviour {
public:
    static constexpr float kFootViewSize = 70;      // half the radar's height in metres, on foot
    static constexpr float kVehicleViewSize = 140;  // in a vehicle, which moves faster
    static constexpr int kIconLevels = 99;          // icons stack 1 to 99 above the plane
    static constexpr std::string_view kIconFolder = "2D/";
    static constexpr std::string_view kSection = "MapIcons";
    static constexpr int kRadarPixels = 320;  // the radar's picture, square

    int mapLayer = 0;
    Ref<GameObject> mapTargetTransform;  // the hero, or the vehicle he is in
    Ref<GameObject> mapPlaneTransform, mapCameraTransform, mapIconsTransform;
    Ref<Camera> mapCamera;
    float mapCameraSize = kFootViewSize;
    std::string mapIconPrefab;
    float mapIconDepth = 0;
    Ref<Minimap> minimap;  // found in the HUD when the scene does not set it
    std::string mapIconName, missionTarget;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // The icon of a tracked thing, by its type; nullptr when that type shows none.
    GameObject* CreateMapIcon(GameObject* go, std::string_view type = "None");
    // The icon name a type shows as under the current mission and shop ("" none).
    std::string IconName(GameObject* go, std::string_view type) const;

private:
    void FollowHero();
    Minimap* FindMinimap();
};
KX_FIELDS(Map, mapLayer, mapCameraSize, mapIconPrefab, mapIconDepth, mapIconName, missionTarget);

}  // namespace kx
