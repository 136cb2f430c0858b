#include "core/CityPopulation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "core/CityGenerator.h"
#include "core/DataError.h"
#include "core/KeyReader.h"
#include "core/TextLoader.h"

namespace kx::city {

namespace {

// The street side of the block the hero starts on: 0-3 as in Plan::Kerbside.
int StartSide(const MissionArea& area) {
    const double x = area.spawn[0], z = area.spawn[2];
    if (std::abs(z) >= std::abs(x)) return z < 0 ? 0 : 2;
    return x > 0 ? 1 : 3;
}

// The sides in the order they fill: facing the start, then the two beside it, the start's own last,
// so the first fights come from ahead and the hero has the street to close in.
std::array<int, 4> SideOrder(const MissionArea& area) {
    const int s = StartSide(area);
    return {(s + 2) % 4, (s + 1) % 4, (s + 3) % 4, s};
}

// Places along a side, clear of the vehicles (at -0.5, 0, 0.5) and of each other; +-1.25 are the
// crossings at the block's corners, open down two streets.
constexpr std::array<double, 7> kSquadAlong = {0.25, -0.25, 0.75, -0.75, 0.0, 1.25, -1.25};
constexpr std::array<double, 3> kPavementAlong = {0.4, -0.4, 0.0};
// Metres from the hero's start: the opening squad stands about this far, near enough that its men
// come for him (soldiers close in from about 40 m), and none nearer than the least.
constexpr double kOpeningDistance = 32.0;
constexpr double kNearestSquad = 22.0;
constexpr double kSquadReach = 40.0;

struct Slot {
    double x, z, heading;
    double distance;   // from the hero's start
    bool startStreet;  // in the street the hero starts in (or beside), so he sees it down the street
};

// Where the squads stand, in the order they are taken: first the place nearest the opening range
// (the fight starts soon, not on top of the hero), down his own street when it has one within
// reach, then the others farthest first, so more squads wait further off for the hero to come to
// them. Places too close to the start are left out.
std::vector<Slot> SquadSlots(const Plan& plan, const MissionArea& area) {
    std::vector<Slot> slots;
    const int own = StartSide(area);
    for (const int side : SideOrder(area))
        for (const double along : kSquadAlong) {
            const auto p = plan.Kerbside(side, along, plan.street / 2);
            const double d = std::hypot(p[0] - area.spawn[0], p[1] - area.spawn[2]);
            if (d >= kNearestSquad) slots.push_back({p[0], p[1], p[2], d, side == own});
        }
    if (slots.empty())
        throw DataError(std::string(CityGenerator::kCityFile) + ": MissionAreas/Mission" +
                        std::to_string(area.mission) +
                        ": no street round the block is far enough from the spawn for a squad");
    // In sight and reach first, then nearest the opening distance.
    const auto rank = [](const Slot& a) {
        return std::pair(!(a.startStreet && a.distance <= kSquadReach),
                         std::abs(a.distance - kOpeningDistance));
    };
    const auto opening = std::min_element(slots.begin(), slots.end(),
                                          [&](const Slot& a, const Slot& b) { return rank(a) < rank(b); });
    std::rotate(slots.begin(), opening, opening + 1);
    std::stable_sort(slots.begin() + 1, slots.end(),
                     [](const Slot& a, const Slot& b) { return a.distance > b.distance; });
    return slots;
}

}  // namespace

void ReadEnemySets(std::string_view sharedText, Plan& plan) {
    if (sharedText.empty()) return;
    const std::string file(CityGenerator::kSharedFile);
    Dictionary root;
    try {
        TextLoader::LoadText(sharedText, root);
    } catch (const DataError& error) {
        throw DataError(file + ": " + error.what());
    }
    const DictionaryPtr missions = ReadDict(root, "Missions", file);
    for (MissionArea& area : plan.missions) {
        const std::string name = "Mission" + std::to_string(area.mission);
        if (!missions->contains(name)) continue;
        const std::string context = file + ": Missions/" + name;
        const DictionaryPtr entry = ReadDict(*missions, name, context);
        if (entry->contains("enemySet"))
            for (const DicEntry& kind : *ReadList(*entry, "enemySet", context))
                area.enemySet.push_back(kind.s());
        if (!area.squads.empty() && area.enemySet.empty())
            throw DataError(KeyErrorMessage(std::string(CityGenerator::kCityFile) + ": MissionAreas/" + name,
                                            "squads", "its mission has no enemySet in " + file));
    }
}

std::string SquadOf(const std::string& kind, const std::string& size) {
    constexpr std::string_view prefix = "Enemy";
    return (kind.starts_with(prefix) ? kind.substr(prefix.size()) : kind) + size;
}

Json AreaSpawners(const Plan& plan, const MissionArea& area) {
    Json out = Json::array();
    const std::array<int, 4> order = SideOrder(area);
    if (!area.enemySet.empty()) {
        const std::vector<Slot> slots = SquadSlots(plan, area);
        for (size_t k = 0; k < area.squads.size(); ++k) {
            const Slot& slot = slots[k % slots.size()];
            const std::string entry = SquadOf(area.enemySet[k % area.enemySet.size()], area.squads[k]);
            Json o = Empty(entry + "_" + std::to_string(k + 1), slot.x, 0.2, slot.z, slot.heading);
            o["components"] = Json::array({Json{{"type", "Spawner"}, {"spawner", entry}}});
            out.push_back(std::move(o));
        }
    }
    for (size_t k = 0; k < area.spawners.size(); ++k) {
        const auto p = plan.Kerbside(order[(k + 1) % 4], kPavementAlong[(k / 4) % kPavementAlong.size()],
                                     -plan.pavement / 2);
        Json o = Empty(area.spawners[k] + "_" + std::to_string(k + 1), p[0], 0.2, p[1], p[2]);
        o["components"] = Json::array({Json{{"type", "Spawner"}, {"spawner", area.spawners[k]}}});
        out.push_back(std::move(o));
    }
    return out;
}

Json AreaPickUps(const Plan& plan, const MissionArea& area) {
    Json out = Json::array();
    const std::array<int, 4> order = SideOrder(area);
    // The start's own side first: the first pick-ups are on the hero's way in.
    for (size_t k = 0; k < area.pickUps.size(); ++k) {
        const int side = order[(k + 3) % 4];
        const auto p =
            plan.Kerbside(side, -kPavementAlong[(k / 4) % kPavementAlong.size()], -plan.pavement / 2);
        out.push_back(PlacedPickUp(area.pickUps[k], p[0], 0.3, p[1]));
    }
    return out;
}

Json PlacedPickUp(const std::string& name, double x, double y, double z) {
    Json o;
    o["name"] = "PickUp" + name + "_Prefab";
    o["prefab"] = "PickUps/PickUp" + name + "_Prefab";
    o["position"] = Vec(x, y, z);
    o["components"] = Json::array({Json{{"type", "PickUp"}, {"pickUp", name}}});
    return o;
}

}  // namespace kx::city
