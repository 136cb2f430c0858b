// The autopilot's vehicle mode: taking a vehicle on foot, and playing its seat.
#include <algorithm>
#include <cstdio>

#include "characters/CharacterAutoInput.h"
#include "characters/Korvex.h"
#include "core/Data.h"
#include "core/GameLayers.h"
#include "core/Scripts.h"
#include "missions/MissionManager.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleBounds.h"
#include "vehicles/VehicleManager.h"

namespace kx {

namespace {

// Drops the height, so that lengths and directions taken from the result are measured along the
// ground only.
Vec3 Level(const Vec3& v) {
    return Vec3(v.x, 0.0f, v.z);
}

void Say(const char* what, const Vehicle& v) {
    char line[160];
    // The line is cut at 159 characters when the names are long; it never runs past the buffer.
    std::snprintf(line, sizeof line, "[Autopilot] frame %lld: %s %s \"%s\"",
                  static_cast<long long>(Time::frameCount()), what, v.vehicleData.prefab.c_str(),
                  v.gameObject()->name().c_str());
    Log::Info(line);
}

// A driver plays vehicles of this kind.
bool HasSeat(std::string_view kind) {
    const VehicleManager* manager = Scripts::vehicleManager();
    // The kind must be among the available vehicles before its data is bound below.
    if (!manager || std::find(manager->availableVehicles.begin(), manager->availableVehicles.end(), kind) ==
                        manager->availableVehicles.end())
        return false;
    const VehicleData data = VehicleManager::BindVehicle(kind);
    // A driver is made and thrown away at once: whether there is one for this class and type is
    // the whole answer.
    return AutoPilotSeat::Make(VehicleManager::ClassFor(kind, data),
                               EnumItemName(EnumNames<VEHICLE_TYPES>::items, int(data.type))) != nullptr;
}

}  // namespace

void CharacterAutoInput::InitializeSpecific() {
    // The runner is made once, however often set-up runs. It calls back through its autopilot
    // reference, and runner_ is kept so that OnDestroy can end it.
    if (runner_) return;
    GameObject* holder = GameObject::Create("AutopilotSeat");
    auto* runner = holder->AddComponent<AutoPilotSeatRunner>();
    runner->autopilot = this;
    runner_ = holder;
}

void CharacterAutoInput::OnDestroy() {
    // The holder is an object of its own, so it is destroyed here by hand. Inputs still held from
    // a seat are released too, or they would outlast the autopilot that set them.
    if (GameObject* holder = runner_.get()) kx::Destroy(holder);
    if (driving) AutoPilotSeatInput::Release();
}

void AutoPilotSeatRunner::Update() {
    if (CharacterAutoInput* a = autopilot.get()) a->UpdateInSeat();
}

// Nearest usable vehicle by ground distance, or null. The search starts with kRideReach as its
// best, so a vehicle at exactly 45 m still counts and one beyond is never taken.
Vehicle* CharacterAutoInput::FindRide(const Vec3& position,
                                      const std::vector<std::string_view>& kinds) const {
    const VehicleManager* manager = Scripts::vehicleManager();
    if (!manager) return nullptr;
    Vehicle* best = nullptr;
    float bestDistance = kRideReach;
    for (const Ref<GameObject>& ref : manager->vehicles) {
        Vehicle* v = ref ? ref->GetComponent<Vehicle>() : nullptr;
        // A free seat: parked or built, not an enemy's (their seats are taken by their AI).
        if (!v || v->vehicleData.destroyed || v->vehicleInUseData.inUse ||
            v->createdController != VEHICLE_CONTROLLER::Empty || Skipped(ref.get()))
            continue;
        if (std::find(kinds.begin(), kinds.end(), v->vehicleData.prefab) == kinds.end()) continue;
        // A throwaway driver is asked whether it would keep this seat. UpdateInSeat leaves a
        // vehicle on the same test, so without it he could get in only to get straight out.
        const std::unique_ptr<AutoPilotSeat> seat = AutoPilotSeat::Make(*v);
        if (!seat || !seat->KeepSeat(*v)) continue;
        const float d = Math::Length(Level(v->transform()->position() - position));
        if (d <= bestDistance) {
            bestDistance = d;
            best = v;
        }
    }
    return best;
}

// Tries eight directions, 9 m out, and stores the first spot that passes in buildSpot_ with the
// time it was chosen. The room test is a sphere of 2.6 m centred 3 m above the ground, so it
// starts 0.4 m up and does not touch level ground. On failure both fields keep their values.
bool CharacterAutoInput::FindBuildSpot(const Vec3& position, const Vec3& toward) {
    // Towards the goal first, then further round either way.
    const Vec3 ahead = Math::Length(Level(toward)) > Math::Epsilon ? Math::SafeNormalize(Level(toward))
                                                                   : transform()->forward();
    // Default is the only layer a vehicle may stand on; it is part of solid as well, and is taken
    // out again for the sight line below.
    const uint32_t ground = GameLayers::Bit(GameLayers::Default);
    const uint32_t solid = GameLayers::Bit(GameLayers::Default) | GameLayers::Bit(GameLayers::Buildings) |
                           GameLayers::Bit(GameLayers::Destructibles) | GameLayers::Bit(GameLayers::Vehicles);
    for (const float turn : {0.0f, 45.0f, -45.0f, 90.0f, -90.0f, 135.0f, -135.0f, 180.0f}) {
        const Vec3 d = Math::Euler(Vec3(0.0f, turn, 0.0f)) * ahead;
        // The ray runs from 4 m above the hero's height to 4 m below it. Its first hit must be on
        // the Default layer and within 1 m of his height, so a roof, a wreck or a drop at the spot
        // rules the direction out.
        const Vec3 over = position + d * kBuildAhead + Vec3(0.0f, 4.0f, 0.0f);
        RaycastHit hit;
        if (!Physics::Raycast(over, Math::Down, &hit, 8.0f, solid) || !hit.gameObject() ||
            hit.gameObject()->layer() != GameLayers::Default || std::abs(hit.point.y - position.y) > 1.0f)
            continue;
        // Room for the hull, and the ground seen from the hero (the aim ray must land there).
        if (Physics::CheckSphere(hit.point + Vec3(0.0f, kBuildRoom + 0.4f, 0.0f), kBuildRoom, solid))
            continue;
        const Vec3 body(0.0f, 1.0f, 0.0f);
        // Checked 1 m above both ends and without the Default layer: buildings, destructibles and
        // vehicles in between block the spot, the ground does not.
        if (Physics::Linecast(position + body, hit.point + body, nullptr, solid & ~ground)) continue;
        buildSpot_ = hit.point;
        buildSpotSince_ = clock_;
        return true;
    }
    return false;
}

// True means the hero is busy with a build, which includes the frames in which he still turns to
// the spot; false leaves him free to do something else.
bool CharacterAutoInput::TryBuild(Korvex& hero, const std::vector<std::string_view>& kinds,
                                  const AutoTarget& goal, const Vec3& position, float dt) {
    const VehicleManager* manager = Scripts::vehicleManager();
    if (!manager || builds >= kMaxBuilds || clock_ < nextBuild_) return false;
    // The order of kinds decides, not the order of the generator's list. The index is a place in
    // generatorVehicles, and that is what selectedVehicle carries.
    int index = -1;
    for (std::string_view kind : kinds) {
        const auto& list = manager->generatorVehicles;
        const auto it = std::find(list.begin(), list.end(), kind);
        if (it != list.end() && HasSeat(kind)) {
            index = int(it - list.begin());
            break;
        }
    }
    if (index < 0) return false;
    // With a spot chosen at 10 s and not yet used, the first frame after 12 s drops it, and no new
    // one is looked for until 2 s later.
    if (buildSpotSince_ >= 0.0f && clock_ - buildSpotSince_ > kBuildAimSeconds) {
        // Not aimed at in time: another spot, later.
        buildSpotSince_ = -1.0f;
        nextBuild_ = clock_ + kBuildAimSeconds;
        return false;
    }
    if (buildSpotSince_ < 0.0f) {
        Vec3 lo, hi;
        goal.Bounds(lo, hi);
        if (!FindBuildSpot(position, (lo + hi) * 0.5f - position)) {
            // No room in any direction: the casts are not repeated each frame but again after
            // kBuildAimSeconds.
            nextBuild_ = clock_ + kBuildAimSeconds;
            return false;
        }
    }
    mode = Mode::Build;
    // The number key builds where the aim ray lands, as the player's does.
    const float error = Aim(hero, buildSpot_, dt);
    // A small aim error is not enough: something nearer may stop the ray, so the point it really
    // hits must be within 1.5 m of the spot and not too close to the hero.
    if (error < 1.0f && hitData.result && hitData.distance >= Korvex::kBuildMinDistance &&
        Math::Length(hitData.position - buildSpot_) < 1.5f) {
        selectedVehicle = index;
        buildVehicle = true;
        // Counted when the command is given, towards kMaxBuilds. Clearing the spot makes the next
        // build search afresh.
        builds += 1;
        nextBuild_ = clock_ + kBuildSeconds;
        buildSpotSince_ = -1.0f;
        char line[120];
        std::snprintf(line, sizeof line, "[Autopilot] frame %lld: builds %s",
                      static_cast<long long>(Time::frameCount()),
                      manager->generatorVehicles[size_t(index)].c_str());
        Log::Info(line);
    }
    return true;
}

// A free vehicle in reach comes before building one. The result has three meanings: a direction to
// walk, a zero vector to stand still while building, and no value when the caller should carry on
// on foot.
std::optional<Vec3> CharacterAutoInput::TakeVehicle(Korvex& hero, const AutoTarget& goal,
                                                    const Vec3& position, float dt) {
    const std::vector<std::string_view>& kinds = AutoPilotSeat::VehiclesFor(goal.kind);
    if (kinds.empty()) return std::nullopt;
    if (Vehicle* v = FindRide(position, kinds)) {
        if (ride.get() != v->gameObject()) {
            ride = v->gameObject();
            Say("walks to", *v);
        }
        mode = Mode::Board;
        // A spot chosen earlier is dropped, or its aiming time would already have run out when
        // building is next tried.
        buildSpotSince_ = -1.0f;
        // The vehicle is wrapped as a target so that bounds, footprint distance and route
        // following work on it as on an enemy.
        const AutoTarget at{.object = v->gameObject(), .kind = v->vehicleData.prefab, .vehicle = true};
        Vec3 lo, hi;
        at.Bounds(lo, hi);
        const Vec3 centre = (lo + hi) * 0.5f;
        // In reach from its side: the hero's entry ray is 2.5 m long.
        const float side = 0.5f * std::min(hi.x - lo.x, hi.z - lo.z);
        // The hero must have this very vehicle in reach, not another one beside it. The wait keeps
        // the press from being repeated on each frame while he gets in.
        if (hero.vehicleData.canEnterVehicle && hero.vehicleData.vehicle.get() == v->gameObject() &&
            clock_ >= nextUse_) {
            use = true;
            usePresses += 1;
            nextUse_ = clock_ + kUseSeconds;
        }
        // Within 2 m of the hull he walks straight at its middle; the route is for the way there.
        const Vec3 walk = at.FootprintDistance(position) < 2.0f ? Level(centre - position)
                                                                : FollowRoute(at, position, side + 1.5f);
        // Eyes on it: the hero's reach takes the vehicle in view.
        LookLevel(hero, centre - position, dt);
        return walk;
    }
    ride = nullptr;
    if (TryBuild(hero, kinds, goal, position, dt)) return Vec3(0.0f);
    return std::nullopt;
}

// Brings the autopilot back to its state on foot. The held inputs go first, so nothing pressed for
// the vehicle acts on the hero.
void CharacterAutoInput::LeftSeat() {
    AutoPilotSeatInput::Release();
    driving = false;
    seat_.reset();
    exits += 1;
    // The wreck may be gone already; then there is nothing to flee from or to skip.
    if (GameObject* left = ride.get()) {
        const Vehicle* v = left->GetComponent<Vehicle>();
        if (v) Say("gets out of", *v);
        fleeFrom_ = left->transform()->position();
        fleeUntil_ = clock_ + kFleeSeconds;
        // Not taken again while it burns down.
        skipped_.push_back({left, clock_ + kSkipSeconds});
    }
    ride = nullptr;
    // Puts the next plan in the past, so a route is due at once from where he now stands.
    nextPlan_ = 0.0f;
}

const AutoTarget* CharacterAutoInput::SeatGoal(const Vec3& position) const {
    // The nearest one the seat can fight; the one fought keeps its place unless another is much nearer.
    const AutoTarget* nearest = nullptr;
    const AutoTarget* current = nullptr;
    float best = 0.0f;
    for (const AutoTarget& t : targets_.targets()) {
        // Without a driver every live target counts.
        if (!t.alive() || (seat_ && !seat_->Reaches(t))) continue;
        const float d = t.FootprintDistance(position);
        if (!nearest || d < best) {
            nearest = &t;
            best = d;
        }
        if (t.object.get() == target.get()) current = &t;
    }
    // With the current target at 30 m, another takes over only at 20.1 m or nearer. This keeps the
    // vehicle from swinging between two targets at much the same distance.
    if (current && nearest && best > kKeepTargetShare * current->FootprintDistance(position)) return current;
    return nearest;
}

void CharacterAutoInput::UpdateInSeat() {
    const Data* data = Scripts::data();
    // Left before the clock moves, so the autopilot's waits stand still during a pause.
    if (data && data->pause) return;
    Korvex* hero = gameObject()->GetComponent<Korvex>();
    if (!hero || !hero->vehicleData.isInVehicle) {
        // Out (or thrown out by the wreck) while his own frame may not run (the mission over):
        // nothing of the seat stays held for the screens that follow.
        if (driving) LeftSeat();
        return;
    }
    // Unscaled time, so slow motion does not stretch the waits.
    const float dt = Time::unscaledDeltaTime();
    clock_ += dt;
    Vehicle* v = ride ? ride->GetComponent<Vehicle>() : nullptr;
    // The driver entry decides which vehicle he is in. If ride is empty or another one, the
    // manager's list is searched for the one he drives.
    if (!v || v->vehicleInUseData.driver.get() != gameObject()) {
        v = nullptr;
        if (const VehicleManager* manager = Scripts::vehicleManager())
            for (const Ref<GameObject>& ref : manager->vehicles)
                if (Vehicle* c = ref ? ref->GetComponent<Vehicle>() : nullptr;
                    c && c->vehicleInUseData.driver.get() == gameObject())
                    v = c;
        ride = v ? v->gameObject() : nullptr;
    }
    if (!v) return;
    if (!driving) {
        driving = true;
        // Made once per ride. It may be null, which the test further down treats as a reason to
        // get out.
        seat_ = AutoPilotSeat::Make(*v);
        Say("drives", *v);
    }
    const MissionManager* missions = Scripts::missions();
    if (clock_ >= nextRefresh_) {
        const bool playing = missions && missions->missionData && missions->missionInProgress;
        targets_.Refresh(playing ? std::string_view(missions->missionData->target) : std::string_view());
        nextRefresh_ = clock_ + kRefreshSeconds;
    }
    const Vec3 position = v->transform()->position();
    const AutoTarget* goal = SeatGoal(position);
    // Begins empty each frame, so nothing is carried over from the last one.
    AutoPilotSeatInput input;
    // Out when it burns, when no driver plays it, or when what is left is beyond the seat's reach.
    const bool unreachable = !goal && targets_.Nearest(position) != nullptr;
    if (!seat_ || !seat_->KeepSeat(*v) || unreachable) {
        if (clock_ >= nextUse_) {
            input.use = true;
            usePresses += 1;
            nextUse_ = clock_ + kUseSeconds;
        }
    } else {
        mode = Mode::Drive;
        if (goal && goal->object.get() != target.get()) {
            // Also the target SeatGoal favours on the next frame.
            target = goal->object;
            const Vec3 at = goal->object->transform()->position();
            char line[160];
            std::snprintf(line, sizeof line,
                          "[Autopilot] frame %lld: drives after %s \"%s\" at (%.0f, %.0f, %.0f)",
                          static_cast<long long>(Time::frameCount()), goal->kind.c_str(),
                          goal->object->name().c_str(), at.x, at.y, at.z);
            Log::Info(line);
        }
        seat_->Drive({.vehicle = v, .target = goal, .targets = &targets_, .dt = dt}, input);
    }
    // Applied in both cases: while he gets out, the empty commands take the place of the driver's.
    input.Apply();
}

}  // namespace kx
