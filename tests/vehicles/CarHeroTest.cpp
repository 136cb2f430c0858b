// The hero and a car: in with one "Use" press, out with the next, each press seen once.
#include <gtest/gtest.h>

#include "characters/Korvex.h"
#include "core/GameLayers.h"
#include "platform/render/Camera.h"
#include "tests/characters/HeroFixture.h"
#include "vehicles/Car.h"
#include "vehicles/CarUserController.h"
#include "vehicles/VehicleManager.h"

namespace kx::test {
namespace {

class CarHeroTest : public HeroFixture {
protected:
    void SetUp() override {
        HeroFixture::SetUp();
        // A sedan parked beside the hero, 1.6 m to his right.
        const Vec3 at = hero->transform()->position() + hero->transform()->right() * 1.6f;
        SpawnData spawn{.gameObject = nullptr,
                        .position = Vec3(at.x, 0.05f, at.z),
                        .offset = Vec3(0.0f),
                        .rotation = hero->transform()->rotation()};
        car = dynamic_cast<Car*>(
            gameLevel->vehicles.AddVehicle("TrafficSedan", VehicleManager::CONTROLLER::Empty, spawn));
        ASSERT_NE(car, nullptr);
        car->SetVehicleActive(true);
        // A camera behind him: outside every footprint, the car he may take is one in view.
        GameObject* eye = GameObject::Create("Eye");
        eye->SetTag("MainCamera");
        eye->AddComponent<Camera>();
        eye->transform()->SetPositionAndRotation(
            hero->transform()->position() - hero->transform()->forward() * 6.0f + Vec3(0.0f, 2.0f, 0.0f),
            hero->transform()->rotation());
        Frames(2);
    }
    Car* car = nullptr;
};

TEST_F(CarHeroTest, OneUsePressGetsHimInAndTheNextOneOut) {
    // Held for a few frames: the car's seat must not take the press that got him in.
    Script("frame 0\nbutton Use down\nframe 4\nbutton Use up\n");
    Frames(8);
    ASSERT_TRUE(car->vehicleInUseData.inUse);
    EXPECT_FALSE(hero->gameObject()->activeSelf());
    EXPECT_TRUE(hero->vehicleData.isInVehicle);
    EXPECT_NE(dynamic_cast<CarUserController*>(car->controller.get()), nullptr);
    EXPECT_FALSE(car->frozen);
    // He drives a little.
    Script("frame 0\naxis Vertical 1\nframe 60\naxis Vertical 0\n");
    Frames(61);
    EXPECT_GT(car->ForwardSpeed(), 3.0f);
    // And out, on the roof, and he stays out while the button is held.
    Script("frame 0\nbutton Use down\nframe 4\nbutton Use up\n");
    Frames(8);
    EXPECT_FALSE(car->vehicleInUseData.inUse);
    EXPECT_TRUE(hero->gameObject()->activeSelf());
    EXPECT_EQ(car->controller->type, "Empty");
    EXPECT_GT(hero->transform()->position().y, 1.0f);
    // The car rolls on, slowed by its rolling drag alone (0.15/s: from 8 m/s to 0.1 in 29 s), and
    // parks once it has stopped.
    EXPECT_FALSE(car->frozen);
    Frames(60 * 15);
    EXPECT_FALSE(car->frozen);
    Frames(60 * 25);
    EXPECT_TRUE(car->frozen);
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

TEST_F(CarHeroTest, WithTheShopItemANumberKeyBuildsItsVehicleWhereHeAims) {
    // A wall 12 m along his aim ray (the weapon's line: no camera of his own here) takes it.
    Vec3 aim = hero->rayDirection;
    aim.y = 0.0f;
    aim = glm::normalize(aim);
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetPositionAndRotation(hero->rayOrigin + aim * 12.0f,
                                              Math::LookRotation(aim, Math::Up));
    wall->AddComponent<BoxCollider>()->SetSize(Vec3(20.0f, 10.0f, 1.0f));
    Frames(1);
    const size_t before = gameLevel->vehicles.vehicles.size();
    Script("frame 0\nkey Alpha1 tap\n");
    Frames(2);
    EXPECT_EQ(gameLevel->vehicles.vehicles.size(), before) << "not bought: nothing is built";
    Scripts::gameData()->boughtShopItems.push_back("ShopItem5");
    Script("frame 0\nkey Alpha1 tap\n");
    Frames(2);
    ASSERT_EQ(gameLevel->vehicles.vehicles.size(), before + 1);
    GameObject* built = gameLevel->vehicles.vehicles.back().get();
    ASSERT_NE(built, nullptr);
    // Number 1 of the generator list, against the wall, empty-seated and switched on.
    EXPECT_EQ(built->name(), "TrafficSportsCar_Prefab");
    auto* car = built->GetComponent<Car>();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->controller->type, "Empty");
    EXPECT_TRUE(car->vehicleActive);
    const Vec3 hit = hero->hitData.position;
    EXPECT_LT(
        glm::length(Vec2(built->transform()->position().x - hit.x, built->transform()->position().z - hit.z)),
        2.0f);
}

}  // namespace
}  // namespace kx::test
