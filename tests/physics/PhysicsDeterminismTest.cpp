#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/physics/PhysicsWorld.h"

namespace kx {
namespace {

// Crates tumbling onto a floor and walkers bumping into them and each other: the same seed gives
// the same poses, bit for bit.
std::vector<float> Simulate(uint32_t seed) {
    PhysicsWorld w;
    std::mt19937 rng(seed);
    auto u = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    ShapeDesc floor;
    floor.size = {60, 1, 60};
    w.CreateCollider(floor, {{0, -0.5f, 0}, glm::quat(1, 0, 0, 0)}, glm::vec3(1), 0, false);
    std::vector<BodyId> bodies;
    for (int i = 0; i < 40; ++i) {
        const Pose p{{u(-5, 5), u(1, 8), u(-5, 5)}, glm::angleAxis(u(0, 6), glm::vec3(0, 1, 0))};
        ShapeDesc s;
        s.type = i % 2 ? ShapeType::Box : ShapeType::Sphere;
        s.size = glm::vec3(u(0.4f, 1.2f));
        s.radius = u(0.2f, 0.6f);
        const BodyId b = w.CreateBody(p);
        w.AttachCollider(w.CreateCollider(s, p, glm::vec3(1), 0, false), b, Pose{});
        bodies.push_back(b);
    }
    std::vector<ColliderId> walkers;
    std::vector<glm::vec3> dirs;
    for (int i = 0; i < 10; ++i) {
        walkers.push_back(
            w.CreateController(ControllerDesc{}, {{u(-8, 8), 0.01f, u(-8, 8)}, glm::quat(1, 0, 0, 0)}, 11));
        dirs.push_back(glm::normalize(glm::vec3(u(-1, 1), 0, u(-1, 1))) * 3.0f);
    }
    for (int step = 0; step < 300; ++step) {
        for (size_t i = 0; i < walkers.size(); ++i)
            w.MoveController(walkers[i], dirs[i] * 0.02f + glm::vec3(0, -0.3f, 0), 0.02f, nullptr);
        w.Step(0.02f);
    }
    std::vector<float> state;
    for (BodyId b : bodies) {
        const Pose p = w.BodyPose(b);
        state.insert(state.end(), {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y,
                                   p.rotation.z, p.rotation.w});
    }
    for (ColliderId c : walkers) {
        const glm::vec3 p = w.ControllerPosition(c);
        state.insert(state.end(), {p.x, p.y, p.z});
    }
    return state;
}

TEST(PhysicsDeterminism, SameSeedSameStateBitForBit) {
    const std::vector<float> a = Simulate(11), b = Simulate(11), c = Simulate(12);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    EXPECT_NE(std::memcmp(a.data(), c.data(), a.size() * sizeof(float)), 0);
}

// A floor of tiles with crates on it while statics come and go: tiles removed under a crate and
// elsewhere (each removal reorders the world's objects), a new slab added below the hole, a body
// destroyed, one made kinematic and back, a kinematic pusher, triggers among the tiles.
struct TileRun {
    std::vector<float> state;  // poses of the crates still there, in order
    std::vector<bool> sleeping;
    float fallen = 0.0f;  // height of the crate whose tile went
};

TileRun RunTiles() {
    PhysicsWorld w;
    const glm::quat none(1, 0, 0, 0);
    std::vector<ColliderId> tiles;
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z) {
            ShapeDesc tile;
            tile.size = {2, 1, 2};
            tiles.push_back(
                w.CreateCollider(tile, {{x * 2.0f, -0.5f, z * 2.0f}, none}, glm::vec3(1), 0, false));
            if ((x + z) % 7 == 0) {
                ShapeDesc zone;
                zone.type = ShapeType::Sphere;
                zone.radius = 0.5f;
                w.CreateCollider(zone, {{x * 2.0f, 2.0f, z * 2.0f}, none}, glm::vec3(1), 0, true);
            }
        }
    ShapeDesc crate;
    crate.size = glm::vec3(0.8f);
    std::vector<BodyId> crates;
    for (int i = 0; i < 12; ++i) {
        const Pose p{{2.0f * (i % 4) + 2.0f, 1.0f + 0.5f * i, 2.0f * (i / 4) + 2.0f},
                     glm::angleAxis(0.3f * i, glm::vec3(0, 1, 0))};
        const BodyId b = w.CreateBody(p);
        w.AttachCollider(w.CreateCollider(crate, p, glm::vec3(1), 0, false), b, Pose{});
        crates.push_back(b);
    }
    ShapeDesc plate;
    plate.size = {0.6f, 0.6f, 3.0f};
    const Pose start{{-1.0f, 0.3f, 6.0f}, none};
    const BodyId pusher = w.CreateBody(start);
    w.AttachCollider(w.CreateCollider(plate, start, glm::vec3(1), 0, false), pusher, Pose{});
    w.SetKinematic(pusher, true);
    const int under = 1 * 10 + 1;  // the tile below crate 0, at (2, 2)
    for (int step = 0; step < 500; ++step) {
        if (step < 150) w.MoveKinematic(pusher, {{-1.0f + step * 0.02f, 0.3f, 6.0f}, none});
        if (step == 60) w.SetKinematic(crates[5], true);
        if (step == 90) w.SetKinematic(crates[5], false);
        if (step == 100) {
            w.DestroyCollider(tiles[under]);
            w.DestroyCollider(tiles[77]);
            w.DestroyCollider(tiles[3]);
        }
        if (step == 110) {
            w.DestroyBody(crates[9]);
            crates.erase(crates.begin() + 9);
        }
        if (step == 120) {
            ShapeDesc slab;
            slab.size = {2, 1, 2};
            w.CreateCollider(slab, {{2.0f, -3.0f, 2.0f}, none}, glm::vec3(1), 0, false);
        }
        w.Step(0.02f);
    }
    TileRun run;
    for (BodyId b : crates) {
        const Pose p = w.BodyPose(b);
        run.state.insert(run.state.end(), {p.position.x, p.position.y, p.position.z, p.rotation.x,
                                           p.rotation.y, p.rotation.z, p.rotation.w});
        run.sleeping.push_back(w.IsSleeping(b));
    }
    run.fallen = w.BodyPose(crates[0]).position.y;
    return run;
}

TEST(PhysicsDeterminism, StaticsComingAndGoingKeepThePlainWorldsResults) {
    const TileRun run = RunTiles();
    // Through the hole onto the slab below: its top at -2.5, the crate's half size 0.4.
    EXPECT_NEAR(run.fallen, -2.1f, 0.05f);
    for (size_t i = 1; i < run.sleeping.size(); ++i) EXPECT_TRUE(run.sleeping[i]) << "crate " << i;
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the bits of the poses
    for (float f : run.state) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int b = 0; b < 4; ++b) h = (h ^ ((bits >> (8 * b)) & 0xffu)) * 1099511628211ull;
    }
    // What Bullet's plain dynamics world gives for this run (the step leaves out static objects).
    EXPECT_EQ(h, 267789927638728251ull) << h;
}

}  // namespace
}  // namespace kx
