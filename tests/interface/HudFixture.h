#pragma once
// The real "Game" scene with a mission running, headless, as a desktop or a touch device: the HUD,
// the hero and a finger (the mouse standing in for it) to press the on-screen buttons.
#include <gtest/gtest.h>

#include "characters/Korvex.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/InputSetup.h"
#include "core/Scripts.h"
#include "flow/LaunchMission.h"
#include "flow/StartUpRunner.h"
#include "interface/GamePanel.h"
#include "interface/InterfaceScript.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "tests/core/CoreFixture.h"

namespace kx::test {

class HudFixture : public CoreFixture {
protected:
    void Launch(bool touch) {
        Time::Reset();
        Input::Reset();
        Application::isMobilePlatform = touch;
        Scripts::runState()->scriptedConsent = false;
        StartUpRunner::RunToGame();
        InputSetup::Start({.touch = touch, .input = {}, .record = {}});
        Input::Devices().SetScreenSize(1280, 720);
        LaunchMission(1);
        World::RunFrames(3);
        hero = Scripts::korvex();
        hud = Scripts::interfaceScript()->gamePanelScript();
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(hud, nullptr);
        ASSERT_EQ(Scripts::gameData()->mobile, touch);
    }
    void TearDown() override {
        Input::Reset();
        Time::Reset();
        CoreFixture::TearDown();
    }
    static GameObject* Hud(const char* name) {
        return GenericFunctionsScript::FindChild(GameObject::Find("GamePanel"), name);
    }
    static GameObject* Below(const char* parent, const char* name) {
        return GenericFunctionsScript::FindChild(Hud(parent), name);
    }
    // Where an element's centre is on the screen, in pixels from the bottom left.
    static Vec2 ScreenPoint(GameObject* go) {
        const RectTransform* rt = go->GetComponent<RectTransform>();
        return rt->CanvasRect().center() * rt->canvas()->scaleFactor();
    }
    static void Finger(Vec2 at, bool down) {
        Input::Devices().OnMouseMove(at, {0, 0});
        Input::Devices().OnMouseButton(0, down);
        World::RunFrame(1.0f / 60);
    }
    static void Frame() { World::RunFrame(1.0f / 60); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    Korvex* hero = nullptr;
    GamePanel* hud = nullptr;
};

}  // namespace kx::test
