#include "presentation/Minimap.h"

#include <string>

#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "platform/ClassRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SceneData.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/UiImage.h"
#include "presentation/Map.h"
#include "presentation/MinimapIcon.h"

namespace kx {

Map* Minimap::CurrentMap() {
    if (!map) map = Scripts::map();
    return map.get();
}

void Minimap::Awake() {
    if (!minimapIconsTransform)
        minimapIconsTransform = GenericFunctionsScript::FindChildSimple(gameObject(), "MinimapIcons");
}

// After every object of the scene woke, so the map has registered itself.
void Minimap::Start() {
    if (!CurrentMap()) Log::Error("[Minimap] Map script not assigned!");
    if (!minimapIconsTransform) Log::Error("[Minimap] MinimapIconsTransform script not assigned!");
    // The radar shows what the map camera draws.
    if (GameObject* radar = GenericFunctionsScript::FindChildSimple(gameObject(), "Radar"))
        if (RawImage* picture = radar->GetComponent<RawImage>(); picture && map && map->mapCamera)
            picture->camera = map->mapCamera;
}

void Minimap::Update() {
    if (Map* m = CurrentMap()) minimapViewRadius = m->mapCameraSize;
}

GameObject* Minimap::CreateMinimapIcon(GameObject* go, std::string_view type) {
    if (!minimapIconPrefabLoaded) {
        pointer_ = Loader::LoadTemplate(kPointerTemplate);
        minimapIconPrefabLoaded = true;
        if (!pointer_)
            Log::Warning("[Minimap] no pointer template \"Prefabs/" + std::string(kPointerTemplate) + "\"");
    }
    // Pointers may be asked for while the HUD is hidden, before this woke.
    if (!minimapIconsTransform)
        minimapIconsTransform = GenericFunctionsScript::FindChildSimple(gameObject(), "MinimapIcons");
    if (!pointer_ || !minimapIconsTransform) return nullptr;
    GameObject* icon = SceneData::InstantiateTemplate(*pointer_, minimapIconsTransform->transform());
    if (!icon) return nullptr;
    MinimapIcon* edge = icon->GetComponent<MinimapIcon>();
    if (!edge) edge = icon->AddComponent<MinimapIcon>();
    edge->minimap = this;
    edge->itemTransform = go;
    if (Map* m = CurrentMap()) edge->mapTargetTransform = m->mapTargetTransform;
    // The picture may sit on a child: the template places it off its pivot.
    if (UiImage* image = icon->GetComponentInChildren<UiImage>(true)) {
        image->spriteSheet = std::string(kSpriteSheet);
        image->sprite = "MinimapIcon" + std::string(type);
        edge->image = image;
    }
    icon->SetName(std::string(type) + "MinimapIcon");
    return icon;
}

KX_REGISTER_CLASS(Minimap);

}  // namespace kx
