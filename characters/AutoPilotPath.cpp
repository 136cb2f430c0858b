/*
 * Each round of Find closes the open cell with the lowest estimated total, has ProbeCell judge its
 * eight neighbours from that cell's own height, and queues those it now reaches more cheaply.
 * Nodes sit in a map under a packed cell key, so parents and queue entries are plain integers.
 * Costs are whole tenths of a cell, which keeps comparisons exact. Following the parents backwards
 * then yields the steps, and no search state outlives the call.
 */
#include "characters/AutoPilotPath.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <unordered_map>

#include "platform/Physics.h"

namespace kx {

namespace {

// Room above a jumpable top the ground ray starts from.
constexpr float kRayHeadroom = 0.6f;
// The eight neighbours, straight ones first.
constexpr int kDirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

struct Node {
    AutoPilotPath::Probe probe;
    int cost = 0;  // tenths of a cell from the start
    int64_t parent = 0;
    bool closed = false;
    bool probed = false;
};

struct Open {
    int f;
    int64_t serial;  // first in, first out among equal costs: the search repeats exactly
    int64_t key;
    bool operator>(const Open& o) const { return f != o.f ? f > o.f : serial > o.serial; }
};

// The cast to uint32_t stops a negative z from spreading its sign bits over x: (1, -1) packs to
// 0x00000001ffffffff, and KeyZ turns the low half back into -1.
int64_t Key(int x, int z) {
    return (int64_t(x) << 32) ^ int64_t(uint32_t(z));
}
int KeyX(int64_t key) {
    return int(key >> 32);
}
int KeyZ(int64_t key) {
    return int(int32_t(uint32_t(key & 0xffffffff)));
}

// Octile distance in tenths of a cell.
int Heuristic(int dx, int dz) {
    dx = std::abs(dx);
    dz = std::abs(dz);
    // A diagonal costs 14, so the shorter side adds 4 to each of its cells: 3 by 1 gives 34. Jumps
    // only add cost, so this never overestimates.
    return 10 * std::max(dx, dz) + 4 * std::min(dx, dz);
}

}  // namespace

AutoPilotPath::Probe AutoPilotPath::ProbeCell(float x, float z, float fromHeight, const Settings& s) {
    // With the default settings and a walker at height 0, the ray starts at 1.9 and runs 4.9 down,
    // to the deepest drop taken.
    const float top = fromHeight + s.jumpHeight + kRayHeadroom;
    RaycastHit hit;
    if (!Physics::Raycast(Vec3(x, top, z), Math::Down, &hit, top - (fromHeight - s.maxDrop), s.obstacleMask))
        return {};  // a hole, or deeper than a drop taken
    const float h = hit.point.y;
    const float rise = h - fromHeight;
    // A drop gives a negative rise and so counts as open ground; a rise of exactly jumpHeight
    // still passes.
    if (rise > s.jumpHeight) return {};
    // A ray that starts inside a tall obstacle does not see it: the body probe does.
    if (Physics::CheckSphere(Vec3(x, h + s.bodyHeight, z), s.bodyRadius, s.obstacleMask)) return {};
    return {rise > s.stepHeight ? Ground::Jump : Ground::Open, h};
}

AutoPilotPath::Route AutoPilotPath::Find(const Vec3& from, const Vec3& goal, float reach, const Settings& s) {
    Route route;
    const float c = s.cell;
    // Cells are centred on multiples of the cell size: with 1 m cells, 2.4 falls in cell 2 and 2.5
    // in cell 3.
    const int sx = int(std::floor(from.x / c + 0.5f)), sz = int(std::floor(from.z / c + 0.5f));
    const int gx = int(std::floor(goal.x / c + 0.5f)), gz = int(std::floor(goal.z / c + 0.5f));
    const float reach2 = reach * reach;
    const auto centre = [c](int x, int z) { return Vec2(float(x) * c, float(z) * c); };
    const auto within = [&](int x, int z) {
        const Vec2 p = centre(x, z) - Vec2(goal.x, goal.z);
        return p.x * p.x + p.y * p.y <= reach2;
    };

    // References to unordered_map elements survive rehashing, which the loop relies on: it holds
    // one node while probing inserts others.
    std::unordered_map<int64_t, Node> nodes;
    std::priority_queue<Open, std::vector<Open>, std::greater<>> open;
    int64_t serial = 0;
    const int64_t start = Key(sx, sz);
    Node& first = nodes[start];
    first.probe = {Ground::Open, from.y};
    first.probed = true;
    first.parent = start;
    open.push({Heuristic(gx - sx, gz - sz), serial++, start});

    int64_t best = start;
    int bestH = Heuristic(gx - sx, gz - sz);
    int64_t found = -1;
    const auto probe = [&](int x, int z, float fromHeight) -> Node& {
        // A cell is probed once, from the height of whichever cell asks first; later arrivals
        // share that result.
        Node& n = nodes[Key(x, z)];
        if (!n.probed) {
            const Vec2 p = centre(x, z);
            n.probe = ProbeCell(p.x, p.y, fromHeight, s);
            n.probed = true;
            // Any first arrival is cheaper than this, so it passes the cost test below.
            n.cost = INT32_MAX;
        }
        return n;
    };

    while (!open.empty() && route.expanded < s.maxExpanded) {
        const Open top = open.top();
        open.pop();
        Node& here = nodes[top.key];
        // A cell reached more cheaply is queued again instead of updated, so its older entries
        // surface here after it has closed.
        if (here.closed) continue;
        here.closed = true;
        route.expanded += 1;
        const int x = KeyX(top.key), z = KeyZ(top.key);
        if (within(x, z)) {
            found = top.key;
            break;
        }
        const int h = Heuristic(gx - x, gz - z);
        if (h < bestH) {
            bestH = h;
            best = top.key;
        }
        const float height = here.probe.height;
        const int cost = here.cost;
        for (const auto& d : kDirs) {
            const int nx = x + d[0], nz = z + d[1];
            const bool diagonal = d[0] != 0 && d[1] != 0;
            if (diagonal) {
                // No cutting corners: both side cells must be passable.
                if (probe(x + d[0], z, height).probe.ground == Ground::Blocked) continue;
                if (probe(x, z + d[1], height).probe.ground == Ground::Blocked) continue;
            }
            Node& next = probe(nx, nz, height);
            if (next.closed || next.probe.ground == Ground::Blocked) continue;
            int step = diagonal ? 14 : 10;
            // By default a straight jump costs 70, as much as seven open cells, so shorter detours
            // win.
            if (next.probe.ground == Ground::Jump) step += 10 * s.jumpCost;
            if (cost + step >= next.cost) continue;
            // A wall thinner than a cell stands between two open centres.
            const Vec2 a = centre(x, z), b = centre(nx, nz);
            const float y = std::max(height, next.probe.height) + s.bodyHeight;
            if (Physics::Linecast(Vec3(a.x, y, a.y), Vec3(b.x, y, b.y), nullptr, s.obstacleMask)) continue;
            next.cost = cost + step;
            next.parent = top.key;
            open.push({next.cost + Heuristic(gx - nx, gz - nz), serial++, Key(nx, nz)});
        }
    }

    const int64_t last = found >= 0 ? found : best;
    route.reached = found >= 0;
    // The start is its own parent and is left out, so a route ending there has no steps.
    for (int64_t k = last; k != start; k = nodes[k].parent) {
        const Node& n = nodes[k];
        const Vec2 p = centre(KeyX(k), KeyZ(k));
        route.steps.push_back({Vec3(p.x, n.probe.height, p.y), n.probe.ground == Ground::Jump});
    }
    std::reverse(route.steps.begin(), route.steps.end());
    return route;
}

}  // namespace kx
