/*
 * Sorts the scene's fightable, reachable and dangerous objects into six lists on each Refresh,
 * then answers nearest-of and ownership queries from them. An entry's flags choose which component
 * tells whether it still lives and what shape it has. The lists are snapshots while the scene
 * moves on, so the queries look at the object again and pass over entries that have died since.
 * The pointers they return lead into the lists and hold only until the next Refresh.
 */
#include "characters/AutoPilotTargets.h"

#include <algorithm>
#include <limits>

#include "characters/Boss.h"
#include "characters/BossActivationTrigger.h"
#include "characters/Character.h"
#include "characters/CharacterManager.h"
#include "characters/Korvex.h"
#include "combat/Destructible.h"
#include "combat/DestructibleBuilding.h"
#include "core/Scripts.h"
#include "missions/MissionManager.h"
#include "missions/PickUp.h"
#include "missions/Spawner.h"
#include "platform/Collider.h"
#include "platform/World.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleBounds.h"
#include "vehicles/VehicleManager.h"

namespace kx {

namespace {

// A character's box around its origin (at its feet).
constexpr float kCharacterHalfWidth = 0.35f;
constexpr float kCharacterHeight = 1.85f;
constexpr float kChestHeight = 1.25f;
// Aimed this far inside a building's wall, and this far above its foot at the least.
constexpr float kWallInset = 0.5f;
constexpr float kWallLowest = 1.0f;

float HorizontalDistance(const Vec3& a, const Vec3& b) {
    return Math::Length(Vec3(a.x - b.x, 0.0f, a.z - b.z));
}

constexpr float kUnbounded = std::numeric_limits<float>::infinity();
// Both d < best and d <= best are false for a NaN, so such an entry loses in either mode of
// Closest without a test of its own. This needs IEEE comparisons, which fast-math options may
// drop.
constexpr float kNone = std::numeric_limits<float>::quiet_NaN();  // a distance that never counts

// The entry nearest by `distance` (kNone: passed over). Within a range the last of equals wins,
// unbounded the first, as each search has always chosen.
template <class Distance>
const AutoTarget* Closest(const std::vector<AutoTarget>& list, float range, Distance distance) {
    const bool bounded = range != kUnbounded;
    const AutoTarget* best = nullptr;
    // Starting from the range lets one comparison serve as both range check and best so far. With
    // range 10 and distances 4, 7, 4 the third entry wins through <=; unbounded, the first 4
    // stays. An entry at exactly 10 still counts.
    float bestDistance = range;
    for (const AutoTarget& t : list) {
        const float d = distance(t);
        if (bounded ? d <= bestDistance : d < bestDistance) {
            bestDistance = d;
            best = &t;
        }
    }
    return best;
}

}  // namespace

// The first flag set in this order decides; an entry with none of them, a building included, is
// judged as a Destructible. The component is fetched anew on each call because an object can
// outlast it: a killed boss's body lies for some seconds after its Boss component is destroyed.
bool AutoTarget::alive() const {
    const GameObject* o = object.get();
    // An inactive object counts as gone, which is how a boss trigger's entry drops out once Touch
    // has switched its object off.
    if (!o || !o->activeInHierarchy()) return false;
    if (trigger) {
        const BossActivationTrigger* b = o->GetComponent<BossActivationTrigger>();
        return b && b->enabled();
    }
    if (pickUp) {
        const PickUp* u = o->GetComponent<PickUp>();
        return u && u->pickUpActive;
    }
    if (source) {
        const Spawner* s = o->GetComponent<Spawner>();
        return s && s->spawnerActive && s->spawnerData.amount > 0;
    }
    if (character) {
        const Character* c = o->GetComponent<Character>();
        return c && !c->characterData.playerDead;
    }
    if (vehicle) {
        // A wrecked one leaves its hull behind without the component.
        const Vehicle* v = o->GetComponent<Vehicle>();
        return v && !v->vehicleData.destroyed;
    }
    const Destructible* d = o->GetComponent<Destructible>();
    return d && !d->destructibleData.destroyed;
}

bool AutoTarget::asleep() const {
    const Boss* b = boss ? object.get()->GetComponent<Boss>() : nullptr;
    return b && !b->bossData.active;
}

void AutoTarget::Bounds(Vec3& lo, Vec3& hi) const {
    const GameObject* o = object.get();
    if (!o) {
        // With the object gone the box is a single point at the world origin, not an error, so a
        // caller must check alive() before it trusts a distance or an aim point.
        lo = hi = Vec3(0.0f);
        return;
    }
    const Vec3 p = o->transform()->position();
    if (character) {
        lo = p - Vec3(kCharacterHalfWidth, 0.0f, kCharacterHalfWidth);
        hi = p + Vec3(kCharacterHalfWidth, kCharacterHeight, kCharacterHalfWidth);
        return;
    }
    if (vehicle) {
        // What draws of it: the root holds no collider of its own.
        const Vehicle* v = o->GetComponent<Vehicle>();
        const GameObject* model = v && v->boundsObject ? v->boundsObject.get() : o;
        if (VehicleBounds::Of(model, lo, hi)) return;
        lo = hi = p;
        return;
    }
    if (const Collider* collider = o->GetComponent<Collider>()) {
        collider->Bounds(lo, hi);
        // A box with hi.x below lo.x is taken as empty, and the object's position stands in for
        // it.
        if (hi.x >= lo.x) return;
    }
    lo = hi = p;
}

Vec3 AutoTarget::AimPoint(const Vec3& eye) const {
    Vec3 lo, hi;
    Bounds(lo, hi);
    if (character) return object->transform()->position() + Vec3(0.0f, kChestHeight, 0.0f);
    const Vec3 c = (lo + hi) * 0.5f;
    if (!building) return c;
    // The nearest point of the walls, a little inside them, at the eye's height.
    const Vec3 inLo = glm::min(lo + Vec3(kWallInset), c), inHi = glm::max(hi - Vec3(kWallInset), c);
    // For walls from (0, 0, 0) to (10, 8, 6) and an eye at (-20, 1.6, 3), the point is (0.5, 1.6,
    // 3). In a building only 0.6 wide the insets would cross, so inLo and inHi are both held at
    // the centre, 0.3; std::clamp requires its low bound not to exceed its high one. The min with
    // c.y does the same for a building under two metres tall.
    return Vec3(std::clamp(eye.x, inLo.x, inHi.x),
                std::clamp(eye.y, std::min(lo.y + kWallLowest, c.y), inHi.y),
                std::clamp(eye.z, inLo.z, inHi.z));
}

// Clamping p to the box gives the nearest footprint point, so the result is 0 anywhere inside,
// above or below it. For a footprint of x 0 to 10 and z 0 to 6, p at x 13, z 10 is 3 and 4 off,
// hence 5 away.
float AutoTarget::FootprintDistance(const Vec3& p) const {
    Vec3 lo, hi;
    Bounds(lo, hi);
    const Vec3 nearest(std::clamp(p.x, lo.x, hi.x), p.y, std::clamp(p.z, lo.z, hi.z));
    return HorizontalDistance(p, nearest);
}

// Climbs from the hit object to its ancestors, so a hit on a child part counts for the target, but
// a hit on the target's own parent does not.
bool AutoTarget::Owns(const GameObject* hit) const {
    const GameObject* o = object.get();
    if (!o || !hit) return false;
    for (const Transform* t = hit->transform(); t; t = t->parent())
        if (t == o->transform()) return true;
    return false;
}

bool AutoPilotTargets::Matches(std::string_view kind, std::string_view missionTarget) {
    if (kind == missionTarget) return true;
    // Only the mission's target is expanded into its members; kind is compared as it stands.
    const std::vector<std::string_view>& group = MissionManager::GroupMembers(missionTarget);
    return std::find(group.begin(), group.end(), kind) != group.end();
}

void AutoPilotTargets::Refresh(std::string_view missionTarget) {
    targets_.clear();
    enemies_.clear();
    hazards_.clear();
    sources_.clear();
    pickUps_.clear();
    triggers_.clear();
    for (Transform* root : World::Roots())
        for (Destructible* d : root->gameObject()->GetComponentsInChildren<Destructible>()) {
            const auto* building = dynamic_cast<const DestructibleBuilding*>(d);
            AutoTarget t{.object = d->gameObject(),
                         .kind = d->destructibleData.type,
                         .character = false,
                         .building = building != nullptr};
            // A collapsing building is a hazard whatever the mission wants, and this test comes
            // first so that one of the target's kind is not also listed as something to shoot.
            if (building && building->state == DestructibleBuilding::State::DESTROY)
                hazards_.push_back(std::move(t));
            else if (!d->destructibleData.destroyed && Matches(d->destructibleData.type, missionTarget))
                targets_.push_back(std::move(t));
        }
    if (const VehicleManager* manager = Scripts::vehicleManager())
        for (const Ref<GameObject>& ref : manager->vehicles) {
            const Vehicle* v = ref ? ref->GetComponent<Vehicle>() : nullptr;
            // The enemy's and the traffic's, which have drivers of their own: the mission counts the
            // hero's parked and built ones too, but wrecking his own rides is no way to play.
            if (!v || v->vehicleData.destroyed || v->vehicleInUseData.inUse ||
                v->createdController == VEHICLE_CONTROLLER::Empty)
                continue;
            if (Matches(v->vehicleData.prefab, missionTarget))
                targets_.push_back({.object = ref.get(), .kind = v->vehicleData.prefab, .vehicle = true});
        }
    for (Transform* root : World::Roots())
        for (Spawner* s : root->gameObject()->GetComponentsInChildren<Spawner>())
            if (s->spawnerActive && s->spawnerData.amount > 0 &&
                s->spawnerData.type == SPAWNER_TYPES::Enemy && Matches(s->spawnerData.subType, missionTarget))
                sources_.push_back(
                    {.object = s->gameObject(), .kind = s->spawnerData.subType, .source = true});
    // Triggers and pick-ups are gathered without regard to the mission's target.
    for (Transform* root : World::Roots())
        for (BossActivationTrigger* b : root->gameObject()->GetComponentsInChildren<BossActivationTrigger>())
            if (b->enabled())
                triggers_.push_back({.object = b->gameObject(), .kind = "Trigger", .trigger = true});
    for (Transform* root : World::Roots())
        for (PickUp* u : root->gameObject()->GetComponentsInChildren<PickUp>())
            if (u->pickUpActive)
                pickUps_.push_back({.object = u->gameObject(), .kind = u->pickUp, .pickUp = true});
    const CharacterManager* characters = Scripts::characters();
    const GameObject* holder = characters ? characters->characterHolder.get() : nullptr;
    // Characters come last, so without a holder the other lists are still complete and only the
    // characters are left out.
    if (!holder) return;
    for (const Transform* child : holder->transform()->children()) {
        const Character* c = child->gameObject()->GetComponent<Character>();
        // Korvex is the hero, who sits in the same holder and must not become his own target.
        if (!c || dynamic_cast<const Korvex*>(c) || c->characterData.playerDead) continue;
        AutoTarget t{.object = child->gameObject(),
                     .kind = c->type,
                     .character = true,
                     .building = false,
                     .boss = dynamic_cast<const Boss*>(c) != nullptr};
        // An AI character of the target's kind goes into both lists. The copy has to come before
        // the move below, which would leave t's kind and object unspecified.
        if (c->characterData.AI) enemies_.push_back(t);
        if (Matches(c->type, missionTarget)) targets_.push_back(std::move(t));
    }
}

const AutoTarget* AutoPilotTargets::Nearest(const Vec3& p, const std::vector<const GameObject*>& skip) const {
    // alive() is asked before the distance, so an object that has vanished is not measured from
    // the origin. The skip list is matched by object, not by entry, so it stays usable across a
    // Refresh.
    return Closest(targets_, kUnbounded, [&](const AutoTarget& t) {
        return t.alive() && std::find(skip.begin(), skip.end(), t.object.get()) == skip.end()
                   ? t.FootprintDistance(p)
                   : kNone;
    });
}

const AutoTarget* AutoPilotTargets::NearestPickUp(const Vec3& p, float range, std::string_view reward) const {
    return Closest(pickUps_, range, [&](const AutoTarget& t) {
        // The reward is matched as a case-sensitive part of the pick-up's name.
        return t.kind.find(reward) != std::string::npos && t.alive() ? t.FootprintDistance(p) : kNone;
    });
}

const AutoTarget* AutoPilotTargets::NearestTrigger(const Vec3& p) const {
    return Closest(triggers_, kUnbounded,
                   [&](const AutoTarget& t) { return t.alive() ? t.FootprintDistance(p) : kNone; });
}

const AutoTarget* AutoPilotTargets::NearestSource(const Vec3& p) const {
    return Closest(sources_, kUnbounded,
                   [&](const AutoTarget& t) { return t.alive() ? t.FootprintDistance(p) : kNone; });
}

// Measures straight to the enemy's origin, height included, unlike the footprint searches: an
// enemy 3 m aside and 4 m up is 5 m away.
const AutoTarget* AutoPilotTargets::NearestEnemy(const Vec3& p, float range) const {
    return Closest(enemies_, range, [&](const AutoTarget& t) {
        return t.alive() ? Math::Distance(t.object->transform()->position(), p) : kNone;
    });
}

const AutoTarget* AutoPilotTargets::NearestHazard(const Vec3& p, float range) const {
    return Closest(hazards_, range, [&](const AutoTarget& t) {
        // The state is read again instead of asking alive(), which looks at the destroyed flag and
        // knows nothing of a collapse. The entry stops counting as soon as the building leaves
        // DESTROY.
        const auto* b = t.object ? t.object->GetComponent<DestructibleBuilding>() : nullptr;
        return b && b->state == DestructibleBuilding::State::DESTROY ? t.FootprintDistance(p) : kNone;
    });
}

const AutoTarget* AutoPilotTargets::Owner(const GameObject* hit) const {
    // Targets are searched first, so a character in both lists is returned as its targets_ entry.
    // A hit on a dead one finds no owner.
    for (const std::vector<AutoTarget>* list : {&targets_, &enemies_})
        for (const AutoTarget& t : *list)
            if (t.alive() && t.Owns(hit)) return &t;
    return nullptr;
}

}  // namespace kx
