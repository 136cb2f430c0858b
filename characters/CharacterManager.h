#pragma once
// The character registry: makes characters by kind from the shared-data section "Characters",
// keeps them under one holder object, caps their number and answers the hero's auto-aim. One per
// level (Scripts::characters()), initialised at mission set-up.
#include <set>
#include <string>
#include <string_view>

#include "characters/Character.h"
#include "missions/SpawnData.h"
#include "platform/GameObject.h"

namespace kx {

class CharacterManager {
public:
    static constexpr int kDesktopCap = 250;
    // A phone holds fewer: 11 in the first missions (0 to 5), 21 later. The hero counts.
    static constexpr int kMobileEarlyCap = 11;
    static constexpr int kMobileLateCap = 21;
    static constexpr int kMobileLateFromMission = 6;
    static constexpr std::string_view kHolderName = "Characters";
    static constexpr std::string_view kSection = "Characters";

    int maximumAllowedCharacters = kDesktopCap;
    Ref<GameObject> characterHolder;

    void Initialize();
    // False when the cap is reached or AI is off for an enemy kind; true otherwise, also for a kind
    // that makes nothing (warned once per kind). DataError when the kind has no entry.
    bool AddCharacter(std::string_view aType, CONTROLLER aController, const SpawnData& aSpawnData);
    // Placed where aSpawnObject stands, as a thing of its parent's group.
    bool AddCharacter(std::string_view aType, CONTROLLER aController, GameObject* aSpawnObject);
    // The nearest soldier within sqrt(aMaxSqrMagnitude)² horizontally (the value is squared once
    // more), within aMaxAngle degrees of anObject's level forward and 0 to 2 m below its origin.
    Character* AutoAimEnemy(GameObject* anObject, float aMaxSqrMagnitude, float aMaxAngle) const;
    void AllowInputEnemies(bool aState);

    // The record of a kind, bound from its entry (DataError naming file, section and kind).
    static CharacterData BindCharacter(std::string_view aType);

private:
    GameObject* Holder();
    Character* Make(std::string_view aTemplate, std::string_view aClass, std::string_view aType,
                    CONTROLLER aController, const CharacterData& data, const SpawnData& aSpawnData);
    void WarnOnce(std::string_view key, const std::string& message);
    std::set<std::string, std::less<>> warned_;
};

}  // namespace kx
