#pragma once
// The autopilot (--autoplay): an input source of the hero that plays in place of the devices. It
// fills the same command record as the player's input and looks the way the player looks (the hero
// turns as the mouse turns him, the camera pitches as the mouse pitches it); everything else (the
// walk, the aim ray, the weapons, the jump, bullet time) is the hero's own frame acting on it.
//
// Each frame: the nearest live target of the mission (enemies that come near first), a route to it
// around obstacles while it is out of sight or reach, the aim on it while it is in sight, the fire
// while the hero's aim ray lies on it (never grenades), the weapon that suits the range, a jump over low
// obstacles and when stuck, bullet time when hurt in a fight. It reads the world and never draws a random
// number, so a seeded run repeats exactly.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "characters/AutoPilotPath.h"
#include "characters/AutoPilotSeat.h"
#include "characters/AutoPilotTargets.h"
#include "characters/CharacterInputController.h"
#include "combat/Weapon.h"

namespace kx {

class Korvex;
class Vehicle;

class CharacterAutoInput : public CharacterInputController {
public:
    static constexpr float kTurnRate = 720.0f;     // degrees per real second, as a quick hand turns
    static constexpr float kAimGain = 0.6f;        // share of the aim error corrected per frame
    static constexpr float kAimTolerance = 3.0f;   // degrees off the aim point still fired at
    static constexpr float kSafeDistance = 12.0f;  // kept from a breaking thing (each one bursts)
    // Kept from a building's walls: it bursts round them as it comes down.
    static constexpr float kBuildingDistance = 18.0f;
    static constexpr float kRefreshSeconds = 0.5f;  // the target list is gathered again
    static constexpr float kReplanSeconds = 2.5f;   // a route is planned again
    static constexpr float kStuckSeconds = 1.5f;    // moved less than kStuckDistance in that: stuck
    static constexpr float kStuckDistance = 0.75f;  // metres
    static constexpr int kGiveUpAfterStuck = 4;     // a target that stopped the walk so often is skipped
    static constexpr float kSkipSeconds = 30.0f;    // for so long
    static constexpr float kBlockedSeconds = 1.0f;  // in sight but the shot hits something else: step aside
    static constexpr int kSidestepsBeforeWalking = 2;
    static constexpr float kPointBlank = 5.0f;    // a thing nearer than this is not fired at
    static constexpr float kSourceReach = 15.0f;  // a spawner works when the hero is nearer than its range
    static constexpr float kDodgeSeconds = 1.1f;  // a dodge one way lasts
    static constexpr float kKeepFromSoldiers = 8.0f;       // metres: nearer, he backs off as he dodges
    static constexpr float kKeepFromSoldiersHurt = 16.0f;  // and so far when hurt
    static constexpr float kWantHealth = 0.6f;             // health share below which health is fetched
    static constexpr float kHealthReach = 35.0f;           // metres walked for it
    static constexpr float kWeaponReach = 15.0f;           // and for a weapon
    static constexpr float kKeepFromBoss = 20.0f;          // metres kept from a boss
    static constexpr float kThreatRange = 45.0f;           // enemies this near are fought first
    static constexpr float kHurt = 0.5f;                   // health share below which bullet time helps
    static constexpr float kSwitchSeconds = 0.3f;          // between two weapon presses
    static constexpr float kJumpSeconds = 0.6f;            // between two jumps
    static constexpr float kWaypointReach = 0.6f;          // metres
    static constexpr float kEyeHeight = 1.6f;              // metres above the feet
    static constexpr float kTravelPitch = 5.0f;            // degrees up while walking

    // The vehicle mode: against armour it takes a vehicle (a free one near, or one it builds with
    // the number keys), walks to it and gets in with one "Use"; in the seat a driver of the vehicle's
    // class plays it; it gets out when the vehicle burns.
    static constexpr float kRideReach = 45.0f;        // metres walked to a vehicle to take it
    static constexpr float kBuildAhead = 9.0f;        // metres from the hero a vehicle is built
    static constexpr float kBuildRoom = 2.6f;         // metres of room round the built vehicle's middle
    static constexpr float kBuildSeconds = 5.0f;      // between two builds
    static constexpr float kBuildAimSeconds = 2.0f;   // a spot not aimed at in that is given up
    static constexpr int kMaxBuilds = 3;              // a mission's builds, at most
    static constexpr float kUseSeconds = 1.0f;        // between two "Use" presses
    static constexpr float kFleeSeconds = 2.0f;       // walked away from a vehicle just left
    static constexpr float kKeepTargetShare = 0.67f;  // a new target must be this much nearer

    enum class Mode { Idle, Travel, Engage, Build, Board, Drive };

    Mode mode = Mode::Idle;
    Ref<GameObject> target;  // the thing being walked to or shot at
    AutoPilotPath::Route route;
    size_t nextStep = 0;
    int routesPlanned = 0;
    int weaponPresses = 0;
    int jumps = 0;
    Ref<GameObject> ride;  // the vehicle walked to, or sat in
    int builds = 0;        // vehicles built
    int usePresses = 0;    // "Use" pressed to get in or out
    int exits = 0;         // times it got out of a vehicle
    bool driving = false;  // in a seat the last frame

    // Before the hero's frame, as the device input is.
    CharacterAutoInput() { executionOrder = -1; }

    void InitializeSpecific() override;
    void Update() override;
    void Reset() override;
    void OnDestroy() override;
    // Each frame while the hero sits in a vehicle (his object, and so this Update, is off then): the
    // seat's driver plays it through the player's named inputs (CharacterAutoInputVehicles.cpp).
    void UpdateInSeat();

    // The weapon kinds it wants, best first, for a target kind at a distance.
    static std::vector<WEAPONS> WeaponOrder(const AutoTarget& aTarget, float aDistance);
    // Metres within which a weapon kind is fired at a target (further: walk closer).
    static float EngageRange(WEAPONS aWeapon, const AutoTarget& aTarget);

private:
    void ClearCommands();
    const AutoTarget* ChooseGoal(const Vec3& position);
    bool InSight(const AutoTarget& aTarget, const Vec3& from, const Vec3& aimPoint) const;
    bool ClearShot(const Korvex& hero) const;
    static float Standoff(const AutoTarget& aTarget);
    float Aim(Korvex& hero, const Vec3& point, float dt);
    void LookLevel(Korvex& hero, const Vec3& direction, float dt);
    void SelectWeapon(Korvex& hero, const AutoTarget& aTarget, float distance);
    void Walk(const Vec3& worldDirection);
    static bool BossStandsStill(const AutoTarget& aTarget);
    Vec3 Dodge(const AutoTarget& aTarget, const Vec3& position, bool hurt);
    Vec3 FollowRoute(const AutoTarget& aTarget, const Vec3& position, float reach = -1.0f);
    // ---- the vehicle mode (CharacterAutoInputVehicles.cpp) ----
    // On foot: towards a vehicle worth taking against goal, or building one; the walk when it acts.
    std::optional<Vec3> TakeVehicle(Korvex& hero, const AutoTarget& goal, const Vec3& position, float dt);
    Vehicle* FindRide(const Vec3& position, const std::vector<std::string_view>& kinds) const;
    bool TryBuild(Korvex& hero, const std::vector<std::string_view>& kinds, const AutoTarget& goal,
                  const Vec3& position, float dt);
    bool FindBuildSpot(const Vec3& position, const Vec3& toward);
    void LeftSeat();
    const AutoTarget* SeatGoal(const Vec3& position) const;
    void WatchProgress(const Vec3& position);
    void TryJump(const Korvex& hero);
    bool Skipped(const GameObject* object) const;

    AutoPilotTargets targets_;
    float clock_ = 0.0f;  // real seconds since the autopilot started
    float nextRefresh_ = 0.0f;
    float nextPlan_ = 0.0f;
    float nextSwitch_ = 0.0f;
    float nextJump_ = 0.0f;
    float blockedSince_ = -1.0f;
    float forceTravelUntil_ = 0.0f;
    float sidestepUntil_ = 0.0f;
    float sidestepSign_ = 1.0f;
    int sidesteps_ = 0;
    float nextDodgeTurn_ = 0.0f;
    float dodgeSign_ = 1.0f;
    Vec3 progressMark_{0.0f};
    float progressSince_ = 0.0f;
    int stuckCount_ = 0;
    struct Skip {
        Ref<GameObject> object;
        float until = 0.0f;
    };
    std::vector<Skip> skipped_;
    Ref<GameObject> routeGoal_;  // what the route leads to
    std::unique_ptr<AutoPilotSeat> seat_;
    Ref<GameObject> runner_;  // keeps the seat played while the hero is off
    float nextBuild_ = 0.0f;
    float nextUse_ = 0.0f;
    Vec3 buildSpot_{0.0f};
    float buildSpotSince_ = -1.0f;  // -1: no spot chosen
    Vec3 fleeFrom_{0.0f};           // the vehicle just left
    float fleeUntil_ = -1.0f;
};

// Runs the autopilot's seat while the hero drives: an object of its own, which stays on.
class AutoPilotSeatRunner : public Behaviour {
public:
    Ref<CharacterAutoInput> autopilot;
    // Before the vehicles' seats read the inputs it sets.
    AutoPilotSeatRunner() { executionOrder = -1; }
    void Update() override;
};

}  // namespace kx
