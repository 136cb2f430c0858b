#pragma once
// The radar's edge pointers: things of interest outside the map camera's view get a pointer that
// turns around the radar's centre towards them (MinimapIcon).
#include <memory>
#include <string_view>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class Map;
struct SceneDocument;

class Minimap : public Behaviour {
public:
    static constexpr std::string_view kPointerTemplate = "2D/MinimapIcon_Prefab";
    static constexpr std::string_view kSpriteSheet = "Sprites/Korvex2MinimapIcons";

    Ref<Map> map;                           // Scripts::map() when the scene does not set it
    float minimapViewRadius = 0;            // the map camera's half height, each frame
    Ref<GameObject> minimapIconsTransform;  // parent of the pointers; the child "MinimapIcons" if unset
    bool minimapIconPrefabLoaded = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    GameObject* CreateMinimapIcon(GameObject* go, std::string_view type);
    Map* CurrentMap();

private:
    std::shared_ptr<const SceneDocument> pointer_;
};
KX_FIELDS(Minimap, minimapViewRadius);

}  // namespace kx
