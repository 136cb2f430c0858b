#pragma once
// The volume of a boss mission that wakes the boss: the first time the hero (or any collider of the
// vehicle he drives) touches it, the mission's boss ("<target>_Prefab") becomes active and the
// trigger switches itself off.
#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class Boss;
class Collider;

class BossActivationTrigger : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;

    // The contact is the hero's: a collider of the hero on foot, or of his vehicle's tree.
    static bool Counts(const Collider& other);
    // The running mission's boss, or none (logged) when the scene holds no "<target>_Prefab" boss.
    static Boss* FindBoss();

private:
    void Touch(const Collider& other);
    bool warned_ = false;
};
KX_FIELDS(BossActivationTrigger);

}  // namespace kx
