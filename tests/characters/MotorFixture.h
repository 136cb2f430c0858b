#pragma once
// A headless world with physics for one character: boxes to stand on and a hero with a capsule
// controller, a motor and a counter of the motor's messages.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "characters/CharacterMotor.h"
#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "tests/platform/WorldFixture.h"

namespace kx::test {

class MessageCounter : public Behaviour {
public:
    int jump = 0, fall = 0, land = 0, external = 0;
    void OnMessage(std::string_view name, const MessageArg&) override {
        jump += name == "OnJump";
        fall += name == "OnFall";
        land += name == "OnLand";
        external += name == "OnExternalVelocity";
    }
};

// Moves its object by a constant velocity every physics step (a lift, a ferry).
class PlatformMover : public Behaviour {
public:
    Vec3 velocity{0.0f};
    PlatformMover() { executionOrder = -10; }
    void FixedUpdate() override {
        transform()->SetPosition(transform()->position() + velocity * Time::deltaTime());
    }
};

class CharacterMotorTest : public test::WorldTest {
protected:
    void SetUp() override {
        test::WorldTest::SetUp();
        Physics::Reset();
        Time::Reset();
    }
    void TearDown() override {
        test::WorldTest::TearDown();
        Physics::Reset();
    }
    static GameObject* Box(const char* name, Vec3 pos, Vec3 size, Quat rot = Quat(1, 0, 0, 0)) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPositionAndRotation(pos, rot);
        g->AddComponent<BoxCollider>()->SetSize(size);
        return g;
    }
    CharacterMotor* Hero(Vec3 pos) {
        hero = GameObject::Create("Hero");
        hero->transform()->SetPosition(pos);
        auto* cc = hero->AddComponent<CharacterController>();
        cc->center = {0, 1, 0};
        cc->height = 2;
        cc->radius = 0.5f;
        cc->Apply();
        messages = hero->AddComponent<MessageCounter>();
        return hero->AddComponent<CharacterMotor>();
    }
    static void RunSeconds(float s) { World::RunFrames(static_cast<int>(std::lround(s * 60.0f))); }
    float Y() const { return hero->transform()->position().y; }

    GameObject* hero = nullptr;
    MessageCounter* messages = nullptr;
};

}  // namespace kx::test
