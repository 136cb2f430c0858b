// The autopilot's routes on small worlds of boxes: around walls, over knee-high obstacles, up
// stairs, never through a wall thinner than a cell, and as near as it gets to a goal it cannot reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/AutoPilotPath.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "tests/platform/WorldFixture.h"

namespace kx {
namespace {

struct Block {
    Vec3 centre;
    Vec3 size;
};

struct Case {
    std::string name;
    std::vector<Block> blocks;
    Vec3 from, goal;
    float reach;
    bool reached;
    bool jumps;    // some step is a jump
    int maxSteps;  // the route is no longer than this
    int minSteps;  // nor shorter (a detour was taken)
    float lastY;   // the height of the last step
};

class AutoPilotPathTest : public test::WorldTest {
protected:
    void Build(const std::vector<Block>& blocks) {
        GameObject* ground = GameObject::Create("Ground");
        ground->transform()->SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<BoxCollider>()->SetSize({200.0f, 1.0f, 200.0f});
        for (const Block& b : blocks) {
            GameObject* o = GameObject::Create("Block");
            o->transform()->SetPosition(b.centre);
            o->AddComponent<BoxCollider>()->SetSize(b.size);
        }
    }
};

// True when the segment a-b (seen from above) passes through the block's footprint, grown by m.
bool Crosses(const Vec3& a, const Vec3& b, const Block& block, float m) {
    const Vec3 lo = block.centre - block.size * 0.5f - Vec3(m),
               hi = block.centre + block.size * 0.5f + Vec3(m);
    for (int i = 0; i <= 20; ++i) {
        const Vec3 p = Math::Lerp(a, b, float(i) / 20.0f);
        if (p.x > lo.x && p.x < hi.x && p.z > lo.z && p.z < hi.z) return true;
    }
    return false;
}

TEST_F(AutoPilotPathTest, RoutesOnSmallWorlds) {
    const Block wall{{5.0f, 1.5f, 0.0f}, {1.0f, 3.0f, 12.0f}};
    const Block thinWall{{5.5f, 1.5f, 0.0f}, {0.1f, 3.0f, 12.0f}};
    // Two walls a hair apart at their corners, where a diagonal step between cells would pass.
    const std::vector<Block> corner = {{{5.0f, 1.5f, -4.775f}, {1.0f, 3.0f, 10.45f}},
                                       {{6.0f, 1.5f, 5.275f}, {1.0f, 3.0f, 9.45f}}};
    const Block kneeHigh{{5.0f, 0.4f, 0.0f}, {1.0f, 0.8f, 60.0f}};
    const Block ledge{{5.0f, 0.8f, 0.0f}, {1.0f, 1.6f, 24.0f}};
    std::vector<Block> stairs;
    for (int k = 0; k < 4; ++k) {
        const float h = 0.3f * float(k + 1);
        stairs.push_back({{3.0f + float(k), h * 0.5f, 0.0f}, {1.0f, h, 60.0f}});
    }
    stairs.push_back({{10.0f, 0.75f, 0.0f}, {7.0f, 1.5f, 60.0f}});
    // A closed ring of walls round (20, 0).
    const std::vector<Block> ring = {{{20.0f, 1.5f, -4.0f}, {9.0f, 3.0f, 1.0f}},
                                     {{20.0f, 1.5f, 4.0f}, {9.0f, 3.0f, 1.0f}},
                                     {{16.0f, 1.5f, 0.0f}, {1.0f, 3.0f, 9.0f}},
                                     {{24.0f, 1.5f, 0.0f}, {1.0f, 3.0f, 9.0f}}};

    const Case cases[] = {
        {"open ground: straight there", {}, {0, 0, 0}, {10, 0, 0}, 0.5f, true, false, 10, 10, 0.0f},
        {"a wall in the way: round it", {wall}, {0, 0, 0}, {10, 0, 0}, 0.5f, true, false, 30, 13, 0.0f},
        {"a wall thinner than a cell: round it",
         {thinWall},
         {0, 0, 0},
         {10, 0, 0},
         0.5f,
         true,
         false,
         30,
         13,
         0.0f},
        {"walls meeting corner to corner: no squeezing through",
         corner,
         {0, 0, 0},
         {10, 0, 0},
         0.5f,
         true,
         false,
         40,
         18,
         0.0f},
        {"a long knee-high wall: over it", {kneeHigh}, {0, 0, 0}, {10, 0, 0}, 0.5f, true, true, 10, 10, 0.0f},
        {"a ledge too high to jump: round it",
         {ledge},
         {0, 0, 0},
         {10, 0, 0},
         0.5f,
         true,
         false,
         40,
         20,
         0.0f},
        {"stairs: up without a jump", stairs, {0, 0, 0}, {11, 1.5f, 0}, 0.5f, true, false, 11, 11, 1.5f},
        {"a goal walled in: as near as it gets",
         ring,
         {0, 0, 0},
         {20, 0, 0},
         1.0f,
         false,
         false,
         20,
         14,
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        Build(c.blocks);
        const AutoPilotPath::Route route = AutoPilotPath::Find(c.from, c.goal, c.reach);
        EXPECT_EQ(route.reached, c.reached);
        ASSERT_FALSE(route.steps.empty());
        EXPECT_LE(int(route.steps.size()), c.maxSteps);
        EXPECT_GE(int(route.steps.size()), c.minSteps);
        bool jumps = false;
        for (const auto& s : route.steps) jumps = jumps || s.jump;
        EXPECT_EQ(jumps, c.jumps);
        EXPECT_NEAR(route.steps.back().point.y, c.lastY, 0.05f);
        if (c.reached) {
            const Vec3 d = route.steps.back().point - c.goal;
            EXPECT_LE(std::hypot(d.x, d.z), c.reach + 1e-3f);
        } else {
            // Outside the ring, next to it.
            EXPECT_GT(
                std::hypot(route.steps.back().point.x - c.goal.x, route.steps.back().point.z - c.goal.z),
                4.0f);
            EXPECT_LT(
                std::hypot(route.steps.back().point.x - c.goal.x, route.steps.back().point.z - c.goal.z),
                6.5f);
        }
        // No leg between steps goes through anything too tall to step or jump onto from it.
        Vec3 previous = c.from;
        for (const auto& s : route.steps) {
            for (const Block& b : c.blocks) {
                const float top = b.centre.y + b.size.y * 0.5f;
                if (top - std::min(previous.y, s.point.y) <= AutoPilotPath::Settings{}.jumpHeight) continue;
                EXPECT_FALSE(Crosses(previous, s.point, b, 0.0f))
                    << "leg (" << previous.x << ", " << previous.z << ") to (" << s.point.x << ", "
                    << s.point.z << ")";
            }
            previous = s.point;
        }
    }
}

TEST_F(AutoPilotPathTest, CellsJudgedByWhatStandsThere) {
    Build({{{0.0f, 0.4f, 0.0f}, {1.0f, 0.8f, 1.0f}},      // knee high
           {{3.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 1.0f}},      // head high
           {{6.0f, 0.2f, 0.0f}, {1.0f, 0.4f, 1.0f}},      // a step
           {{9.0f, 10.0f, 0.0f}, {1.0f, 20.0f, 1.0f}}});  // a tower the ray starts inside
    const AutoPilotPath::Settings s;
    struct Cell {
        float x;
        float fromHeight;
        AutoPilotPath::Ground ground;
        float height;
    };
    const Cell cells[] = {
        {0.0f, 0.0f, AutoPilotPath::Ground::Jump, 0.8f},
        {3.0f, 0.0f, AutoPilotPath::Ground::Blocked, 0.0f},
        {6.0f, 0.0f, AutoPilotPath::Ground::Open, 0.4f},
        {9.0f, 0.0f, AutoPilotPath::Ground::Blocked, 0.0f},
        {12.0f, 0.0f, AutoPilotPath::Ground::Open, 0.0f},
        // From the top of the head-high block the ground is a drop of 2 m: taken.
        {12.0f, 2.0f, AutoPilotPath::Ground::Open, 0.0f},
        // From 4 m up it is deeper than a drop taken.
        {12.0f, 4.0f, AutoPilotPath::Ground::Blocked, 0.0f},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE("x " + std::to_string(c.x) + " from " + std::to_string(c.fromHeight));
        const AutoPilotPath::Probe p = AutoPilotPath::ProbeCell(c.x, 0.0f, c.fromHeight, s);
        EXPECT_EQ(p.ground, c.ground);
        if (p.ground != AutoPilotPath::Ground::Blocked) {
            EXPECT_NEAR(p.height, c.height, 0.01f);
        }
    }
}

}  // namespace
}  // namespace kx
