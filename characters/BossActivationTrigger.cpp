/*
 * Wakes the mission's boss when the hero touches the volume, on foot or in a vehicle. Enter and
 * stay contacts both lead to Touch, which filters the collider, looks the boss up by name,
 * activates it and then switches the trigger's object off.
 */
#include "characters/BossActivationTrigger.h"

#include <string>

#include "characters/Boss.h"
#include "characters/Korvex.h"
#include "core/Scripts.h"
#include "missions/MissionManager.h"
#include "platform/ClassRegistry.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace kx {

namespace {

// The root itself counts as below itself; a null object does not.
bool Below(const GameObject* object, const GameObject* root) {
    for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

}  // namespace

bool BossActivationTrigger::Counts(const Collider& other) {
    const Korvex* hero = Scripts::korvex();
    if (!hero) return false;
    const GameObject* root = hero->gameObject();
    // While he drives, the vehicle's colliders stand for him. A vehicle reference that has gone
    // null makes the contact not count.
    if (hero->vehicleData.isInVehicle) root = hero->vehicleData.vehicle.get();
    return root && Below(other.gameObject(), root);
}

Boss* BossActivationTrigger::FindBoss() {
    const MissionManager* missions = Scripts::missions();
    if (!missions || !missions->missionData) return nullptr;
    // A target "EnemyDurod" is looked up as "EnemyDurod_Prefab".
    GameObject* object = GameObject::Find(missions->missionData->target + "_Prefab");
    return object ? object->GetComponent<Boss>() : nullptr;
}

void BossActivationTrigger::OnTriggerEnter(Collider& other) {
    Touch(other);
}

void BossActivationTrigger::OnTriggerStay(Collider& other) {
    // Needed beside enter: a hero already inside when the boss appears causes no new enter.
    Touch(other);
}

void BossActivationTrigger::Touch(const Collider& other) {
    if (!Counts(other)) return;
    Boss* boss = FindBoss();
    if (!boss) {
        // The boss may not be in the scene yet: the trigger stays on and wakes it on a later contact.
        if (!warned_) {
            const MissionManager* missions = Scripts::missions();
            const std::string target = missions && missions->missionData ? missions->missionData->target : "";
            Log::Warning("[BossActivationTrigger] no boss \"" + target +
                         "_Prefab\" in the scene; the trigger waits for it");
        }
        warned_ = true;
        return;
    }
    // From here Damage takes effect and AutoTarget::asleep() turns false.
    boss->bossData.active = true;
    gameObject()->SetActive(false);
}

KX_REGISTER_CLASS(BossActivationTrigger);

}  // namespace kx
