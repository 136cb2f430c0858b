/*
 * Turns the names in the fields into references to nodes and meshes, then renames the attachment
 * nodes by character type. Awake has to search before OnEnable renames, since a renamed node may
 * no longer answer to the name in its field. The references stay good across the renaming, so
 * later enables work from them without searching again.
 */
#include "characters/EnemySuitPublically.h"

#include "core/PlayerPrefManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Storage.h"

namespace kx {

KX_REGISTER_CLASS(EnemySuitPublically);

GameObject* EnemySuitPublically::Node(const std::string& name) const {
    if (name.empty()) return nullptr;
    Transform* t = transform()->FindDescendant(name);
    if (!t)
        Log::Warning("[EnemySuitPublically] " + gameObject()->name() + ": no node \"" + name + "\" below it");
    return t ? t->gameObject() : nullptr;
}

void EnemySuitPublically::Awake() {
    bip = Node(bipName);
    RightHand = Node(rightHandName);
    LeftHand = Node(leftHandName);
    PlayerSpineObj = Node(spineName);
    if (GameObject* c = Node(colliderName)) Collider = c->GetComponent<BoxCollider>();
    if (GameObject* m = Node(meshForTextureChange)) MeshPlayerForTextureChange = m->GetComponent<MeshShape>();
    // Names that are empty, not found or without a MeshShape are dropped, so the list can be
    // shorter than the names and an index in one need not match the other.
    auto meshes = [&](const std::vector<std::string>& names, std::vector<Ref<MeshShape>>& out) {
        out.clear();
        for (const std::string& n : names)
            if (GameObject* m = Node(n))
                if (MeshShape* s = m->GetComponent<MeshShape>()) out.emplace_back(s);
    };
    meshes(meshMat1, MeshMat1);
    meshes(meshMat2, MeshMat2);
}

void EnemySuitPublically::OnEnable() {
    // A node that was not found is passed over, so a figure without that hand still enables.
    // Enabling again sets the same name and changes nothing.
    auto name = [](const Ref<GameObject>& node, const char* to) {
        if (node) node->SetName(to);
    };
    switch (_Type) {
        case CharacterType::EnemySuit_Prefab:
            name(RightHand, RightHandName_EnemySuit);
            break;
        case CharacterType::EnemyDurod:
            name(RightHand, RightHandName_EnemyDurod);
            break;
        case CharacterType::EnemySwat_Prefab:
            name(RightHand, RightHandName_EnemySwat);
            break;
        case CharacterType::EnemyArmored:
            name(RightHand, RightHandName_EnemyArmour);
            break;
        case CharacterType::EnemyBigBoss:
            name(LeftHand, LefttHandName_EnemyBigBoss);
            break;
        case CharacterType::EnemyJuggernaut:
            name(LeftHand, LefttHandName_EnemyJuggernaut);
            break;
        case CharacterType::Player:
            name(LeftHand, PlayerLeftHand);
            name(RightHand, PlayerRightHand);
            name(PlayerSpineObj, PlayerSpine);
            // The tutorial's trigger box goes once the tutorial is done.
            if (KeyValueStore::Instance().GetInt(PlayerPrefManager::TUT_PREF) == 1 && Collider)
                Destroy(Collider);
            break;
    }
}

}  // namespace kx
