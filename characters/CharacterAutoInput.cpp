#include "characters/CharacterAutoInput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "characters/AutoPilotAngles.h"
#include "characters/CharacterBossInput.h"
#include "characters/Korvex.h"
#include "core/Data.h"
#include "core/GameLayers.h"
#include "core/Scripts.h"
#include "missions/MissionManager.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Time.h"
#include "presentation/CameraScript.h"

namespace kx {

using AutoPilotAngles::Elevation;
using AutoPilotAngles::Heading;
using AutoPilotAngles::Level;

namespace {

bool Usable(const Weapon& w) {
    return w.type != "None" && w.initialized && (w.ammo > 0 || w.unlimitedAmmo);
}

}  // namespace

std::vector<WEAPONS> CharacterAutoInput::WeaponOrder(const AutoTarget& aTarget, float aDistance) {
    using enum WEAPONS;
    // The rocket's blast reaches 18 m: never nearer.
    if (aTarget.building) {
        if (aDistance > 20.0f) return {Rpg, AK47, Magnum, DesertEagle, Remington};
        return {AK47, Magnum, DesertEagle, Remington};
    }
    // A boss has the health of a building.
    if (aTarget.boss) {
        if (aDistance > 20.0f) return {Rpg, AK47, Magnum, DesertEagle, Remington};
        return {AK47, Remington, Magnum, DesertEagle};
    }
    // A vehicle has a hundred health and more: the rocket from outside its blast, then the heavy rounds.
    if (aTarget.vehicle) {
        if (aDistance > 20.0f) return {Rpg, Magnum, AK47, DesertEagle, Remington};
        return {Magnum, AK47, DesertEagle, Remington};
    }
    if (aDistance < 9.0f) return {Remington, AK47, DesertEagle, Magnum};
    // Small things break from one heavy round; people fall faster to a burst.
    if (!aTarget.character) return {Magnum, AK47, DesertEagle, Remington};
    if (aDistance < 30.0f) return {AK47, Magnum, DesertEagle, Remington};
    return {Magnum, AK47, DesertEagle};
}

float CharacterAutoInput::EngageRange(WEAPONS aWeapon, const AutoTarget& aTarget) {
    // A building is too big to miss.
    if (aTarget.building) return aWeapon == WEAPONS::Remington ? 15.0f : 60.0f;
    switch (aWeapon) {
        case WEAPONS::Remington:
            return 12.0f;
        case WEAPONS::DesertEagle:
            return 30.0f;
        case WEAPONS::AK47:
            return 35.0f;
        case WEAPONS::Magnum:
            return 40.0f;
        case WEAPONS::Rpg:
            return 60.0f;
    }
    return 30.0f;
}

void CharacterAutoInput::ClearCommands() {
    verAxis = horAxis = 0.0f;
    primaryFire = secondaryFire = powerOn = use = jump = dive = bulletTime = false;
    nextPrimary = previousPrimary = false;
    buildVehicle = false;
}

void CharacterAutoInput::Reset() {
    ClearCommands();
}

bool CharacterAutoInput::Skipped(const GameObject* object) const {
    return std::any_of(skipped_.begin(), skipped_.end(),
                       [&](const Skip& s) { return s.object.get() == object && s.until > clock_; });
}

const AutoTarget* CharacterAutoInput::ChooseGoal(const Vec3& position) {
    std::vector<const GameObject*> skip;
    for (const Skip& s : skipped_)
        if (s.until > clock_ && s.object) skip.push_back(s.object.get());
    const AutoTarget* nearest = targets_.Nearest(position, skip);
    // Keep the one being dealt with unless another is much nearer: no dithering between two.
    if (const GameObject* current = target.get(); current && !Skipped(current))
        for (const AutoTarget& t : targets_.targets())
            if (t.object.get() == current && t.alive()) {
                if (!nearest || nearest->FootprintDistance(position) > 0.6f * t.FootprintDistance(position))
                    return &t;
                break;
            }
    // Every target skipped: try them again rather than stand still.
    if (!nearest && !skip.empty()) {
        skipped_.clear();
        nearest = targets_.Nearest(position);
    }
    // None left in the open: to where more of them come from.
    if (!nearest) nearest = targets_.NearestSource(position);
    return nearest;
}

bool CharacterAutoInput::InSight(const AutoTarget& aTarget, const Vec3& from, const Vec3& aimPoint) const {
    RaycastHit hit;
    if (!Physics::Linecast(from, aimPoint, &hit, GameLayers::kAimMask & ~GameLayers::Bit(GameLayers::Korvex)))
        return true;
    return hit.collider && aTarget.Owns(hit.collider->gameObject());
}

float CharacterAutoInput::Standoff(const AutoTarget& aTarget) {
    if (aTarget.character) return 0.0f;
    return aTarget.building ? kBuildingDistance : kSafeDistance;
}

bool CharacterAutoInput::ClearShot(const Korvex& hero) const {
    const Weapon* w = hero.weapon;
    if (!w || !hitData.result) return true;
    // The shot leaves the muzzle for the aim ray's hit: short of it, only targets may be hit.
    const Vec3 to = hitData.position - w->bulletOrigin;
    const float length = Math::Length(to);
    if (length < 0.1f) return true;
    RaycastHit hit;
    if (!Physics::Linecast(w->bulletOrigin, w->bulletOrigin + to * ((length - 0.05f) / length), &hit,
                           GameLayers::kAimMask & ~GameLayers::Bit(GameLayers::Korvex)))
        return true;
    return hit.collider && targets_.Owner(hit.collider->gameObject());
}

float CharacterAutoInput::Aim(Korvex& hero, const Vec3& point, float dt) {
    // The hero's last aim ray: from the camera, or along the gun without one. Turning him turns both.
    const Vec3 origin = hero.rayOrigin;
    const Vec3 forward =
        Math::Length(hero.rayDirection) > Math::Epsilon ? hero.rayDirection : transform()->forward();
    const Vec3 to = point - origin;
    const float step = kTurnRate * dt;
    const float yawError = Math::DeltaAngle(Heading(forward), Heading(to));
    const float turn = std::clamp(yawError * kAimGain, -step, step);
    if (turn != 0.0f) transform()->Rotate(Math::Up, turn, Space::World);
    if (CameraScript* script = hero.cameraScript.get(); script && script->mouseSettings.mouseLookY) {
        CameraMouseSettings& m = script->mouseSettings;
        const float pitchError = Elevation(to) - Elevation(forward);
        const Vec2& limit = m.mouseLookYLimit;
        m.y = std::clamp(m.y + std::clamp(pitchError * kAimGain, -step, step), std::min(limit.x, limit.y),
                         std::max(limit.x, limit.y));
    }
    return Math::Angle(forward, to);
}

void CharacterAutoInput::LookLevel(Korvex& hero, const Vec3& direction, float dt) {
    const float step = kTurnRate * dt;
    if (Math::Length(Level(direction)) > Math::Epsilon) {
        const float yawError = Math::DeltaAngle(Heading(transform()->forward()), Heading(direction));
        const float turn = std::clamp(yawError * kAimGain, -step, step);
        if (turn != 0.0f) transform()->Rotate(Math::Up, turn, Space::World);
    }
    if (CameraScript* script = hero.cameraScript.get(); script && script->mouseSettings.mouseLookY)
        script->mouseSettings.y = Math::MoveTowards(script->mouseSettings.y, kTravelPitch, step);
}

void CharacterAutoInput::SelectWeapon(Korvex& hero, const AutoTarget& aTarget, float distance) {
    if (clock_ < nextSwitch_ || hero.weapons.empty()) return;
    const int current = hero.SlotOf(hero.currentWeapon);
    if (current < 0) return;
    for (WEAPONS kind : WeaponOrder(aTarget, distance)) {
        const int slot = hero.SlotOf(kind);
        if (slot < 0 || !Usable(*hero.weapons[slot])) continue;
        if (slot == current) return;
        // One press a step: next goes up the slots, previous down.
        if (slot > current)
            nextPrimary = true;
        else
            previousPrimary = true;
        weaponPresses += 1;
        nextSwitch_ = clock_ + kSwitchSeconds;
        return;
    }
}

bool CharacterAutoInput::BossStandsStill(const AutoTarget& aTarget) {
    // A boss that taunts, waits or calls its soldiers is not shooting: stand and aim true. One that
    // attacks, walks or jumps to its next stage is dodged.
    const GameObject* o = aTarget.object.get();
    const Character* c = aTarget.boss && o ? o->GetComponent<Character>() : nullptr;
    const auto* script = c ? dynamic_cast<const CharacterBossInput*>(c->controller.get()) : nullptr;
    if (!script) return false;
    using S = CharacterBossInput::States;
    return script->state == S::TAUNT || script->state == S::WAIT || script->state == S::IDLE ||
           script->state == S::SPAWNENEMIES;
}

Vec3 CharacterAutoInput::Dodge(const AutoTarget& aTarget, const Vec3& position, bool hurt) {
    // Side to side across the soldier's line of fire, turning at walls: a shot aimed where he stood
    // lands behind him. Backing off when too near and hurt.
    if (clock_ >= nextDodgeTurn_) {
        dodgeSign_ = -dodgeSign_;
        nextDodgeTurn_ = clock_ + kDodgeSeconds;
    }
    const Vec3 from = aTarget.object->transform()->position();
    const Vec3 away = Math::SafeNormalize(Level(position - from));
    const Vec3 side = Vec3(away.z, 0.0f, -away.x) * dodgeSign_;
    const uint32_t mask = AutoPilotPath::Settings{}.obstacleMask;
    if (Physics::Raycast(position + Vec3(0.0f, 1.0f, 0.0f), side, nullptr, 1.5f, mask)) {
        dodgeSign_ = -dodgeSign_;
        nextDodgeTurn_ = clock_ + kDodgeSeconds;
    }
    Vec3 move = Vec3(away.z, 0.0f, -away.x) * dodgeSign_;
    const float distance = Math::Length(Level(position - from));
    // A boss hits hard at any range, and hardest near: always kept off.
    const float keep = aTarget.boss ? kKeepFromBoss : hurt ? kKeepFromSoldiersHurt : kKeepFromSoldiers;
    if (distance < keep) move += away;
    return move;
}

void CharacterAutoInput::Walk(const Vec3& worldDirection) {
    const Vec3 d = Level(worldDirection);
    const float length = Math::Length(d);
    if (length < Math::Epsilon) return;
    // The motor walks along the hero's own axes.
    const Vec3 local = transform()->InverseTransformDirection(d / length);
    const Vec3 flat = Math::SafeNormalize(Vec3(local.x, 0.0f, local.z));
    horAxis = flat.x;
    verAxis = flat.z;
}

Vec3 CharacterAutoInput::FollowRoute(const AutoTarget& aTarget, const Vec3& position, float reach) {
    const bool stale =
        clock_ >= nextPlan_ || nextStep >= route.steps.size() || routeGoal_.get() != aTarget.object.get();
    routeGoal_ = aTarget.object;
    if (stale) {
        Vec3 lo, hi;
        aTarget.Bounds(lo, hi);
        const Vec3 goal = (lo + hi) * 0.5f;
        // A soldier is walked up to; a thing is shot from outside its blast.
        const float half = 0.5f * Math::Length(Level(hi - lo));
        if (reach < 0.0f)
            reach = aTarget.character ? 3.0f
                    : aTarget.source  ? kSourceReach
                                      : half + Standoff(aTarget) - 2.0f;
        route = AutoPilotPath::Find(position, goal, reach);
        nextStep = 0;
        routesPlanned += 1;
        nextPlan_ = clock_ + kReplanSeconds;
    }
    while (nextStep < route.steps.size() &&
           Math::Length(Level(route.steps[nextStep].point - position)) < kWaypointReach)
        nextStep += 1;
    if (nextStep >= route.steps.size()) {
        // Nothing (more) to follow: straight at it.
        Vec3 lo, hi;
        aTarget.Bounds(lo, hi);
        return Level((lo + hi) * 0.5f - position);
    }
    // Aim two cells ahead when the way there is clear: the walk cuts the grid's corners.
    size_t aim = nextStep;
    if (aim + 1 < route.steps.size() && !route.steps[aim].jump && !route.steps[aim + 1].jump) {
        const Vec3 body(0.0f, 1.0f, 0.0f);
        if (!Physics::Linecast(position + body, route.steps[aim + 1].point + body, nullptr,
                               AutoPilotPath::Settings{}.obstacleMask))
            aim += 1;
    }
    return Level(route.steps[aim].point - position);
}

void CharacterAutoInput::WatchProgress(const Vec3& position) {
    if (clock_ - progressSince_ < kStuckSeconds) return;
    const bool moved = Math::Length(Level(position - progressMark_)) >= kStuckDistance;
    progressMark_ = position;
    progressSince_ = clock_;
    if (moved || mode != Mode::Travel) return;
    // Stuck: jump, and look for another way.
    nextJump_ = 0.0f;
    nextPlan_ = 0.0f;
    jump = true;
    if (++stuckCount_ >= kGiveUpAfterStuck) {
        if (GameObject* t = target.get()) skipped_.push_back({t, clock_ + kSkipSeconds});
        stuckCount_ = 0;
        target = nullptr;
    }
}

void CharacterAutoInput::TryJump(const Korvex& hero) {
    const CharacterMotor* motor = hero.characterMotor.get();
    if (!motor || !motor->grounded || clock_ < nextJump_) {
        jump = false;
        return;
    }
    if (!jump && nextStep < route.steps.size() && route.steps[nextStep].jump) {
        const Vec3 p = transform()->position();
        jump = Math::Length(Level(route.steps[nextStep].point - p)) < 1.3f;
    }
    if (!jump && (verAxis != 0.0f || horAxis != 0.0f)) {
        // A knee-high obstacle right ahead, with room above it.
        const Vec3 p = transform()->position();
        const Vec3 ahead = Math::SafeNormalize(transform()->TransformDirection(Vec3(horAxis, 0.0f, verAxis)));
        const uint32_t mask = AutoPilotPath::Settings{}.obstacleMask;
        jump = Physics::Raycast(p + Vec3(0, 0.5f, 0), ahead, nullptr, 0.9f, mask) &&
               !Physics::Raycast(p + Vec3(0, 1.9f, 0), ahead, nullptr, 1.6f, mask);
    }
    if (jump) {
        nextJump_ = clock_ + kJumpSeconds;
        jumps += 1;
    }
}

void CharacterAutoInput::Update() {
    const Data* data = Scripts::data();
    if (data && data->pause) return;
    ClearCommands();
    Korvex* hero = gameObject()->GetComponent<Korvex>();
    const MissionManager* missions = Scripts::missions();
    if (!hero || hero->characterData.playerDead || hero->vehicleData.isInVehicle) return;
    if (driving) LeftSeat();
    // Real seconds: the look and the timers keep their pace in bullet time.
    const float dt = Time::unscaledDeltaTime();
    clock_ += dt;
    if (clock_ >= nextRefresh_) {
        const bool playing = missions && missions->missionData && missions->missionInProgress;
        targets_.Refresh(playing ? std::string_view(missions->missionData->target) : std::string_view());
        nextRefresh_ = clock_ + kRefreshSeconds;
    }
    const Vec3 position = transform()->position();
    const Vec3 eye = position + Vec3(0.0f, kEyeHeight, 0.0f);

    // An enemy in sight and near comes first, whatever the mission asks for.
    const AutoTarget* threat = targets_.NearestEnemy(position, kThreatRange);
    if (threat && !InSight(*threat, eye, threat->AimPoint(eye))) threat = nullptr;
    const AutoTarget* goal = ChooseGoal(position);
    const AutoTarget* shoot = threat ? threat : goal;
    if (!shoot) {
        mode = Mode::Idle;
        target = nullptr;
        LookLevel(*hero, transform()->forward(), dt);
        return;
    }
    if (shoot->object.get() != target.get()) {
        target = shoot->object;
        const Vec3 at = shoot->object->transform()->position();
        char line[160];
        std::snprintf(line, sizeof line,
                      "[Autopilot] frame %lld: after %s \"%s\" at (%.0f, %.0f, %.0f), %.0f m away",
                      static_cast<long long>(Time::frameCount()), shoot->kind.c_str(),
                      shoot->object->name().c_str(), at.x, at.y, at.z, shoot->FootprintDistance(position));
        Log::Info(line);
        stuckCount_ = 0;
        blockedSince_ = -1.0f;
        sidesteps_ = 0;
        nextPlan_ = 0.0f;
    }
    const Vec3 aimPoint = shoot->AimPoint(eye);
    const float distance = Math::Distance(eye, aimPoint);
    SelectWeapon(*hero, *shoot, distance);
    const float range = EngageRange(hero->currentWeapon, *shoot);
    const bool inSight = InSight(*shoot, eye, aimPoint);
    mode = !shoot->source && inSight && distance <= range && clock_ >= forceTravelUntil_ ? Mode::Engage
                                                                                         : Mode::Travel;

    // Armour is fought from a vehicle: to one first (or build one).
    const std::optional<Vec3> walk = goal ? TakeVehicle(*hero, *goal, position, dt) : std::nullopt;
    Vec3 move(0.0f);
    if (walk) {
        move = *walk;
    } else if (mode == Mode::Engage) {
        const float error = Aim(*hero, aimPoint, dt);
        // Fired while the hero's aim ray lies on a target and nothing else stands in the gun's way,
        // unless the target would burst beside him.
        const AutoTarget* under = targets_.Owner(hitData.gameObject.get());
        const bool onTarget =
            hitData.result && under && ClearShot(*hero) &&
            (under->character || under->building || under->FootprintDistance(position) > kPointBlank);
        primaryFire = onTarget;
        // No grenades: a lob that clips a lamp post or a crate bursts beside the thrower and sets the
        // street's props going off one after another.
        if (onTarget) {
            blockedSince_ = -1.0f;
        } else if (error < kAimTolerance && clock_ >= sidestepUntil_) {
            // Aimed, but something else takes the shot: a step aside opens another line.
            if (blockedSince_ < 0.0f) blockedSince_ = clock_;
            if (clock_ - blockedSince_ > kBlockedSeconds) {
                sidestepUntil_ = clock_ + kBlockedSeconds;
                sidestepSign_ = -sidestepSign_;
                blockedSince_ = -1.0f;
                // Steps aside did not help: walk on, when that does not lead into the blast.
                if (++sidesteps_ > kSidestepsBeforeWalking &&
                    shoot->FootprintDistance(position) > Standoff(*shoot)) {
                    forceTravelUntil_ = clock_ + kBlockedSeconds;
                    sidesteps_ = 0;
                }
            }
        }
        if (clock_ < sidestepUntil_) move = transform()->right() * sidestepSign_;
        const float health = hero->characterData.maxHealth > 0.0f
                                 ? hero->characterData.health / hero->characterData.maxHealth
                                 : 1.0f;
        const bool bossNear = shoot->boss && shoot->FootprintDistance(position) < kKeepFromBoss;
        if (shoot->character && (bossNear || !BossStandsStill(*shoot)))
            move = Dodge(*shoot, position, health < kHurt);
        // Away from what will burst, keeping the aim.
        if (shoot->FootprintDistance(position) < Standoff(*shoot)) {
            Vec3 lo, hi;
            shoot->Bounds(lo, hi);
            move += Math::SafeNormalize(Level(position - (lo + hi) * 0.5f));
        }
        bulletTime = threat && health < kHurt;
    } else {
        move = FollowRoute(*shoot, position);
        if (threat)
            Aim(*hero, aimPoint, dt);
        else
            LookLevel(*hero, move, dt);
    }
    // A boss sleeps (and takes no harm) until the hero walks into its trigger: there first, eyes on it.
    if (shoot->boss && shoot->asleep())
        if (const AutoTarget* wake = targets_.NearestTrigger(position)) {
            mode = Mode::Travel;
            move = FollowRoute(*wake, position);
            Aim(*hero, aimPoint, dt);
            primaryFire = secondaryFire = false;
        }
    // Health when hurt, a weapon when one lies near: walked over, the fight going on.
    const float share = hero->characterData.maxHealth > 0.0f
                            ? hero->characterData.health / hero->characterData.maxHealth
                            : 1.0f;
    const AutoTarget* pickUp =
        share < kWantHealth ? targets_.NearestPickUp(position, kHealthReach, "Health") : nullptr;
    if (!pickUp) pickUp = targets_.NearestPickUp(position, kWeaponReach, "Weapon");
    if (pickUp) {
        move = FollowRoute(*pickUp, position);
        if (mode != Mode::Engage) LookLevel(*hero, move, dt);
    }
    // A building coming down bursts round its walls: away from it first.
    if (const AutoTarget* hazard = targets_.NearestHazard(position, kBuildingDistance)) {
        Vec3 lo, hi;
        hazard->Bounds(lo, hi);
        move = Level(position - (lo + hi) * 0.5f);
        primaryFire = secondaryFire = false;
    }
    // Just out of a vehicle: off its roof and away, before it bursts under the fire it drew.
    if (clock_ < fleeUntil_) {
        move = Level(position - fleeFrom_);
        if (Math::Length(move) < Math::Epsilon) move = transform()->forward();
    }
    Walk(move);
    WatchProgress(position);
    TryJump(*hero);
}

KX_REGISTER_CLASS(CharacterAutoInput);

}  // namespace kx
