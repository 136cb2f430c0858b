// The machine gun and the interface's auto-shoot button, in the running game: the button shows while
// the hero mans a gun, its flag fires the gun without a press, and leaving the gun by any way hides
// the button and clears the flag.
#include <gtest/gtest.h>

#include "characters/Korvex.h"
#include "flow/LaunchMission.h"
#include "interface/InterfaceScript.h"
#include "tests/missions/CityRunFixture.h"
#include "vehicles/Turret.h"
#include "vehicles/VehicleManager.h"

namespace kx {
namespace {

class TurretAutoShootTest : public test::CityRunFixture {};

TEST_F(TurretAutoShootTest, TheButtonShowsWhileMannedAndLeavingClearsItsFlag) {
    StartGame(1);
    LaunchMission(1);
    World::RunFrames(10);
    Korvex* hero = Scripts::korvex();
    InterfaceScript* ui = Scripts::interfaceScript();
    ASSERT_TRUE(hero && ui);
    // The touch controls' button of the interface template, hidden, its "on" mark the first child.
    GameObject* button = ui->AutoShootButtonObj.get();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->name(), "AutoShootButton");
    ASSERT_GT(button->transform()->childCount(), 0);
    GameObject* on = button->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(on->name(), "On");
    EXPECT_FALSE(on->activeSelf());
    Scripts::gameData()->godMode = hero->characterData.godMode = true;
    enum class Way { Exit, Wreck };
    float x = 0.0f;
    for (const Way way : {Way::Exit, Way::Wreck}) {
        SCOPED_TRACE(way == Way::Exit ? "getting out" : "wrecked while manned");
        SpawnData spawn;
        spawn.position = hero->transform()->position() + Vec3(x, 0.0f, 12.0f);
        x += 10.0f;
        Vehicle* turret =
            Scripts::vehicleManager()->AddVehicle("Turret", VehicleManager::CONTROLLER::Empty, spawn);
        ASSERT_NE(turret, nullptr);
        turret->SetVehicleActive(true);
        EXPECT_FALSE(ui->AutoShootButtonObj->activeSelf());
        turret->EnterVehicle(VEHICLE_CONTROLLER::User, hero->gameObject());
        World::RunFrames(2);
        EXPECT_TRUE(ui->AutoShootButtonObj->activeSelf());
        // What its click runs: at a desktop the touch controls that carry it stay hidden (the
        // click itself is HudPromptsTest's).
        ui->AutoShootButton();
        ASSERT_TRUE(ui->IsAutoShootAllowed);
        EXPECT_TRUE(on->activeSelf());
        const int fired = Scripts::projectiles()->projectileCounter;
        World::RunFrames(60);
        EXPECT_GT(Scripts::projectiles()->projectileCounter, fired) << "the flag fires without a press";
        if (way == Way::Exit)
            turret->ExitVehicle();
        else
            turret->Kill();
        World::RunFrames(2);
        EXPECT_FALSE(ui->IsAutoShootAllowed);
        EXPECT_FALSE(ui->AutoShootCounter);
        EXPECT_FALSE(ui->AutoShootButtonObj->activeSelf());
        EXPECT_FALSE(on->activeSelf());
        const int after = Scripts::projectiles()->projectileCounter;
        World::RunFrames(30);
        EXPECT_EQ(Scripts::projectiles()->projectileCounter, after) << "nobody fires once he is out";
        if (Korvex* h = Scripts::korvex()) hero = h;
    }
}

}  // namespace
}  // namespace kx
