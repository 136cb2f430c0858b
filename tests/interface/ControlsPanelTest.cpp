// The controls panel headless: its buttons pressed by name, the next key fed through the devices,
// as a player at a keyboard, mouse or pad would.
#include <gtest/gtest.h>

#include <string>

#include "core/BuiltinData.h"
#include "core/PlayerControls.h"
#include "interface/ControlsPanel.h"
#include "platform/Input.h"
#include "platform/Storage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/ui/UiSystem.h"
#include "tests/core/CoreFixture.h"

namespace kx {
namespace {

class ControlsPanelTest : public test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        Input::Reset();
        UiSystem::Reset();
        Sprites::SetDataFolder(BuiltinData::Folder());
        Fonts::SetDataFolder(BuiltinData::Folder());
        Input::Install();
        UiSystem::Install();
        Input::LoadBindings(BuiltinData::Folder() / "Input" / "Bindings.json");
        gameRun->StartLanguages();  // the status line says what moved where
        gameRun->controls.Start(Storage::DataFolder());
        GameObject* canvas = GameObject::Create("Interface");
        canvas->AddComponent<Canvas>()->SetScreenSize({1280, 720});
        Input::SetScreenSize(1280, 720);
        settings = GameObject::Create("SettingsPanel", canvas);
        panel = ControlsPanel::Make(*canvas);
        ASSERT_NE(panel, nullptr);
        panel->Open(settings);
        Frame();
    }
    void TearDown() override {
        UiSystem::Reset();
        Input::Reset();
        CoreFixture::TearDown();
    }
    static void Frame() { World::RunFrame(1.0f / 60.0f); }
    static void Press(const std::string& button) { ASSERT_TRUE(UiSystem::PressButton(button)) << button; }
    // A key down for a frame, then up.
    static void Tap(KeyCode key) {
        Input::Devices().OnKey(key, true);
        Frame();
        Input::Devices().OnKey(key, false);
        Frame();
    }
    static std::string Keys(const char* slot) {
        ControlMap& m = Scripts::controls()->map();
        return m.Primary(*m.Find(slot)).Name();
    }
    GameObject* settings = nullptr;
    ControlsPanel* panel = nullptr;
};

TEST_F(ControlsPanelTest, ItListsEveryControlOfTheTableAndOpensOverSettings) {
    EXPECT_FALSE(settings->activeSelf());
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    for (const ControlSlot& s : Scripts::controls()->map().slots())
        EXPECT_NE(GameObject::Find(ControlsPanel::ButtonName(s.id)), nullptr) << s.id;
    Press(std::string(ControlsPanel::kBackButton));
    EXPECT_TRUE(settings->activeSelf());
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(ControlsPanelTest, AChosenKeyBindsSwapsAndIsSavedEscapeCancelsAndResetRestores) {
    Press(ControlsPanel::ButtonName("Jump+keys"));
    EXPECT_TRUE(panel->waiting());
    Tap(KeyCode::Escape);
    EXPECT_FALSE(panel->waiting());
    EXPECT_EQ(Keys("Jump+keys"), "Space") << "Escape cancels";
    EXPECT_TRUE(panel->gameObject()->activeSelf()) << "and does not leave the panel";

    Press(ControlsPanel::ButtonName("Jump+keys"));
    Tap(KeyCode::W);  // the forward key: forward takes Space
    EXPECT_FALSE(panel->waiting());
    EXPECT_EQ(Keys("Jump+keys"), "W");
    EXPECT_EQ(Keys("Vertical+keys"), "Space");
    EXPECT_NE(panel->status().find("Space"), std::string::npos) << panel->status();
    const std::string saved = Storage::ReadFile(Storage::DataFolder() / "controls.json").value_or("");
    EXPECT_NE(saved.find("\"Jump+keys\""), std::string::npos) << saved;
    // The game reads it at once.
    Input::Devices().OnKey(KeyCode::W, true);
    Frame();
    EXPECT_TRUE(Input::GetButton("Jump"));
    Input::Devices().OnKey(KeyCode::W, false);
    Frame();

    Press(std::string(ControlsPanel::kResetButton));
    EXPECT_EQ(Keys("Jump+keys"), "Space");
    EXPECT_EQ(Keys("Vertical+keys"), "W");
}

// The interface passes Escape on (on its press in the menus, its release over the pause screen);
// the panel's own wait sees the press too. One Escape is one step back.
TEST_F(ControlsPanelTest, OneEscapeCancelsAWaitOrGoesBackNeverBoth) {
    Press(ControlsPanel::ButtonName("Jump+keys"));
    Input::Devices().OnKey(KeyCode::Escape, true);
    Frame();  // the wait sees the press and cancels
    EXPECT_FALSE(panel->waiting());
    panel->Escape();  // the menus pass on the same press
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    Input::Devices().OnKey(KeyCode::Escape, false);
    Frame();
    panel->Escape();  // over the pause screen the release comes
    EXPECT_TRUE(panel->gameObject()->activeSelf()) << "the release of the cancelling press";
    Frame();
    panel->Escape();  // a new Escape goes back
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_TRUE(settings->activeSelf());
}

TEST_F(ControlsPanelTest, APadSlotIgnoresKeysAndTakesAPadButton) {
    Press(ControlsPanel::ButtonName("Jump+pad"));
    Tap(KeyCode::J);
    EXPECT_TRUE(panel->waiting()) << "a key is no pad button";
    Tap(KeyCode::GamepadY);
    EXPECT_FALSE(panel->waiting());
    EXPECT_EQ(Keys("Jump+pad"), "GamepadY");
}

TEST_F(ControlsPanelTest, AMouseButtonChoiceClicksNothingWhenReleased) {
    Press(ControlsPanel::ButtonName("Fire2+keys"));
    // The pointer rests over the same button: its release must not start waiting again.
    GameObject* button = GameObject::Find(ControlsPanel::ButtonName("Fire2+keys"));
    ASSERT_NE(button, nullptr);
    Input::Devices().OnMouseButton(2, true);  // the middle button
    Frame();
    EXPECT_FALSE(panel->waiting());
    EXPECT_EQ(Keys("Fire2+keys"), "Mouse2");
    EXPECT_FALSE(button->GetComponent<Button>()->interactable) << "held until released";
    Input::Devices().OnMouseButton(2, false);
    Frame();
    Frame();
    EXPECT_TRUE(button->GetComponent<Button>()->interactable);
    EXPECT_FALSE(panel->waiting());
}

TEST_F(ControlsPanelTest, TheListScrollsToTheFocusedControl) {
    const auto& slots = Scripts::controls()->map().slots();
    GameObject* last = GameObject::Find(ControlsPanel::ButtonName(slots.back().id));
    GameObject* first = GameObject::Find(ControlsPanel::ButtonName(slots.front().id));
    ASSERT_TRUE(last && first);
    RectTransform* content = GameObject::Find("ControlsPanel/List/Content")->GetComponent<RectTransform>();
    RectTransform* view = GameObject::Find("ControlsPanel/List")->GetComponent<RectTransform>();
    EXPECT_EQ(content->anchoredPosition.y, 0.0f);
    UiSystem::SetSelected(last);
    Frame();
    // The last row's bottom at the view's bottom.
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, content->sizeDelta.y - view->rect().height);
    UiSystem::SetSelected(first);
    Frame();
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0.0f);
}

}  // namespace
}  // namespace kx
