// The HUD's touch buttons as the virtual buttons the player input reads: a finger down presses,
// sliding off releases, a click (lifting inside) releases through the dispatcher. The vehicle and
// weapon-cycle buttons are presses of one frame. The turret's auto-fire toggle and the tutorial's
// hints on the jump and explosive buttons live here too.
#include <array>
#include <string_view>
#include <utility>

#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/PlayerPrefManager.h"
#include "core/Scripts.h"
#include "interface/InterfaceScript.h"
#include "interface/MoveStick.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Storage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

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

bool TutorialRunning() {
    return KeyValueStore::Instance().GetInt(PlayerPrefManager::TUT_PREF, 0) == 0;
}

// The parts of the tutorial's hint panel, by name: a hint's box and text go when its button is
// clicked, its tick and "done" text come.
template <typename T>
void Collect(GameObject* root, std::string_view name, std::vector<Ref<T>>& into) {
    GameObject* go = root ? GenericFunctionsScript::FindChild(root, name) : nullptr;
    T* part = go ? go->GetComponent<T>() : nullptr;
    if (!part) {
        Log::Error("[InterfaceScript] the tutorial has no \"" + std::string(name) + "\"");
        return;
    }
    into.push_back(part);
}

template <typename T>
void SetAll(const std::vector<Ref<T>>& parts, bool on) {
    for (const Ref<T>& part : parts)
        if (T* p = part.get()) p->SetEnabled(on);
}

GameObject* FirstChild(GameObject* go) {
    return go && go->transform()->childCount() > 0 ? go->transform()->GetChild(0)->gameObject() : nullptr;
}

}  // namespace

void InterfaceScript::FindTouchParts() {
    GameObject* self = gameObject();
    AutoShootButtonObj = GenericFunctionsScript::FindChild(self, "AutoShootButton");
    LeftJoySTick = GenericFunctionsScript::FindChild(self, "JoystickLeft");
    GameObject* tutorial = GenericFunctionsScript::FindChild(self, "Tutorial");
    if (!AutoShootButtonObj || !LeftJoySTick || !tutorial) {
        Log::Error(
            "[InterfaceScript] the touch controls lack the auto-shoot button, the left stick or the "
            "tutorial");
        return;
    }
    Collect(tutorial, "JumpHintBox", ImagesToOffJump);
    Collect(tutorial, "JumpHintText", TextToOffJump);
    Collect(tutorial, "JumpHintTick", ImagesToOnJump);
    Collect(tutorial, "JumpHintDoneText", TextToOnJump);
    Collect(tutorial, "ExplosiveHintBox", ImagesToOffExplosive);
    Collect(tutorial, "ExplosiveHintText", TextToOffExplosive);
    Collect(tutorial, "ExplosiveHintTick", ImagesToOnExplosive);
    Collect(tutorial, "ExplosiveHintDoneText", TextToOnExplosive);
    // The markers sit on their buttons: they hide with them (in a vehicle, without grenades). They
    // point only at touch buttons, and only until the tutorial was played through.
    const bool pointing = OnTouchDevice() && TutorialRunning();
    for (auto [name, into] :
         {std::pair{"JumpMarker", &PressJumpButton}, {"ExplosiveMarker", &PressGernnadeButton}})
        if (GameObject* marker = GenericFunctionsScript::FindChild(self, name)) {
            marker->SetActive(pointing);
            into->emplace_back(marker);
        }
}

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
    FindTouchParts();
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
    // The one-frame presses end here on every device: a click on the vehicle prompt presses "Use"
    // on a desktop too, when its pointer is free.
    if (disabled_) return;
    for (const char* name : {"Use", "NextPrimaryWeapon"})
        if (Input::VirtualButtonPressed(name)) Input::ReleaseVirtualButton(name);
}

void InterfaceScript::AutoShootButton() {
    AutoShootCounter = IsAutoShootAllowed = !AutoShootCounter;
    if (GameObject* on = FirstChild(AutoShootButtonObj.get())) on->SetActive(AutoShootCounter);
}

void InterfaceScript::VehicleEnterPressed() {
    Input::PressVirtualButton("Use");
}

void InterfaceScript::VehicleExitPressed() {
    Input::PressVirtualButton("Use");
    GameObject* button = AutoShootButtonObj.get();
    if (button) button->SetActive(false);
    AutoShootCounter = IsAutoShootAllowed = false;
    if (GameObject* on = FirstChild(button)) on->SetActive(false);
}

void InterfaceScript::JumpClicked() {
    Input::ReleaseVirtualButton("Jump");
    if (!TutorialRunning()) return;
    SetAll(ImagesToOnJump, true);
    SetAll(TextToOnJump, true);
    SetAll(ImagesToOffJump, false);
    SetAll(TextToOffJump, false);
    // The jump lesson is done: the move stick shows again, from rest.
    if (GameObject* stick = LeftJoySTick.get()) {
        if (MoveStick* move = stick->GetComponent<MoveStick>()) move->onReset();
        stick->SetActive(true);
    }
}

void InterfaceScript::ExplosiveClicked() {
    Input::ReleaseVirtualButton("Fire2");
    if (!TutorialRunning()) return;
    SetAll(ImagesToOnExplosive, true);
    SetAll(TextToOnExplosive, true);
    SetAll(ImagesToOffExplosive, false);
    SetAll(TextToOffExplosive, false);
}

}  // namespace kx
