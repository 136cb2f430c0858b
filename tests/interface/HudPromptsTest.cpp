// The HUD's prompts on the real "Game" scene, headless: the vehicle prompt in reach of a car and
// inside it (its buttons are one "Use" each), the turret's auto-fire toggle with its mark, and the
// tutorial's hints moved on by the jump and explosive buttons.
#include <string>

#include "core/PlayerControls.h"
#include "core/PlayerPrefManager.h"
#include "interface/Language_Changer_Manager.h"
#include "interface/MoveStick.h"
#include "platform/Storage.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "tests/interface/HudFixture.h"
#include "vehicles/Car.h"
#include "vehicles/Turret.h"
#include "vehicles/VehicleManager.h"

namespace kx {
namespace {

class HudPromptsTest : public test::HudFixture {
protected:
    // A sedan parked across the hero's way, its centre `ahead` metres in front of him: in view of
    // the camera behind him, which is how the hero picks the car he may take.
    Car* ParkCar(float ahead) {
        const Vec3 at = hero->transform()->position() + hero->transform()->forward() * ahead;
        SpawnData spawn{
            .gameObject = nullptr,
            .position = Vec3(at.x, 0.05f, at.z),
            .offset = Vec3(0.0f),
            .rotation = hero->transform()->rotation() * glm::angleAxis(glm::radians(90.0f), Math::Up)};
        auto* car = dynamic_cast<Car*>(
            Scripts::vehicleManager()->AddVehicle("TrafficSedan", VehicleManager::CONTROLLER::Empty, spawn));
        if (car) car->SetVehicleActive(true);
        return car;
    }
    // A tap: down and up on the element's centre.
    void Tap(GameObject* go) {
        const Vec2 at = ScreenPoint(go);
        Finger(at, true);
        Finger(at, false);
    }
    static std::string Label(const char* button) {
        return Below(button, "Label")->GetComponent<Text>()->text;
    }
    struct Prompt {
        bool shown, enter, exit;
    };
    static Prompt Shown() {
        return {Hud("Vehicle")->activeInHierarchy(), Hud("VehicleEnter")->activeInHierarchy(),
                Hud("VehicleExit")->activeInHierarchy()};
    }
};

#define EXPECT_PROMPT(shown_, enter_, exit_)    \
    do {                                        \
        const Prompt p = Shown();               \
        EXPECT_EQ(p.shown, shown_) << "prompt"; \
        EXPECT_EQ(p.enter, enter_) << "get in"; \
        EXPECT_EQ(p.exit, exit_) << "get out";  \
    } while (false)

TEST_F(HudPromptsTest, TheVehiclePromptShowsInReachAndInsideAndItsButtonsUseOncePerTap) {
    Launch(true);
    Frame();
    EXPECT_PROMPT(false, false, false);
    // Out of reach (the hero's reach is 2.5 m from his chest to the body).
    ASSERT_NE(ParkCar(9.0f), nullptr);
    Frames(2);
    EXPECT_FALSE(hero->vehicleData.canEnterVehicle);
    EXPECT_PROMPT(false, false, false);
    Car* car = ParkCar(2.6f);
    ASSERT_NE(car, nullptr);
    Frames(2);
    ASSERT_TRUE(hero->vehicleData.canEnterVehicle);
    EXPECT_PROMPT(true, true, false);
    EXPECT_TRUE(hud->inVehicleRange);
    EXPECT_EQ(Label("VehicleEnter"), "Get in") << "a touch device names no key";
    // One tap: in, and he stays in (the seat must not take the same press to let him out).
    Tap(Hud("VehicleEnter"));
    Frames(20);
    ASSERT_TRUE(car->vehicleInUseData.inUse);
    EXPECT_TRUE(hero->vehicleData.isInVehicle);
    EXPECT_PROMPT(true, false, true);
    EXPECT_TRUE(hud->inVehicle);
    EXPECT_FALSE(hud->inVehicleRange);
    EXPECT_EQ(hud->inVehicleName, "TrafficSedan");
    EXPECT_EQ(Label("VehicleExit"), "Get out");
    EXPECT_FALSE(Input::GetButton("Use")) << "the press lasted one frame";
    // One tap: out, and he stays out.
    Tap(Hud("VehicleExit"));
    Frames(20);
    EXPECT_FALSE(car->vehicleInUseData.inUse);
    EXPECT_FALSE(hero->vehicleData.isInVehicle);
    EXPECT_TRUE(hero->gameObject()->activeSelf());
    EXPECT_FALSE(hud->inVehicle);
    EXPECT_FALSE(Hud("VehicleExit")->activeInHierarchy());
}

TEST_F(HudPromptsTest, OnADesktopThePromptNamesTheKeyOfUse) {
    Launch(false);
    hero->explosive->explosiveData.ammo = 3;
    Frame();
    ASSERT_TRUE(Hud("Explosive")->activeInHierarchy());
    EXPECT_FALSE(Hud("ExplosiveMarker")->activeInHierarchy()) << "the tutorial points at touch buttons only";
    ASSERT_NE(ParkCar(2.6f), nullptr);
    Frames(3);
    EXPECT_PROMPT(true, true, false);
    EXPECT_EQ(Label("VehicleEnter"), "Get in  [E]");
    PlayerControls* controls = Scripts::controls();
    ASSERT_TRUE(controls && controls->started());
    ASSERT_TRUE(controls->map().Bind("Use+keys", {KeyCode::G, std::nullopt}).ok);
    controls->Apply();
    Frame();
    EXPECT_EQ(Label("VehicleEnter"), "Get in  [G]");
    // His own key gets him in; inside, the prompt says how to get out.
    Input::Devices().OnKey(KeyCode::G, true);
    Frame();
    Input::Devices().OnKey(KeyCode::G, false);
    Frames(3);
    ASSERT_TRUE(hero->vehicleData.isInVehicle);
    EXPECT_PROMPT(true, false, true);
    EXPECT_EQ(Label("VehicleExit"), "Get out  [G]");
    // In another language at once.
    KeyValueStore::Instance().SetInt("language_selected", 3);
    Scripts::languages()->language_has_been_changed();
    Frame();
    EXPECT_EQ(Label("VehicleExit"), "Descendre  [G]");
}

TEST_F(HudPromptsTest, TheAutoFireButtonTogglesItsMarkAndGettingOutClearsIt) {
    Launch(true);
    InterfaceScript* ui = Scripts::interfaceScript();
    GameObject* button = Hud("AutoShootButton");
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(ui->AutoShootButtonObj.get(), button);
    GameObject* on = button->transform()->GetChild(0)->gameObject();
    ASSERT_EQ(on->name(), "On");
    EXPECT_FALSE(button->activeSelf());
    Scripts::gameData()->godMode = hero->characterData.godMode = true;
    SpawnData spawn;
    spawn.position = hero->transform()->position() + hero->transform()->forward() * 2.6f;
    spawn.rotation = hero->transform()->rotation();
    Vehicle* turret =
        Scripts::vehicleManager()->AddVehicle("Turret", VehicleManager::CONTROLLER::Empty, spawn);
    ASSERT_NE(turret, nullptr);
    turret->SetVehicleActive(true);
    Frames(3);
    ASSERT_TRUE(Hud("VehicleEnter")->activeInHierarchy()) << "the gun is in reach";
    Tap(Hud("VehicleEnter"));
    Frames(2);
    ASSERT_TRUE(turret->vehicleInUseData.inUse);
    ASSERT_TRUE(button->activeInHierarchy()) << "shown while he mans the gun";
    for (const bool expected : {true, false, true}) {
        Tap(button);
        EXPECT_EQ(ui->IsAutoShootAllowed, expected);
        EXPECT_EQ(ui->AutoShootCounter, expected);
        EXPECT_EQ(on->activeSelf(), expected) << "the mark shows the flag";
    }
    const int fired = Scripts::projectiles()->projectileCounter;
    Frames(60);
    EXPECT_GT(Scripts::projectiles()->projectileCounter, fired) << "on: the gun fires by itself";
    // Getting out by the prompt: the flag, its mark and the button go.
    ASSERT_TRUE(Hud("VehicleExit")->activeInHierarchy());
    Tap(Hud("VehicleExit"));
    EXPECT_FALSE(ui->IsAutoShootAllowed);
    EXPECT_FALSE(ui->AutoShootCounter);
    EXPECT_FALSE(on->activeSelf());
    EXPECT_FALSE(button->activeSelf());
    Frames(5);
    EXPECT_FALSE(hero->vehicleData.isInVehicle) << "the same tap was his \"Use\"";
}

TEST_F(HudPromptsTest, TheTutorialsHintsMoveOnWithTheJumpAndExplosiveButtons) {
    for (const int done : {0, 1}) {
        SCOPED_TRACE(done ? "tutorial done" : "tutorial running");
        KeyValueStore::Instance().SetInt(PlayerPrefManager::TUT_PREF, done);
        Launch(true);
        hero->explosive->explosiveData.ammo = 3;  // the explosive button shows with grenades
        Frames(2);
        const auto enabled = [](const char* name) -> bool {
            GameObject* go = Hud(name);
            if (UiImage* image = go->GetComponent<UiImage>()) return image->enabled();
            return go->GetComponent<Text>()->enabled();
        };
        const bool running = done == 0;
        ASSERT_EQ(Hud("Tutorial")->activeInHierarchy(), running);
        const auto hints = [&](const char* hint, bool moved) {
            const std::string h(hint);
            SCOPED_TRACE(h);
            EXPECT_EQ(enabled((h + "Box").c_str()), !moved);
            EXPECT_EQ(enabled((h + "Text").c_str()), !moved);
            EXPECT_EQ(enabled((h + "Tick").c_str()), moved);
            EXPECT_EQ(enabled((h + "DoneText").c_str()), moved);
        };
        hints("JumpHint", false);
        hints("ExplosiveHint", false);
        EXPECT_EQ(Hud("JumpMarker")->activeInHierarchy(), running);
        EXPECT_EQ(Hud("ExplosiveMarker")->activeInHierarchy(), running);
        // A stick left mid-drag and hidden, as a second finger would leave it.
        GameObject* stick = Hud("JoystickLeft");
        RectTransform* handle = Below("JoystickLeft", "Handle")->GetComponent<RectTransform>();
        const Vec2 rest = handle->anchoredPosition;
        handle->anchoredPosition = rest + Vec2(40, 0);
        Input::SetVirtualAxis("Horizontal", 0.7f);
        stick->SetActive(false);
        // Jump: its finger down takes the marker; the click moves its hints and resets the stick.
        const Vec2 jump = ScreenPoint(Hud("JumpButton"));
        Finger(jump, true);
        EXPECT_FALSE(Hud("JumpMarker")->activeSelf());
        EXPECT_EQ(Hud("ExplosiveMarker")->activeSelf(), running) << "the other marker stays";
        hints("JumpHint", false);
        Finger(jump, false);
        hints("JumpHint", running);
        hints("ExplosiveHint", false);
        EXPECT_EQ(stick->activeSelf(), running);
        if (running) {
            EXPECT_EQ(handle->anchoredPosition, rest);
            EXPECT_EQ(Input::VirtualAxis("Horizontal"), 0.0f);
        }
        stick->SetActive(true);
        // Explosive: the same for its own hints.
        ASSERT_TRUE(Hud("Explosive")->activeInHierarchy());
        const Vec2 grenade = ScreenPoint(Hud("Explosive"));
        Finger(grenade, true);
        EXPECT_FALSE(Hud("ExplosiveMarker")->activeSelf());
        Finger(grenade, false);
        hints("ExplosiveHint", running);
        hints("JumpHint", running);
        EXPECT_FALSE(Input::VirtualButtonPressed("Fire2"));
        // In a vehicle the hints about the buttons on foot go, and come back on foot.
        hero->vehicleData.isInVehicle = true;
        Frame();
        EXPECT_FALSE(Hud("Tutorial")->activeInHierarchy());
        hero->vehicleData.isInVehicle = false;
        Frame();
        EXPECT_EQ(Hud("Tutorial")->activeInHierarchy(), running);
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace kx
