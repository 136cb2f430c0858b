#pragma once
// The heads-up display of a running mission: the get-ready intro that starts the mission, then each
// frame the weapon and its ammunition, the crosshair over what the hero aims at, targets left,
// score, cash, health and bullet-time bars, the vehicle prompt and the clock; kill streaks, pick-up
// notices and the damage flash.
#include <map>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class Text;
class UiImage;

class GamePanel : public Behaviour {
public:
    enum class Joysticks : int32_t { Left = 0, Right = 1 };
    enum class JoystickLayout : int32_t { Normal = 0, Flipped = 1 };
    enum class JoystickSets : int32_t { Normal = 0, Car = 1, Plane = 2, Turret = 3 };

    static constexpr float kGetReadyTime = 1.0f;
    static constexpr float kShowGetReady = 2.0f;
    static constexpr float kShowGo = 1.0f;
    static constexpr float kKillStreakTime = 3.0f;
    static constexpr float kLowHealth = 0.34f;
    static constexpr float kHitFrame = 0.25f;

    bool gamePanelSequenceInProgress = false;
    int32_t killStreakAmount = 0;
    float killStreakTimer = 0;
    int32_t targetsLeft = -1;
    bool healthWarning = false;
    int32_t cashMultiplier = 1;
    int32_t hitAmount = 0;
    bool hitLooping = false;
    std::string lastNotice;  // the last pick-up notice's name ("" none)
    std::string currentWeapon, oldWeapon, weaponIconName, explosiveIconName;
    JoystickLayout joystickLayout = JoystickLayout::Normal;
    bool IsTutorial = false;  // the tutorial was not played through yet: its hints show on touch devices
    // The vehicle prompt: get in while one is in reach, get out while inside.
    bool inVehicleRange = false, inVehicle = false;
    std::string inVehicleName;

    void Awake() override;
    void Start() override;
    void Update() override;

    void PickUp(std::string_view pickUpName, int32_t score = 0);
    void AddKillStreakKill();
    void AddCash(int32_t amount);
    void ActivateHit(int32_t amount);
    void GamePanelObjectsSetActive(bool state);

    // The touch sticks (GamePanelTouch.cpp): which show for a vehicle's controls, and which corner
    // each takes.
    void UpdateJoystickSet(JoystickSets aSet);
    void SetJoystick(Joysticks aStick, bool aState);
    void SetJoystickLayout(JoystickLayout aLayout);
    // For the vehicles' user controllers: on touch devices only, the HUD's sticks for their controls.
    static void TouchJoystickSet(JoystickSets aSet);

    // What the HUD shows, for tests and the screenshot check.
    std::string TextOf(std::string_view child) const;

private:
    Routine Intro();
    Routine Flash(int32_t amount);
    void Mirror();
    void MirrorWeapon();
    void MirrorExplosive();
    void MirrorGadgets();
    void MirrorHealth();
    // Which HUD parts and touch buttons fit the hero's situation (on foot, in which vehicle).
    void MirrorVehicle();
    void MirrorVehiclePrompt();
    void Show(std::string_view child, bool on);
    void SetText(std::string_view child, const std::string& text);
    void Restart(std::string_view child);
    // The HUD's parts by name, searched once each: the panel's tree is fixed, and the frame reads
    // them every frame.
    GameObject* Child(std::string_view name) const;
    mutable std::map<std::string, Ref<GameObject>, std::less<>> children_;
    std::string Localised(const std::string& key) const;
    struct PromptLine {
        bool exit = false;
        int32_t language = -2, controls = -2;
        bool operator==(const PromptLine&) const = default;
    };
    PromptLine promptLine_;  // what the vehicle prompt's label was written for
    RoutineHandle flash_;
    float lastHealth_ = -1;
    float hitAlpha_ = -1;  // the damage tint's own alpha, once read
};
KX_FIELDS(GamePanel, gamePanelSequenceInProgress, killStreakAmount, killStreakTimer, targetsLeft,
          healthWarning, cashMultiplier, hitAmount, hitLooping, lastNotice, currentWeapon, oldWeapon,
          weaponIconName, explosiveIconName, IsTutorial, inVehicleRange, inVehicle, inVehicleName);

}  // namespace kx
