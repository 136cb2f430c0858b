#pragma once
// An empty world with the input hook, the interface hook and the built-in sprites and fonts, plus
// helpers to build small interfaces in code.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/ui/UiSystem.h"

namespace kx::test {

inline std::filesystem::path DataFolder() {
    return std::filesystem::path(KORVEX_SOURCE_DIR) / "data";
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        Input::Reset();
        Log::Reset();
        UiSystem::Reset();
        Sprites::SetDataFolder(DataFolder());
        Fonts::SetDataFolder(DataFolder());
        Input::Install();
        UiSystem::Install();
    }
    void TearDown() override {
        UiSystem::Reset();
        Input::Reset();
        World::Reset();
        Log::Reset();
    }
    static void Bind(const std::string& axesJson) {
        Input::SetBindings(InputBindings::Parse("{\"axes\": [" + axesJson + "]}", "test.json"));
    }
    static DeviceInput& Dev() { return Input::Devices(); }
    static void Frame(float dt = 1.0f / 60.0f) { World::RunFrame(dt); }

    // A canvas of the reference size 1280 x 720 on a screen of the given size.
    static Canvas* MakeCanvas(Vec2 screen = {1280, 720}, float match = 0.5f) {
        GameObject* go = GameObject::Create("Canvas");
        Canvas* c = go->AddComponent<Canvas>();
        c->matchWidthOrHeight = match;
        c->SetScreenSize(screen);
        Input::SetScreenSize(int(screen.x), int(screen.y));
        return c;
    }
    static RectTransform* MakeRect(const std::string& name, GameObject* parent, Vec2 anchorMin,
                                   Vec2 anchorMax, Vec2 position, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
        GameObject* go = GameObject::Create(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        rt->pivot = pivot;
        return rt;
    }
    // The mouse at a screen point (pixels from the bottom left) from the next frame on.
    static void MouseAt(Vec2 p) { Dev().OnMouseMove(p, {0, 0}); }
    static void MouseButton(bool down) { Dev().OnMouseButton(0, down); }
};

}  // namespace kx::test
