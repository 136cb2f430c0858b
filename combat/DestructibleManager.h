#pragma once
// Turns scene objects into destructibles at mission set-up, by name: "<Kind>_<n>" uses the entry
// "Kind" when "Destructibles" has it, else the group's type, else "Default". One per level
// (Scripts::destructibles()).
#include <string_view>

#include "platform/GameObject.h"

namespace kx {

class DestructibleManager {
public:
    static constexpr std::string_view kSection = "Destructibles";
    int destructibleLayer = 14;
    int buildingLayer = 13;
    Ref<GameObject> debrisHolder;  // "Debris"
    int registered = 0;            // destructibles made since Initialize

    // "Debris", made when missing. DataError when "Destructibles" has no "Default".
    void Initialize();
    // Every object below aParent (at any depth) with a mesh and a collider: a thing that cannot be
    // hit cannot be destroyed, and a building's roof goes with its building.
    void AddDestructiblesFromChildren(GameObject* aParent, std::string_view aType = "Dynamic",
                                      std::string_view anExcludeWildCard = "None",
                                      std::string_view aComponent = "Destructible", bool aReparent = false);
    // nullptr when destructibles are off or the object is skipped.
    class Destructible* AddDestructible(GameObject* aDestructible, std::string_view aType = "Dynamic",
                                        std::string_view anExcludeWildCard = "None",
                                        std::string_view aComponent = "Destructible", bool aReparent = false);
    // The entry an object's name picks within a group of aType.
    static std::string EntryFor(std::string_view aName, std::string_view aType);
};

}  // namespace kx
