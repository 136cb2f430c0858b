// What of the HUD fits the hero's situation: on foot, in reach of a vehicle or in one (the prompt),
// and on touch devices which buttons and sticks a vehicle's controls need and where the sticks sit.
#include <array>
#include <string_view>

#include "characters/Korvex.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/PlayerControls.h"
#include "core/Scripts.h"
#include "interface/ControlsHint.h"
#include "interface/GamePanel.h"
#include "interface/InterfaceScript.h"
#include "interface/Language_Changer_Manager.h"
#include "interface/MoveStick.h"
#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kx {

namespace {

// The touch buttons each situation shows and hides; those a row leaves out stay as they are.
struct ButtonRow {
    std::string_view vehicle;  // "" on foot, "*" any other vehicle
    std::array<std::string_view, 4> shown, hidden;
};

constexpr std::array<ButtonRow, 8> kButtonRows = {{
    {"",
     {"JumpButton", "KorvexTimeButton"},
     {"PrimaryFireButton", "SecondaryFireButton", "DriftButton", "CrouchButton"}},
    {"F22", {"PrimaryFireButton", "SecondaryFireButton", "CrouchButton", "JumpButton"}, {"KorvexTimeButton"}},
    {"Apache",
     {"PrimaryFireButton", "SecondaryFireButton", "CrouchButton", "JumpButton"},
     {"KorvexTimeButton"}},
    {"Helicopter", {"PrimaryFireButton", "CrouchButton", "JumpButton"}, {"KorvexTimeButton"}},
    {"MammothTank",
     {"PrimaryFireButton", "SecondaryFireButton"},
     {"CrouchButton", "JumpButton", "KorvexTimeButton"}},
    {"Tank", {"PrimaryFireButton"}, {"CrouchButton", "JumpButton", "KorvexTimeButton"}},
    {"Turret", {"PrimaryFireButton"}, {"CrouchButton", "JumpButton", "KorvexTimeButton"}},
    {"MissileTurret", {"PrimaryFireButton"}, {"CrouchButton", "JumpButton", "KorvexTimeButton"}},
}};
constexpr ButtonRow kOtherVehicle = {
    "*", {"DriftButton"}, {"CrouchButton", "JumpButton", "KorvexTimeButton"}};

const ButtonRow& RowFor(bool inVehicle, std::string_view vehicle) {
    if (!inVehicle) return kButtonRows[0];
    for (const ButtonRow& row : kButtonRows)
        if (!row.vehicle.empty() && row.vehicle == vehicle) return row;
    return kOtherVehicle;
}

}  // namespace

void GamePanel::MirrorVehicle() {
    Korvex* hero = Scripts::korvex();
    if (!hero) return;
    MirrorVehiclePrompt();
    const CharacterVehicleData& v = hero->vehicleData;
    const bool inVehicle = v.isInVehicle;
    const int32_t explosiveAmmo = hero->explosive ? hero->explosive->explosiveData.ammo : 0;
    const bool unlimited = hero->explosive && hero->explosive->explosiveData.unlimitedAmmo;
    Show("BulletTime", !inVehicle);
    Show("Health", !inVehicle);
    Show("Weapon", !inVehicle);
    Show("Gadgets", !inVehicle);
    Show("Explosive", !inVehicle && hero->explosive && (explosiveAmmo != 0 || unlimited));
    if (!Scripts::gameData()->mobile) return;
    // The tutorial's hints are about the buttons on foot.
    if (IsTutorial) Show("Tutorial", !inVehicle);
    const ButtonRow& row = RowFor(inVehicle, v.name);
    for (std::string_view name : row.shown)
        if (!name.empty()) Show(name, true);
    for (std::string_view name : row.hidden)
        if (!name.empty()) Show(name, false);
}

void GamePanel::MirrorVehiclePrompt() {
    const CharacterVehicleData& v = Scripts::korvex()->vehicleData;
    inVehicle = v.isInVehicle;
    // The hero's own reach test, the one his "Use" acts on.
    inVehicleRange = !inVehicle && v.canEnterVehicle;
    if (inVehicle) inVehicleName = v.name;
    Show("Vehicle", inVehicle || inVehicleRange);
    if (!inVehicle && !inVehicleRange) return;
    GameObject* enter = Child("VehicleEnter");
    GameObject* exit = Child("VehicleExit");
    if (enter) enter->SetActive(!inVehicle);
    if (exit) exit->SetActive(inVehicle);
    // On a desktop the prompt names the key: the player may have moved "Use" to another one. The
    // line is written again only when the button, the language or the controls change.
    GameObject* shown = inVehicle ? exit : enter;
    Text* label = shown ? shown->GetComponentInChildren<Text>(true) : nullptr;
    if (!label) return;
    PlayerControls* controls = Scripts::controls();
    const Language_Changer_Manager* languages = Scripts::languages();
    const PromptLine wanted{inVehicle, languages ? languages->Current_Language_Number : -1,
                            controls ? controls->changes() : -1};
    if (wanted == promptLine_) return;
    promptLine_ = wanted;
    std::string line = Localised(shown->name());
    if (!Scripts::gameData()->mobile && controls && controls->started())
        if (const std::string key = ControlsHint::KeyOf(controls->map(), "Use+keys"); !key.empty())
            line += "  [" + key + "]";
    label->text = line;
}

namespace {

GamePanel* TouchHud() {
    const GameData* game = Scripts::gameData();
    InterfaceScript* ui = game && game->mobile ? Scripts::interfaceScript() : nullptr;
    return ui ? ui->gamePanelScript() : nullptr;
}

}  // namespace

void GamePanel::TouchJoystickSet(JoystickSets aSet) {
    if (GamePanel* hud = TouchHud()) hud->UpdateJoystickSet(aSet);
}

void GamePanel::UpdateJoystickSet(JoystickSets aSet) {
    switch (aSet) {
        case JoystickSets::Normal:
            SetJoystick(Joysticks::Left, true);
            SetJoystick(Joysticks::Right, true);
            SetJoystickLayout(JoystickLayout::Normal);
            return;
        case JoystickSets::Car:
        case JoystickSets::Plane:
            SetJoystick(Joysticks::Right, false);
            return;
        case JoystickSets::Turret:
            SetJoystick(Joysticks::Left, false);
            SetJoystickLayout(JoystickLayout::Flipped);
            return;
    }
}

void GamePanel::SetJoystick(Joysticks aStick, bool aState) {
    Show(aStick == Joysticks::Left ? "JoystickLeft" : "JoystickRight", aState);
}

void GamePanel::SetJoystickLayout(JoystickLayout aLayout) {
    joystickLayout = aLayout;
    // Normal: the left stick in the bottom-left corner, the right one in the bottom-right; Flipped
    // swaps the corners. Each keeps its distance from its corner.
    const bool flipped = aLayout == JoystickLayout::Flipped;
    for (const auto& [name, left] : {std::pair{"JoystickLeft", true}, std::pair{"JoystickRight", false}}) {
        GameObject* stick = Child(name);
        RectTransform* rt = stick ? stick->GetComponent<RectTransform>() : nullptr;
        if (!rt) continue;
        const bool atLeft = left != flipped;
        const float x = atLeft ? 0.0f : 1.0f;
        rt->anchorMin.x = rt->anchorMax.x = x;
        rt->pivot.x = 0.5f;
        rt->anchoredPosition.x =
            atLeft ? std::abs(rt->anchoredPosition.x) : -std::abs(rt->anchoredPosition.x);
        if (MoveStick* move = stick->GetComponent<MoveStick>()) move->SetStartPosition();
    }
}

}  // namespace kx
