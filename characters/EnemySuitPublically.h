#pragma once
// On a character's template: the figure's look and the nodes weapons attach to. Each time its object
// is enabled it gives the hand node (and for the hero the spine) the fixed name that weapons and the
// hero's code look up, by the character's type. The skins (the hero's ChangeSkin, ChangeMaterials)
// change the materials of its meshes.
//
// Templates cannot hold references to objects, so the nodes and meshes are named in the fields and
// found below the object when it wakes.
#include <string>
#include <vector>

#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/MeshShape.h"
#include "platform/Object.h"

namespace kx {

class EnemySuitPublically : public Behaviour {
public:
    enum class CharacterType {
        EnemySuit_Prefab = 0,
        EnemyDurod = 1,
        EnemySwat_Prefab = 2,
        EnemyArmored = 3,
        EnemyBigBoss = 4,
        Player = 5,
        EnemyJuggernaut = 6
    };

    static constexpr const char* RightHandName_EnemySuit = "EnemySuit R Hand";
    static constexpr const char* RightHandName_EnemySwat = "EnemySwat R Hand";
    static constexpr const char* RightHandName_EnemyArmour = "EnemyArmored R Hand";
    static constexpr const char* RightHandName_EnemyDurod = "EnemyDurod R Hand";
    static constexpr const char* LefttHandName_EnemyBigBoss = "EnemyBigBoss L Hand";
    static constexpr const char* LefttHandName_EnemyJuggernaut = "EnemyJuggernaut L Hand";
    static constexpr const char* PlayerRightHand = "Korvex R Hand";
    static constexpr const char* PlayerLeftHand = "Korvex L Hand";
    static constexpr const char* PlayerSpine = "Korvex Spine1";

    // --- data: names of objects below this one ("" for none) ---
    CharacterType _Type = CharacterType::EnemySuit_Prefab;
    std::string bipName, rightHandName, leftHandName, spineName;
    std::string colliderName;  // the object holding the box collider the tutorial's end removes
    std::string meshForTextureChange;
    std::vector<std::string> meshMat1, meshMat2;

    // --- found when the object wakes ---
    Ref<GameObject> bip, RightHand, LeftHand, PlayerSpineObj;
    Ref<BoxCollider> Collider;
    Ref<MeshShape> MeshPlayerForTextureChange;
    std::vector<Ref<MeshShape>> MeshMat1, MeshMat2;

    void Awake() override;
    void OnEnable() override;

private:
    GameObject* Node(const std::string& name) const;  // nullptr for "" or missing (the latter logged)
};

KX_ENUM_NAMES(EnemySuitPublically::CharacterType, EnemySuit_Prefab, EnemyDurod, EnemySwat_Prefab,
              EnemyArmored, EnemyBigBoss, Player, EnemyJuggernaut);
KX_FIELDS(EnemySuitPublically, _Type, bipName, rightHandName, leftHandName, spineName, colliderName,
          meshForTextureChange, meshMat1, meshMat2);

}  // namespace kx
