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

}  // namespace
}  // namespace kx
