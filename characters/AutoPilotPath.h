#pragma once
// Walking routes for the autopilot: an A* search over a grid of square cells laid on the ground,
// judged lazily by physics queries as the search reaches them (a city is too big to rasterise, and a
// route rarely looks at more than a few hundred cells). A cell is open ground, a low obstacle to
// jump (a barrel, a crate, a wall of knee height), or blocked; heights carry from cell to cell, so
// ramps and stairs are followed and ledges above a jump are not climbed.
#include <cstdint>
#include <vector>

#include "core/GameLayers.h"
#include "platform/Math.h"

namespace kx {

class AutoPilotPath {
public:
    struct Settings {
        float cell = 1.0f;         // cell size, metres
        float bodyRadius = 0.35f;  // the hero's capsule with some room
        float bodyHeight = 1.1f;   // where the body probe sits above the ground
        float stepHeight = 0.45f;  // a rise walked up without a jump
        float jumpHeight = 1.3f;   // the highest rise a jump clears
        float maxDrop = 3.0f;      // the deepest step down taken
        int maxExpanded = 2500;    // cells the search may close before it gives up
        int jumpCost = 6;          // extra cost of a jump, in cells
        // What stands in the way: ground, buildings, destructibles and vehicles (not characters,
        // which move, nor projectiles and pick-ups).
        uint32_t obstacleMask =
            GameLayers::Bit(GameLayers::Default) | GameLayers::Bit(GameLayers::Buildings) |
            GameLayers::Bit(GameLayers::Destructibles) | GameLayers::Bit(GameLayers::Vehicles);
    };

    struct Step {
        Vec3 point{0.0f};   // the cell's centre on its ground
        bool jump = false;  // a low obstacle: jump on the way into this cell
    };

    struct Route {
        std::vector<Step> steps;  // from the cell after the start to the last one; empty: stay
        bool reached = false;     // the last step is within reach of the goal
        int expanded = 0;         // cells the search closed
    };

    // A route from `from` to any cell within `reach` metres (horizontally) of `goal`. When no such
    // cell is found within the budget, the route leads to the closed cell nearest the goal, so the
    // walker still makes progress; reached then says false.
    static Route Find(const Vec3& from, const Vec3& goal, float reach, const Settings& settings);
    static Route Find(const Vec3& from, const Vec3& goal, float reach) { return Find(from, goal, reach, {}); }

    enum class Ground { Blocked, Open, Jump };
    struct Probe {
        Ground ground = Ground::Blocked;
        float height = 0.0f;  // where the walker stands in the cell
    };
    // What a walker arriving at height `fromHeight` finds at (x, z).
    static Probe ProbeCell(float x, float z, float fromHeight, const Settings& settings);
};

}  // namespace kx
