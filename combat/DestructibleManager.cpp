/*
 * Turns scene objects into destructibles: it picks a data entry from the object's name, reads it
 * into a DestructibleData, attaches the component and hands it the data, then asks for a map icon.
 * AddDestructiblesFromChildren selects the objects and passes each to AddDestructible. Initialize
 * comes first, as it checks the entry that the name lookup falls back on.
 */
#include "combat/DestructibleManager.h"

#include "combat/CombatData.h"
#include "combat/DestructibleBuilding.h"
#include "core/DataError.h"
#include "core/GameData.h"
#include "core/GameLayers.h"
#include "core/GenericFunctionsScript.h"
#include "core/Scripts.h"
#include "platform/Collider.h"
#include "platform/MeshShape.h"
#include "presentation/Map.h"

namespace kx {

void DestructibleManager::Initialize() {
    destructibleLayer = GameLayers::Destructibles;
    buildingLayer = GameLayers::Buildings;
    registered = 0;
    GameObject* debris = GameObject::Find("Debris");
    if (!debris) debris = GameObject::Create("Debris");
    debrisHolder = debris;
    // EntryFor falls back on "Default", so its absence is raised here at set-up, not at the first
    // object without an entry of its own.
    if (!combat::FindEntry(kSection, "Default"))
        throw DataError(combat::Context(kSection, "Default") + ": missing entry \"Default\"");
}

// "Tank_3" looks up "Tank"; a name without an underscore is looked up whole.
std::string DestructibleManager::EntryFor(std::string_view aName, std::string_view aType) {
    const std::string prefix(aName.substr(0, aName.find('_')));
    if (combat::FindEntry(kSection, prefix)) return prefix;
    // "Dynamic" is never tried as an entry; such groups go straight to "Default".
    if (aType != "Dynamic" && combat::FindEntry(kSection, aType)) return std::string(aType);
    return "Default";
}

void DestructibleManager::AddDestructiblesFromChildren(GameObject* aParent, std::string_view aType,
                                                       std::string_view anExcludeWildCard,
                                                       std::string_view aComponent, bool aReparent) {
    const GameData* game = Scripts::gameData();
    if (!aParent || !game || !game->createDestructibles) return;
    // Gathered before any component is added, so what AddDestructible changes can't affect the
    // selection.
    std::vector<GameObject*> found;
    for (MeshShape* mesh : aParent->GetComponentsInChildren<MeshShape>(true)) {
        GameObject* object = mesh->gameObject();
        if (object != aParent && object->GetComponent<Collider>()) found.push_back(object);
    }
    for (GameObject* object : found) AddDestructible(object, aType, anExcludeWildCard, aComponent, aReparent);
}

Destructible* DestructibleManager::AddDestructible(GameObject* aDestructible, std::string_view aType,
                                                   std::string_view anExcludeWildCard,
                                                   std::string_view aComponent, bool aReparent) {
    const GameData* game = Scripts::gameData();
    if (!aDestructible || !game || !game->createDestructibles) return nullptr;
    const std::string& name = aDestructible->name();
    const std::string prefix = name.substr(0, name.find('_'));
    std::string component(aComponent);
    // In a "Building" group, an object without "Building" in its name gets the plain component and
    // won't sink like a building, though it may still use the group's entry.
    if (aType == "Building" && name.find("Building") == std::string::npos) component = "Destructible";
    const std::string entry = EntryFor(name, aType);
    // The wildcard excludes only objects that fell back on "Default"; one with a named or group
    // entry is made even if its name matches.
    if (name.find(anExcludeWildCard) != std::string::npos && entry == "Default") return nullptr;
    DestructibleData data;
    GenericFunctionsScript::ParseDictionaryToClass(*combat::RequireEntry(kSection, entry), data,
                                                   combat::Context(kSection, entry));
    // type and reParent are not among the fields read from the entry, so they are set by hand.
    data.type = entry;
    data.reParent = aReparent;
    auto* made = dynamic_cast<Destructible*>(aDestructible->AddComponent(component));
    // Null when the class name gives no Destructible; nothing is then counted or put on the map.
    if (!made) return nullptr;
    made->Initialize(data);
    registered += 1;
    // Takes the name's prefix, not the entry, so an object using "Default" still asks for the icon
    // of its own kind.
    if (Map* map = Scripts::map()) map->CreateMapIcon(aDestructible, prefix);
    return made;
}

}  // namespace kx
