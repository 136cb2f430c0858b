// The HUD of a running mission on the real "Game" scene, headless: the touch buttons press the
// virtual buttons the player input reads, the sticks follow the vehicle's controls, and the
// weapon, explosive and gadget pictures follow what the hero holds.
#include <string>

#include "characters/Korvex.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/InputSetup.h"
#include "core/PlayerPrefManager.h"
#include "core/Scripts.h"
#include "flow/LaunchMission.h"
#include "flow/StartUpRunner.h"
#include "interface/GamePanel.h"
#include "interface/InterfaceScript.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Storage.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "presentation/AudioManager.h"
#include "presentation/Map.h"
#include "presentation/MapIcon.h"
#include "presentation/Minimap.h"
#include "tests/core/CoreFixture.h"
#include "tests/interface/HudFixture.h"
#include "vehicles/VehicleInputController.h"

namespace kx {
namespace {

using test::HudFixture;

// Works on the HUD of a launched mission, as a touch device after Launch(true) and as a desktop
// after Launch(false). Launch comes first in every test, since the hero and the HUD exist only
// from then on. Input tests send finger or touch events to objects found by name and read the
// virtual buttons; the others change the hero's data directly, run a frame and check what the HUD
// or radar made of it. A virtual button changes as soon as the event is handled, whereas GetButton
// follows with the next frame.
TEST_F(HudFixture, EveryTouchButtonHoldsItsVirtualButtonWhileTheFingerIsOnIt) {
    Launch(true);
    // The HUD's own choice of buttons stays out of the way: each case shows its button itself.
    hud->gamePanelSequenceInProgress = true;
    // Several buttons share one input: jump and drift both press "Jump", and the weapon picture
    // fires just like the fire button. The input reader therefore need not know which of them was
    // touched.
    const struct {
        const char* button;
        const char* input;
    } cases[] = {
        {"JumpButton", "Jump"},           {"DriftButton", "Jump"},
        {"PrimaryFireButton", "Fire1"},   {"Weapon", "Fire1"},
        {"SecondaryFireButton", "Fire2"}, {"Explosive", "Fire2"},
        {"CrouchButton", "Crouch"},       {"KorvexTimeButton", "KorvexTime"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        GameObject* button = Hud(c.button);
        ASSERT_NE(button, nullptr);
        // A hidden button takes no touches, so it is shown first, and a frame passes before its
        // place on the screen is measured.
        button->SetActive(true);
        Frame();
        const Vec2 at = ScreenPoint(button);
        // Down and lifted on the button: held between, released by the click.
        Finger(at, true);
        // Shows at once in the virtual state; the frame that follows carries it on to GetButton.
        EXPECT_TRUE(Input::VirtualButtonPressed(c.input));
        Frame();
        EXPECT_TRUE(Input::GetButton(c.input));
        Finger(at, false);
        EXPECT_FALSE(Input::VirtualButtonPressed(c.input));
        Frame();
        EXPECT_FALSE(Input::GetButton(c.input));
        // Down, then sliding off: released as the finger leaves.
        Finger(at, true);
        EXPECT_TRUE(Input::VirtualButtonPressed(c.input));
        // The finger is still down here, only moved to the middle of the screen, so the release
        // must come from leaving the button and not from lifting.
        Finger({640, 360}, true);
        EXPECT_FALSE(Input::VirtualButtonPressed(c.input));
        // Lifts the finger away from the button, so that the next case starts with none down.
        Finger({640, 360}, false);
        // Hides the button again so that it cannot lie over the next one; the weapon and explosive
        // pictures stay as they are. The names are wrapped in strings because comparing two char
        // pointers would compare addresses, not text.
        if (std::string(c.button) != "Weapon" && std::string(c.button) != "Explosive")
            button->SetActive(false);
    }
}

// A thumb on the move stick and the other on jump: both hold, and lifting one leaves the other.
TEST_F(HudFixture, TheMoveStickAndAButtonAreHeldByTwoFingersAtOnce) {
    // Past the tutorial, whose jump click puts the stick back to rest.
    KeyValueStore::Instance().SetInt(PlayerPrefManager::TUT_PREF, 1);
    Launch(true);
    // Each finger has its own id on the same touch device, so events for one leave the other's
    // press alone.
    const auto finger = [](int64_t id, TouchEvent e, Vec2 at) { Input::Devices().OnTouch(1, id, e, at); };
    const Vec2 stick = ScreenPoint(Hud("JoystickLeft"));
    finger(0, TouchEvent::Down, stick);
    Frame();
    // Slides the thumb up in steps of 5 pixels to 50, a frame each, as a real drag would, instead
    // of jumping there.
    for (int i = 1; i <= 10; ++i) {
        finger(0, TouchEvent::Move, stick + Vec2(0, 5.0f * float(i)));
        Frame();
    }
    // Kept for exact comparison below: the second finger must not nudge the stick even slightly,
    // neither going down nor lifting.
    const float walking = Input::VirtualAxis("Vertical");
    ASSERT_GT(walking, 0.5f) << "the stick pushed forward";
    const Vec2 jump = ScreenPoint(Hud("JumpButton"));
    finger(1, TouchEvent::Down, jump);
    Frame();
    Frame();
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_EQ(Input::VirtualAxis("Vertical"), walking) << "the stick's finger still holds it";
    finger(1, TouchEvent::Up, jump);
    Frame();
    Frame();
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_EQ(Input::VirtualAxis("Vertical"), walking);
    // The stick's finger lifts: the handle glides home and the walk ends.
    finger(0, TouchEvent::Up, stick + Vec2(0, 50));
    // The axis holds its value while the handle glides back, so it reads zero only once the glide
    // is over; 60 frames leave ample time for it.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(Input::VirtualAxis("Vertical"), 0.0f);
}

TEST_F(HudFixture, TheWeaponCycleButtonPressesForOneFrame) {
    Launch(true);
    hud->gamePanelSequenceInProgress = true;
    GameObject* button = Hud("CycleWeaponButton");
    ASSERT_NE(button, nullptr);
    button->SetActive(true);
    Frame();
    const Vec2 at = ScreenPoint(button);
    Finger(at, true);
    // The release goes straight to the device and just one frame is run by hand, so the next check
    // sees the end of the very frame in which the click was handled.
    Input::Devices().OnMouseButton(0, false);
    World::RunFrame(1.0f / 60);  // the click presses; the end of the frame lets go
    EXPECT_FALSE(Input::VirtualButtonPressed("NextPrimaryWeapon"));
    Frame();
    // Though already let go, the press still reaches readers in the following frame as a button
    // that went down, so a one-frame press is not lost.
    EXPECT_TRUE(Input::GetButtonDown("NextPrimaryWeapon"));
    Frame();
    EXPECT_FALSE(Input::GetButton("NextPrimaryWeapon"));
}

TEST_F(HudFixture, PointerDownIsForTouchDevicesOnly) {
    Launch(false);
    // Calls the handler directly, since no finger could reach these buttons on a desktop. The test
    // for a touch device must therefore sit in the handler itself.
    Scripts::interfaceScript()->ButtonOnPointerDown(Hud("Weapon"));
    EXPECT_FALSE(Input::VirtualButtonPressed("Fire1"));
    EXPECT_FALSE(Hud("MobileButtons")->activeSelf());
}

TEST_F(HudFixture, TheResultsLetGoOfEveryHeldButton) {
    Launch(true);
    // Pressed without any finger, so no lift or click will ever release them; only the results
    // screen can.
    for (const char* input : {"Fire1", "Fire2", "Jump", "Crouch", "KorvexTime", "NextPrimaryWeapon"})
        Input::PressVirtualButton(input);
    Scripts::interfaceScript()->Results();
    for (const char* input : {"Fire1", "Fire2", "Jump", "Crouch", "KorvexTime", "NextPrimaryWeapon"})
        EXPECT_FALSE(Input::VirtualButtonPressed(input)) << input;
}

TEST_F(HudFixture, TouchButtonsAndSticksFollowTheSituation) {
    Launch(true);
    Frame();
    // On foot.
    for (const char* shown :
         {"JumpButton", "KorvexTimeButton", "JoystickLeft", "JoystickRight", "PauseButton"})
        EXPECT_TRUE(Hud(shown)->activeInHierarchy()) << shown;
    for (const char* hidden :
         {"PrimaryFireButton", "SecondaryFireButton", "DriftButton", "CrouchButton", "Controls"})
        EXPECT_FALSE(Hud(hidden)->activeInHierarchy()) << hidden;
    // With a single weapon there is nothing to cycle to; the button appears with the second.
    EXPECT_FALSE(Hud("CycleWeaponButton")->activeInHierarchy()) << "one weapon";
    hero->AddWeapon(WEAPONS::AK47);
    Frame();
    EXPECT_TRUE(Hud("CycleWeaponButton")->activeInHierarchy()) << "two weapons";
    // In vehicles, by name.
    struct Case {
        const char* vehicle;
        std::vector<const char*> shown, hidden;
    };
    const Case cases[] = {
        {"F22",
         {"PrimaryFireButton", "SecondaryFireButton", "CrouchButton", "JumpButton"},
         {"KorvexTimeButton"}},
        {"Helicopter", {"PrimaryFireButton", "CrouchButton", "JumpButton"}, {"KorvexTimeButton"}},
        {"MammothTank",
         {"PrimaryFireButton", "SecondaryFireButton"},
         {"CrouchButton", "JumpButton", "KorvexTimeButton"}},
        {"Turret", {"PrimaryFireButton"}, {"CrouchButton", "JumpButton", "KorvexTimeButton"}},
        {"TrafficTaxi", {"DriftButton"}, {"CrouchButton", "JumpButton", "KorvexTimeButton"}},
    };
    // The flag says that the hero is seated, and the name set in each row picks the buttons.
    hero->vehicleData.isInVehicle = true;
    // Each row shows its buttons from hidden and hides its others from shown; the rest it leaves.
    for (const Case& c : cases)
        for (bool before : {false, true}) {
            // Every button starts hidden in one pass and shown in the other. For the turret, the
            // first pass proves that the fire button gets switched on and the second that crouch
            // gets switched off; drift is not in its row and may keep either state.
            for (const char* b : {"PrimaryFireButton", "SecondaryFireButton", "DriftButton", "CrouchButton",
                                  "JumpButton", "KorvexTimeButton"})
                Hud(b)->SetActive(before);
            hero->vehicleData.name = c.vehicle;
            Frame();
            for (const char* b : c.shown) EXPECT_TRUE(Hud(b)->activeInHierarchy()) << c.vehicle << ": " << b;
            for (const char* b : c.hidden)
                EXPECT_FALSE(Hud(b)->activeInHierarchy()) << c.vehicle << ": " << b;
            // These belong to the hero on foot and must be gone in every vehicle, whichever row is
            // being tried.
            for (const char* b :
                 {"Weapon", "Health", "BulletTime", "Gadgets", "Explosive", "CycleWeaponButton"})
                EXPECT_FALSE(Hud(b)->activeInHierarchy()) << c.vehicle << ": on foot only, " << b;
        }
    hero->vehicleData.isInVehicle = false;
    // The sticks by vehicle controls: a car steers with the left, a turret aims with the one on the left.
    RectTransform* left = Hud("JoystickLeft")->GetComponent<RectTransform>();
    RectTransform* right = Hud("JoystickRight")->GetComponent<RectTransform>();
    // The positions as the scene has them, to compare with the mirrored layout and again after it
    // is undone.
    const float leftX = left->anchoredPosition.x, rightX = right->anchoredPosition.x;
    hud->UpdateJoystickSet(GamePanel::JoystickSets::Car);
    EXPECT_TRUE(Hud("JoystickLeft")->activeSelf());
    EXPECT_FALSE(Hud("JoystickRight")->activeSelf());
    // Goes back to the normal set first, so that the turret's layout is built from the normal
    // places, as when one seat is left before another is taken.
    hud->UpdateJoystickSet(GamePanel::JoystickSets::Normal);
    hud->UpdateJoystickSet(GamePanel::JoystickSets::Turret);
    EXPECT_FALSE(Hud("JoystickLeft")->activeSelf());
    EXPECT_TRUE(Hud("JoystickRight")->activeSelf());
    EXPECT_EQ(right->anchorMin.x, 0);  // the right stick in the bottom-left corner
    // Changing corner means a new anchor and the opposite sign: a stick 180 left of the right edge
    // (-180) ends up 180 right of the left edge (+180).
    EXPECT_EQ(right->anchoredPosition.x, -rightX);
    EXPECT_EQ(left->anchorMin.x, 1);
    EXPECT_EQ(left->anchoredPosition.x, -leftX);
    hud->UpdateJoystickSet(GamePanel::JoystickSets::Normal);
    EXPECT_TRUE(Hud("JoystickLeft")->activeSelf());
    EXPECT_TRUE(Hud("JoystickRight")->activeSelf());
    EXPECT_EQ(left->anchorMin.x, 0);
    // Must be exactly the old value; an offset that was not turned back would put the stick off
    // the screen or in the wrong corner.
    EXPECT_EQ(left->anchoredPosition.x, leftX);
    EXPECT_EQ(right->anchorMax.x, 1);
    EXPECT_EQ(right->anchoredPosition.x, rightX);
}

// The vehicles' user controllers choose the sticks on a phone as they take the seat, and give the
// normal ones back as they leave it.
TEST_F(HudFixture, EachVehicleSeatChoosesItsSticks) {
    Launch(true);
    struct Case {
        const char* controller;
        bool left, right;
    };
    const Case cases[] = {
        {"CarUserController", true, false},
        {"TurretUserController", false, true},
        {"MissileTurretUserController", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller);
        GameObject* seat = GameObject::Create("Seat");
        // The component is created by its class name, so the result has to be cast to the common
        // controller type; any other class gives null and stops the test.
        auto* controller = dynamic_cast<VehicleInputController*>(seat->AddComponent(c.controller));
        ASSERT_NE(controller, nullptr);
        // The sticks are read straight afterwards without a frame in between, so taking the seat
        // has to change them at once.
        controller->Initialize();
        EXPECT_EQ(Hud("JoystickLeft")->activeSelf(), c.left);
        EXPECT_EQ(Hud("JoystickRight")->activeSelf(), c.right);
        // The counterpart of Initialize, and it too has to take effect at once.
        controller->Destroy();
        EXPECT_TRUE(Hud("JoystickLeft")->activeSelf());
        EXPECT_TRUE(Hud("JoystickRight")->activeSelf());
        EXPECT_EQ(hud->joystickLayout, GamePanel::JoystickLayout::Normal);
    }
}

TEST_F(HudFixture, TheWeaponPictureFollowsTheWeaponInHand) {
    Launch(false);
    hero->AddWeapon(WEAPONS::AK47);
    hero->AddWeapon(WEAPONS::Rpg);
    Frame();
    // Three rounds for three weapons, the one the hero starts with and the two added. Each round
    // compares the HUD with whatever is in his hand, so the order of cycling does not matter.
    for (int i = 0; i < 3; ++i) {
        const Weapon& weapon = *hero->weapon;
        SCOPED_TRACE(weapon.type);
        EXPECT_EQ(Below("Weapon", "WeaponIcon")->GetComponent<UiImage>()->sprite, weapon.type);
        EXPECT_EQ(hud->currentWeapon, weapon.type);
        // The infinity sign and the ammunition count exclude each other: exactly one of them is
        // active.
        EXPECT_EQ(Below("Weapon", "InfinityIcon")->activeSelf(), weapon.unlimitedAmmo);
        EXPECT_EQ(Below("Weapon", "WeaponAmmo")->activeSelf(), !weapon.unlimitedAmmo);
        if (!weapon.unlimitedAmmo) {
            EXPECT_EQ(Below("Weapon", "WeaponAmmo")->GetComponent<Text>()->text, std::to_string(weapon.ammo));
        }
        hero->NextWeapon();
        Frame();
    }
    // The same weapon with unlimited ammunition, and without.
    for (bool unlimited : {true, false}) {
        // Switched on the weapon already in hand, so the HUD has to follow the ammunition itself
        // and not only a change of weapon.
        hero->weapon->unlimitedAmmo = unlimited;
        hero->weapon->ammo = 17;
        Frame();
        EXPECT_EQ(Below("Weapon", "InfinityIcon")->activeSelf(), unlimited);
        EXPECT_EQ(Below("Weapon", "WeaponAmmo")->activeSelf(), !unlimited);
        if (!unlimited) {
            EXPECT_EQ(Below("Weapon", "WeaponAmmo")->GetComponent<Text>()->text, "17");
        }
    }
}

TEST_F(HudFixture, TheExplosiveAndGadgetPicturesFollowWhatTheHeroHolds) {
    Launch(false);
    // The next line takes a reference through this pointer.
    ASSERT_NE(hero->explosive, nullptr);
    ExplosiveData& grenades = hero->explosive->explosiveData;
    struct Case {
        int32_t ammo;
        bool unlimited;
        bool shown, infinity, count;
    };
    // Three grenades show the count; none, but unlimited, still shows the picture with the
    // infinity sign; none at all hides the whole picture.
    for (const Case& c : {Case{3, false, true, false, true}, Case{0, true, true, true, false},
                          Case{0, false, false, false, false}}) {
        grenades.ammo = c.ammo;
        grenades.unlimitedAmmo = c.unlimited;
        Frame();
        SCOPED_TRACE(c.ammo);
        EXPECT_EQ(Hud("Explosive")->activeSelf(), c.shown);
        // With the picture hidden, its icon and count have no expected state.
        if (!c.shown) continue;
        EXPECT_EQ(Below("Explosive", "ExplosiveIcon")->GetComponent<UiImage>()->sprite, "Grenade");
        EXPECT_EQ(Below("Explosive", "InfinityIcon")->activeSelf(), c.infinity);
        EXPECT_EQ(Below("Explosive", "ExplosiveAmmo")->activeSelf(), c.count);
        if (c.count) {
            EXPECT_EQ(Below("Explosive", "ExplosiveAmmo")->GetComponent<Text>()->text, "3");
        }
    }
    for (const char* g : {"TimeFreeze", "Pigeon", "Magnet", "CashForKills", "RapidFire"})
        EXPECT_FALSE(Below("Gadgets", g)->activeSelf()) << g;
    hero->AddGadget(GADGETS::Magnet);
    hero->AddGadget(GADGETS::RapidFire);
    Frame();
    // The other three must stay hidden, which shows that each picture follows its own gadget.
    for (const char* g : {"TimeFreeze", "Pigeon", "CashForKills"})
        EXPECT_FALSE(Below("Gadgets", g)->activeSelf()) << g;
    for (const char* g : {"Magnet", "RapidFire"}) EXPECT_TRUE(Below("Gadgets", g)->activeSelf()) << g;
}

// The real scene: the map registered itself, the city's things have their marks, the radar shows
// the map camera's picture, and the mission's soldiers get target marks with pointers once spawned.
TEST_F(HudFixture, TheRadarTracksTheMissionsThings) {
    Launch(false);
    Map* map = Scripts::map();
    ASSERT_NE(map, nullptr);
    // The marks are counted as children of this object, so nothing below works without it.
    ASSERT_TRUE(map->mapIconsTransform);
    EXPECT_EQ(Hud("Radar")->GetComponent<RawImage>()->currentTarget(), map->mapCamera->targetTexture);
    int barrels = 0;
    for (Transform* icon : map->mapIconsTransform->transform()->children())
        barrels += icon->gameObject()->name() == "RedBarrelMapIcon";
    EXPECT_GT(barrels, 0);
    ASSERT_EQ(Scripts::missions()->missionData->target, "Enemy");
    Minimap* minimap = Hud("Minimap")->GetComponent<Minimap>();
    // Soldiers come from the spawners within the first seconds.
    int targets = 0;
    // Waits at most 1200 frames and stops at the first frame with a mark. The condition is tested
    // only between frames, so the inner loop counts every mark of that frame and not just the
    // first.
    for (int i = 0; i < 60 * 20 && targets == 0; ++i) {
        Frame();
        for (Transform* icon : map->mapIconsTransform->transform()->children())
            targets += icon->gameObject()->name().starts_with("Enemy");
    }
    ASSERT_GT(targets, 0);
    int pointers = 0;
    // Pointers sit in the minimap's own list, apart from the marks on the map, so their equal
    // number shows that both were made together.
    for (Transform* p : minimap->minimapIconsTransform->transform()->children())
        pointers += p->gameObject()->name() == "TargetMinimapIcon";
    EXPECT_EQ(pointers, targets) << "every soldier of an enemy mission is a target with a pointer";
    // Each mark lies where its soldier is, from the frame after it was made.
    Frame();
    for (Transform* icon : map->mapIconsTransform->transform()->children()) {
        const MapIcon* mark = icon->gameObject()->GetComponent<MapIcon>();
        // Skips marks of other things, and marks that no longer have a soldier to be compared
        // with.
        if (!icon->gameObject()->name().starts_with("Enemy") || !mark->itemTransform) continue;
        const Vec3 at = mark->itemTransform->transform()->position();
        // Only the two ground axes are compared; the mark's height on the map need not be the
        // soldier's.
        EXPECT_NEAR(icon->localPosition().x, at.x, 0.01f);
        EXPECT_NEAR(icon->localPosition().z, at.z, 0.01f);
    }
}

TEST_F(HudFixture, TheRadarWidensInAVehicleAndCentresOnIt) {
    Launch(false);
    Map* map = Scripts::map();
    ASSERT_NE(map, nullptr);
    Frame();
    EXPECT_EQ(map->mapTargetTransform.get(), hero->gameObject());
    EXPECT_EQ(map->mapCamera->orthographicSize, Map::kFootViewSize);
    GameObject* car = GameObject::Create("Car");
    // Placed away from the hero on both ground axes, so a radar still centred on him would be off
    // by 40 and 25.
    car->transform()->SetPosition(hero->transform()->position() + Vec3(40, 0, -25));
    car->transform()->SetEulerAngles({0, 200, 0});
    hero->vehicleData.isInVehicle = true;
    // Both the flag and the vehicle are set before the frame runs, as the radar needs the one to
    // switch and the other to know where to look.
    hero->vehicleData.vehicle = car;
    Frame();
    EXPECT_EQ(map->mapTargetTransform.get(), car);
    EXPECT_EQ(map->mapCamera->orthographicSize, Map::kVehicleViewSize);
    const Vec3 at = map->mapCamera->transform()->localPosition();
    EXPECT_NEAR(at.x, car->transform()->position().x, 1e-3f);
    EXPECT_NEAR(at.z, car->transform()->position().z, 1e-3f);
    // The map camera also turns with the vehicle, so its heading must match the car's 200 degrees.
    EXPECT_NEAR(map->mapCamera->transform()->localEulerAngles().y, 200, 1e-2f);
    // Only the flag is cleared and the car stays assigned, so the flag alone decides whom the
    // radar follows.
    hero->vehicleData.isInVehicle = false;
    Frame();
    EXPECT_EQ(map->mapTargetTransform.get(), hero->gameObject());
    EXPECT_EQ(map->mapCamera->orthographicSize, Map::kFootViewSize);
}

TEST_F(HudFixture, LowHealthLoopsItsWarningUntilHealthRisesAboveAThird) {
    Launch(false);
    AudioManager* audio = Scripts::audio();
    // True only if the sound exists, is playing and is set to loop; a warning played just once
    // would not count.
    const auto warning = [&] {
        AudioSource* s = audio->GetSFX("LowHealth");
        return s && s->isPlaying() && s->loop;
    };
    struct Step {
        float health;
        bool warned;
    };
    // The rows depend on their order, because the warning starts and stops at different values. It
    // starts at 33, holds at 34 and ends at 35; coming down to 34 again does not restart it. The
    // gap keeps the sound from stuttering when health hovers around the limit.
    for (const Step& s : {Step{100, false}, Step{33, true}, Step{34, true}, Step{35, false}, Step{34, false},
                          Step{10, true}, Step{90, false}}) {
        hero->characterData.health = s.health;
        Frame();
        // The HUD's flag and the sound are checked separately, so neither can change without the
        // other.
        EXPECT_EQ(hud->healthWarning, s.warned) << s.health;
        EXPECT_EQ(warning(), s.warned) << s.health;
    }
}

}  // namespace
}  // namespace kx
