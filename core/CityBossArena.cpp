/*
 * Turns the "BossArenas" dictionary into BossArena records, and one record into the scene node of
 * its mission. ReadBossArenas needs the plan's mission areas to be read already, because it
 * matches each arena to an area by name. The parsing helpers throw only the bare reason and run
 * inside ReadKey, which is given the file and arena as context. BossMissionJson checks nothing
 * again: it relies on four numbers in the boss's place and whole groups of six in the trigger.
 */
#include "core/CityBossArena.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/CityGenerator.h"
#include "core/DataError.h"
#include "core/KeyReader.h"

namespace kx::city {

namespace {

const std::string kFile(CityGenerator::kCityFile);
const std::vector<std::string> kBehaviours = {"Move",  "Jump", "Attack",     "SpawnEnemies",
                                              "Taunt", "Wait", "StageSwitch"};

// n numbers, or (repeated) a whole number of groups of n.
std::vector<double> Numbers(const Dictionary& d, std::string_view key, const std::string& context, size_t n,
                            bool repeated = false) {
    return ReadKey(d, key, context, [&](const DicEntry& e) {
        std::vector<double> out;
        // Whole numbers are widened, so a list may mix 6 and 6.0.
        for (const DicEntry& v : e.l())
            out.push_back(v.type() == DicEntry::EntryType::INT ? double(v.i()) : double(v.f()));
        // With n = 6 and repeated set, 6 or 12 numbers pass and 7 fail. The empty list needs its
        // own test, because 0 % 6 is 0 and would pass as a whole number of groups.
        if (repeated ? out.empty() || out.size() % n != 0 : out.size() != n)
            throw DataError("needs " + std::string(repeated ? "groups of " : "") + std::to_string(n) +
                            " numbers");
        return out;
    });
}

// "Attack 6.0 0.5 6.0" or "SpawnEnemies 6.0 0.5 6.0 DurodGuards".
BossDummy ParseDummy(const std::string& text) {
    std::istringstream in(text);
    BossDummy d{};
    if (!(in >> d.behaviour >> d.x >> d.y >> d.z))
        throw DataError("\"" + text + "\" is no dummy (behaviour x y z)");
    if (std::find(kBehaviours.begin(), kBehaviours.end(), d.behaviour) == kBehaviours.end())
        throw DataError("\"" + d.behaviour + "\" is no behaviour of a dummy");
    in >> d.spawner;
    // The read above may fail and leave the spawner empty, which is fine for the other behaviours:
    // "Wait 1 0 2" is complete with four words. A spawner named after another behaviour is kept
    // and written out too.
    if (d.behaviour == "SpawnEnemies" && d.spawner.empty())
        throw DataError("\"" + text + "\": a SpawnEnemies dummy names the spawner it releases");
    return d;
}

}  // namespace

std::vector<BossArena> ReadBossArenas(const Dictionary& root, const Plan& plan) {
    std::vector<BossArena> out;
    const DictionaryPtr arenas = ReadDict(root, "BossArenas", kFile);
    for (const auto& [name, entry] : *arenas) {
        const std::string context = kFile + ": BossArenas/" + name;
        // The lambda is called on the spot so that d can be a reference and still have a wrong
        // entry type reported with the arena's name.
        const Dictionary& d = [&]() -> const Dictionary& {
            try {
                return entry.d();
            } catch (const DataError& error) {
                throw DataError(context + ": " + error.what());
            }
        }();
        BossArena arena;
        // Compares with the name rebuilt from the area's number, so area 7 is found by "Mission7"
        // but not by "Mission07".
        const auto area = std::find_if(plan.missions.begin(), plan.missions.end(), [&](const MissionArea& a) {
            return "Mission" + std::to_string(a.mission) == name;
        });
        if (area == plan.missions.end()) throw DataError(context + ": names no mission area");
        arena.mission = area->mission;
        arena.boss = ReadString(d, "boss", context);
        // x, y, z and heading of the boss's spawner, relative to the mission's block centre.
        const std::vector<double> at = Numbers(d, "at", context, 4);
        std::copy(at.begin(), at.end(), arena.at.begin());
        arena.trigger = Numbers(d, "trigger", context, 6, true);
        // The thresholds also fix the number of stages: a list of 200, 100, 0 makes the loop below
        // require stage1, stage2 and stage3.
        const std::vector<double> health = ReadKey(d, "health", context, [](const DicEntry& e) {
            std::vector<double> h;
            for (const DicEntry& v : e.l()) h.push_back(double(v.i()));
            if (h.empty()) throw DataError("needs a threshold per stage");
            if (h.back() != 0) throw DataError("the last stage's threshold is 0, so it never switches again");
            return h;
        });
        for (size_t k = 0; k < health.size(); ++k) {
            const std::string key = "stage" + std::to_string(k + 1);
            BossStage stage{int(health[k]), {}};
            stage.dummies = ReadKey(d, key, context, [](const DicEntry& e) {
                std::vector<BossDummy> dummies;
                for (const DicEntry& v : e.l()) dummies.push_back(ParseDummy(v.s()));
                if (dummies.empty()) throw DataError("a stage needs dummies");
                return dummies;
            });
            arena.stages.push_back(std::move(stage));
        }
        if (d.contains("guards"))
            arena.guards = ReadKey(d, "guards", context, [](const DicEntry& e) {
                std::vector<BossGuard> guards;
                for (const DicEntry& v : e.l()) {
                    std::istringstream in(v.s());
                    BossGuard g{};
                    if (!(in >> g.spawner >> g.x >> g.y >> g.z >> g.heading))
                        throw DataError("\"" + v.s() + "\" is no guard (entry x y z heading)");
                    guards.push_back(std::move(g));
                }
                return guards;
            });
        // Catches a stage added without its threshold: with three thresholds, a "stage4" key would
        // otherwise be passed over in silence.
        if (d.contains("stage" + std::to_string(health.size() + 1)))
            throw DataError(KeyErrorMessage(context, "health", "names fewer stages than there are"));
        out.push_back(std::move(arena));
    }
    return out;
}

// Names count from 1 in list order, such as "Stage1" and "Dummy1Attack", so reordering the data
// renames the nodes.
Json BossMissionJson(const BossArena& arena) {
    Json stages = Json::array();
    for (size_t k = 0; k < arena.stages.size(); ++k) {
        const BossStage& stage = arena.stages[k];
        Json children = Json::array();
        for (size_t j = 0; j < stage.dummies.size(); ++j) {
            const BossDummy& d = stage.dummies[j];
            Json dummy = Empty("Dummy" + std::to_string(j + 1) + d.behaviour, d.x, d.y, d.z);
            if (!d.spawner.empty()) {
                // Off until the boss reaches the dummy and releases it.
                Json spawner = Empty("Spawner", 0, 0, 0);
                // The spawner is a child at 0, 0, 0 and therefore stands exactly where its dummy
                // stands.
                spawner["components"] = Json::array({Json{{"type", "Spawner"}, {"spawner", d.spawner}}});
                dummy["children"] = Json::array({std::move(spawner)});
            }
            children.push_back(std::move(dummy));
        }
        // The threshold is carried in the node's name alone, for example "StageSwitchHealth100";
        // changing this spelling loses the number.
        children.push_back(Json{{"name", "StageSwitchHealth" + std::to_string(stage.health)}});
        stages.push_back(Group("Stage" + std::to_string(k + 1), std::move(children)));
    }
    Json boss = Empty("BossSpawner", arena.at[0], arena.at[1], arena.at[2], arena.at[3]);
    boss["components"] = Json::array({Json{{"type", "Spawner"}, {"spawner", arena.boss}}});
    // One object with a box per part of the volume: whichever the hero enters first wakes the boss.
    Json trigger = Empty("BossActivationTrigger", 0, 0, 0);
    trigger["components"] = Json::array();
    const auto& t = arena.trigger;
    // Each group of six is a centre followed by a size, so 12 numbers give two boxes. The trigger
    // object itself sits at the origin, which makes the centres relative to the mission's block
    // centre.
    for (size_t k = 0; k + 6 <= t.size(); k += 6)
        trigger["components"].push_back(Json{{"type", "BoxCollider"},
                                             {"isTrigger", true},
                                             {"center", Vec(t[k], t[k + 1], t[k + 2])},
                                             {"size", Vec(t[k + 3], t[k + 4], t[k + 5])}});
    trigger["components"].push_back(Json{{"type", "BossActivationTrigger"}});
    Json o = Empty("BossMission" + std::to_string(arena.mission), 0, 0, 0);
    o["children"] =
        Json::array({Group("BossDummies", std::move(stages)), std::move(boss), std::move(trigger)});
    // Guards come after the three fixed children, directly under the mission node. The number
    // keeps two guards of the same spawner entry apart, as in "DurodGuards_1" and "DurodGuards_2".
    for (size_t k = 0; k < arena.guards.size(); ++k) {
        const BossGuard& g = arena.guards[k];
        Json guard = Empty(g.spawner + "_" + std::to_string(k + 1), g.x, g.y, g.z, g.heading);
        guard["components"] = Json::array({Json{{"type", "Spawner"}, {"spawner", g.spawner}}});
        o["children"].push_back(std::move(guard));
    }
    return o;
}

}  // namespace kx::city
