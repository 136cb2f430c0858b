#pragma once
// The pick-up registry of a level (Scripts::pickUps()): makes pick-ups by name from the shared-data
// section "PickUps", drops what dead things list, and gives the hero the reward of a collected one.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "missions/PickUp.h"
#include "platform/GameObject.h"

namespace kx {

class PickUpManager {
public:
    static constexpr std::string_view kSection = "PickUps";
    static constexpr std::string_view kHolderName = "PickUps";
    static constexpr std::string_view kTemplateFolder = "PickUps/";
    static constexpr size_t kRewardPrefix = 6;  // "PickUp" of the template's name

    int32_t pickUpCounter = 0;  // pick-ups asked for
    Ref<GameObject> pickupHolder;
    std::vector<Ref<GameObject>> pickUps;
    int pickupLayer = 0;              // the layer "PickUps"
    bool pickUpMagnetActive = false;  // the magnet gadget's switch

    // Mission set-up: the holder (made when missing), the magnet off.
    void Initialize();
    // A pick-up of entry aType on the ground below aPosition (or falling to it); nullptr for "None"
    // or a missing template. DataError when "PickUps" has no such entry.
    GameObject* AddPickUp(std::string_view aType, const Vec3& aPosition, bool aFalling = false);
    // The drops of a dead thing: one of them when the list holds "Random" (taken out of the list
    // passed in); one name exactly at aPosition; more each at its own point within aRadius.
    void AddPickUps(const Vec3& aPosition, std::vector<std::string>& aNames, float aRadius = 1.0f);
    static std::string GetRandomPickupFromList(std::vector<std::string>& aList);
    // The reward of a collected pick-up for the hero, then the HUD's notice (which pays cash, score
    // and the package). Gives the notice's name.
    std::string PickUpReward(GameObject* anObject, std::string_view aType, const PickUpData& aData);
    void Reset();

    static bool HasEntry(std::string_view aType);
    // A new record bound from "PickUps" -> aType.
    static PickUpData BindPickUp(std::string_view aType);
    void Register(GameObject* aPickUp);
    void Unregister(const GameObject* aPickUp);

private:
    GameObject* Holder();
};

}  // namespace kx
