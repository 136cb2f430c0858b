#pragma once
// A small headless world for the hero: the built-in data and bindings, the smallest mission scene
// on a flat ground, mission 1 set up and started (which places the hero through the character
// registry), and input from a scripted timeline.
#include <gtest/gtest.h>

#include <string>

#include "characters/CharacterManager.h"
#include "characters/Korvex.h"
#include "core/InputSetup.h"
#include "platform/Collider.h"
#include "platform/Input.h"
#include "platform/input/InputTimeline.h"
#include "tests/missions/MissionFixture.h"

namespace kx::test {

class HeroFixture : public MissionFixture {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        MissionFixture::SetUp();
        Input::Reset();
        InputSetup::Start({});
        BuildScene(1);
        GameObject* ground = GameObject::Create("Ground");
        ground->transform()->SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<BoxCollider>()->SetSize({400.0f, 1.0f, 400.0f});
        Start(1);
        hero = Scripts::korvex();
        ASSERT_NE(hero, nullptr);
        // One frame to settle on the ground.
        World::RunFrame();
    }
    void TearDown() override {
        Input::Reset();
        Time::Reset();
        MissionFixture::TearDown();
    }
    // Plays timeline lines (without the header) from the next frame on.
    static void Script(const std::string& lines) {
        Input::PlayTimeline(InputTimeline::Parse("korvex-input 1\n" + lines, "test timeline"));
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) World::RunFrame();
    }
    Vec3 Position() const { return hero->transform()->position(); }

    Korvex* hero = nullptr;
};

}  // namespace kx::test
