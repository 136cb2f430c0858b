#pragma once
// The city description (data/City/City.txt) as read, and the grid it lays out: what the generator
// and its landmark builders share.
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace kx::city {

struct District {
    std::string name;
    std::string kind;  // what its blocks hold besides buildings (CityLandmarks::kKinds)
    int x0, z0, x1, z1;
    float lowest, highest;
    int buildings;
    glm::vec4 color;
    std::vector<std::string> styles;  // facade materials, taken in turn by the district's buildings
};

struct MissionArea {
    int mission;
    std::string district;
    int bx, bz;
    std::array<float, 4> spawn;  // x, y, z from the block's centre, heading in degrees
    int props, redBarrels;
    std::vector<std::string> units, traffic;
    // Soldier spawners in the streets round the block, by size: "Squad" or "Platoon" (the spawner
    // "<Kind><size>", the kind the mission's enemySet in turn).
    std::vector<std::string> squads;
    std::vector<std::string> spawners;  // other spawners ("Spawners" entries), on the pavement
    std::vector<std::string> pickUps;   // pick-ups ("PickUps" names), on the pavement
    std::vector<std::string> enemySet;  // the mission's enemy kinds (the shared data's Missions)
};

// A boss mission's fight: where the boss appears, the volume that wakes it, and its script, stage
// by stage (each a threshold and its dummies in order).
struct BossDummy {
    std::string behaviour;  // Move, Jump, Attack, SpawnEnemies, Taunt, Wait, StageSwitch
    double x, y, z;         // from the block's centre
    std::string spawner;    // SpawnEnemies: the "Spawners" entry released there ("" none)
};
struct BossStage {
    int health;  // percentage at or below which the boss moves on; 0 in the last stage
    std::vector<BossDummy> dummies;
};
struct BossGuard {
    std::string spawner;  // a "Spawners" entry
    double x, y, z, heading;
};
struct BossArena {
    int mission;
    std::string boss;             // the "Spawners" entry that makes the boss
    std::array<double, 4> at;     // where it appears: x, y, z, heading in degrees
    std::vector<double> trigger;  // the waking volume's boxes: centre x, y, z and size x, y, z each
    std::vector<BossStage> stages;
    std::vector<BossGuard> guards;  // spawners of the arena's own soldiers, working from the start
};

struct Plan {
    uint32_t seed;
    int blocksX, blocksZ;
    float block, street, pavement;
    std::vector<District> districts;
    std::vector<MissionArea> missions;
    std::vector<BossArena> bossArenas;
    std::vector<std::string> parkedVehicles;
    int parkedCount;
    std::vector<std::string> benchDistricts;
    int propsPerBlock;

    double Pitch() const { return block + street; }
    double SizeX() const { return blocksX * Pitch() + street; }
    double SizeZ() const { return blocksZ * Pitch() + street; }
    // Centre of block (bx, bz); street i runs along the west side of block column i.
    double BlockX(int bx) const { return -SizeX() / 2 + street + bx * Pitch() + block / 2; }
    double BlockZ(int bz) const { return -SizeZ() / 2 + street + bz * Pitch() + block / 2; }
    double StreetX(int i) const { return -SizeX() / 2 + street / 2 + i * Pitch(); }
    double StreetZ(int j) const { return -SizeZ() / 2 + street / 2 + j * Pitch(); }

    // A place beside a block, from its centre: side 0-3 (south, east, north, west), along -1..1,
    // offset from the block's edge outwards (into the street; negative: onto the pavement). Gives x,
    // z and the heading along the street.
    std::array<double, 3> Kerbside(int side, double along, double offset) const {
        const double edge = block / 2 + offset, run = along * (block / 2 - 2);
        switch (side) {
            case 0:
                return {run, -edge, 90};
            case 1:
                return {edge, run, 0};
            case 2:
                return {run, edge, 270};
            default:
                return {-edge, run, 180};
        }
    }
};

// Standard engine output with integer arithmetic only: the same sequence on every platform.
class Dice {
public:
    explicit Dice(uint32_t seed) : engine_(seed) {}
    int Int(int lo, int hi) { return lo + int(engine_() % uint32_t(hi - lo + 1)); }  // inclusive
    // lo..hi in steps of step
    float Step(float lo, float hi, float step) {
        const int steps = int(std::floor((hi - lo) / step + 0.5f));
        return lo + step * float(steps > 0 ? Int(0, steps) : 0);
    }

private:
    std::mt19937 engine_;
};

}  // namespace kx::city
