#pragma once
// What the autopilot may shoot at: the live things of the mission's target kind (destructibles,
// characters) and the enemies that fight back, gathered from the scene. Read only: it never
// touches what it finds.
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"

namespace kx {

struct AutoTarget {
    Ref<GameObject> object;
    std::string kind;        // the kind it reports to the mission
    bool character = false;  // a soldier or a boss (aimed at the chest)
    bool building = false;   // large: aimed at its nearest face, shot with the heaviest weapon
    bool boss = false;       // takes no damage until the hero has walked into its mission's trigger
    bool pickUp = false;     // a pick-up: walked over, never shot at
    bool trigger = false;    // a boss's wake-up volume: walked into
    bool source = false;     // a spawner of the target's kinds: walked to (its soldiers come when
                             // the hero is near), never shot at
    bool vehicle = false;    // a vehicle (its root): aimed at the middle of its body

    bool alive() const;
    // A boss that has not been woken yet (shots do nothing to it).
    bool asleep() const;
    // World-space box: a character's capsule, else its collider's bounds (or its position).
    void Bounds(Vec3& lo, Vec3& hi) const;
    // Where a shot from `eye` should land: a character's chest, a small thing's centre, the face
    // of a building nearest the eye at the eye's height (within the walls).
    Vec3 AimPoint(const Vec3& eye) const;
    // Horizontal distance from p to the footprint.
    float FootprintDistance(const Vec3& p) const;
    // The object hit (or one of its parts) is this target.
    bool Owns(const GameObject* hit) const;
};

class AutoPilotTargets {
public:
    // A report of kind counts for the mission's target: the target itself or a member of its group.
    static bool Matches(std::string_view kind, std::string_view missionTarget);

    // The scene's live things of the target's kinds (vehicles by the kind they report, save the one
    // the hero drives), and every enemy alive (whatever the target).
    void Refresh(std::string_view missionTarget);
    const std::vector<AutoTarget>& targets() const { return targets_; }
    const std::vector<AutoTarget>& enemies() const { return enemies_; }
    // Buildings coming down: they burst round their walls until they are gone.
    const std::vector<AutoTarget>& hazards() const { return hazards_; }
    // The collapsing building whose footprint is nearest p within `range` metres; nullptr when none.
    const AutoTarget* NearestHazard(const Vec3& p, float range) const;

    // The live target whose footprint is nearest p, skipping the objects in `skip`; nullptr when
    // none is left.
    const AutoTarget* Nearest(const Vec3& p, const std::vector<const GameObject*>& skip = {}) const;
    // The pick-up whose reward name holds `reward` ("Health", "Weapon") nearest p within `range`
    // metres; nullptr when none.
    const AutoTarget* NearestPickUp(const Vec3& p, float range, std::string_view reward) const;
    // The boss trigger still waiting nearest p (walked into to wake a boss); nullptr when none.
    const AutoTarget* NearestTrigger(const Vec3& p) const;
    // The working spawner of target kinds nearest p; nullptr when none.
    const AutoTarget* NearestSource(const Vec3& p) const;
    // The live enemy nearest p within `range` metres; nullptr when none.
    const AutoTarget* NearestEnemy(const Vec3& p, float range) const;
    // The target or enemy that owns the hit object, or nullptr.
    const AutoTarget* Owner(const GameObject* hit) const;

private:
    std::vector<AutoTarget> targets_;
    std::vector<AutoTarget> enemies_;
    std::vector<AutoTarget> hazards_;
    std::vector<AutoTarget> sources_;
    std::vector<AutoTarget> pickUps_;
    std::vector<AutoTarget> triggers_;
};

}  // namespace kx
