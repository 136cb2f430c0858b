// The HUD's touch buttons as the virtual buttons the player input reads: a finger down presses,
// sliding off releases, a click (lifting inside) releases through the dispatcher. The vehicle and
// weapon-cycle buttons are presses of one frame.
#include <array>
#include <string_view>

#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/Scripts.h"
#include "interface/InterfaceScript.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"

namespace kx {

namespace {

struct TouchButton {
    std::string_view object;  // the button's object
    std::string_view input;   // the virtual button it holds
};

// "Weapon" is the weapon's picture, "Explosive" the grenade's: on foot they are the fire buttons.
constexpr std::array<TouchButton, 8> kHeld = {{
    {"JumpButton", "Jump"},
    {"DriftButton", "Jump"},
    {"PrimaryFireButton", "Fire1"},
    {"Weapon", "Fire1"},
    {"SecondaryFireButton", "Fire2"},
    {"Explosive", "Fire2"},
    {"CrouchButton", "Crouch"},
    {"KorvexTimeButton", "KorvexTime"},
}};

// Released all at once when a mission's results appear, in this order.
constexpr std::array<std::string_view, 6> kReleasedAtResults = {"Fire1",  "Fire2",      "Jump",
                                                                "Crouch", "KorvexTime", "NextPrimaryWeapon"};

bool OnTouchDevice() {
    const GameData* game = Scripts::gameData();
    return game && game->mobile;
}

}  // namespace

void InterfaceScript::RegisterTouchButtons() {
    if (!OnTouchDevice()) return;
    for (std::string_view name : kVirtualButtons) Input::RegisterVirtualButton(name);
    touchButtonsRegistered_ = true;
}

void InterfaceScript::UnregisterTouchButtons() {
    if (!touchButtonsRegistered_) return;
    for (std::string_view name : kVirtualButtons) Input::UnregisterVirtualButton(name);
    touchButtonsRegistered_ = false;
}

void InterfaceScript::ConnectTouchButtons() {
    for (const TouchButton& t : kHeld) {
        GameObject* go = GenericFunctionsScript::FindChild(gameObject(), t.object);
        Button* button = go ? go->GetComponent<Button>() : nullptr;
        if (!button) {
            Log::Error("[InterfaceScript] the interface has no touch button \"" + std::string(t.object) +
                       "\"");
            continue;
        }
        Ref<GameObject> self = go;
        button->onPointerDown.AddListener([this, self] { ButtonOnPointerDown(self.get()); });
        button->onPointerExit.AddListener([this, self] { ButtonOnPointerExit(self.get()); });
    }
}

void InterfaceScript::ButtonOnPointerDown(GameObject* anObject) {
    if (!OnTouchDevice() || !anObject) return;
    const std::string& name = anObject->name();
    for (const TouchButton& t : kHeld)
        if (t.object == name) Input::PressVirtualButton(t.input);
    // The tutorial's pointing markers go with the first press.
    if (name == "JumpButton")
        for (const Ref<GameObject>& marker : PressJumpButton)
            if (marker) marker->SetActive(false);
    if (name == "Explosive")
        for (const Ref<GameObject>& marker : PressGernnadeButton)
            if (marker) marker->SetActive(false);
}

void InterfaceScript::ButtonOnPointerExit(GameObject* anObject) {
    if (!OnTouchDevice() || !anObject) return;
    for (const TouchButton& t : kHeld)
        if (t.object == anObject->name()) Input::ReleaseVirtualButton(t.input);
}

void InterfaceScript::ResetDynamicallySetButtons() {
    for (std::string_view name : kReleasedAtResults)
        if (Input::VirtualButtonPressed(name)) Input::ReleaseVirtualButton(name);
}

void InterfaceScript::LateUpdate() {
    if (disabled_ || !OnTouchDevice()) return;
    Input::ReleaseVirtualButton("Use");
    Input::ReleaseVirtualButton("NextPrimaryWeapon");
}

void InterfaceScript::AutoShootButton() {
    GameObject* button = AutoShootButtonObj.get();
    GameObject* on = button && button->transform()->childCount() > 0
                         ? button->transform()->GetChild(0)->gameObject()
                         : nullptr;
    AutoShootCounter = IsAutoShootAllowed = !AutoShootCounter;
    if (on) on->SetActive(AutoShootCounter);
}

}  // namespace kx
