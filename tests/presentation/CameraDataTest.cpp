#include <gtest/gtest.h>

#include <string>

#include "core/BuiltinData.h"
#include "core/GenericFunctionsScript.h"
#include "core/Scripts.h"
#include "presentation/CameraData.h"
#include "tests/presentation/CameraFixture.h"

namespace kx {
namespace {

using test::CameraFixture;

// The game's own sets: every name the game switches to exists, binds, and names a look-input set that
// exists too (a missing one would only show as a warning, or as dead look input, in play).
class CameraSharedData : public CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        UseSharedText(BuiltinData::ReadText(Data::kSharedFile));
    }
};

TEST_F(CameraSharedData, EverySetTheGameUsesExistsAndBinds) {
    const char* sets[] = {"Default", "Instant", "Menu", "MenuNoShake", "Pause", "Cinematic", "Korvex",
                          "KorvexBulletTime", "KorvexSky", "KorvexGameOver", "KorvexResults",
                          "VehicleGameOver", "VehicleResults", "KorvexReverse",
                          // one per vehicle kind, named by its cameraSetting
                          "TrafficBus", "TrafficSchoolBus", "TrafficSedan", "TrafficDeliveryTruck",
                          "TrafficHatchback", "TrafficVan", "TrafficPolice", "TrafficTaxi",
                          "TrafficSportsCar", "TrafficTruck", "TrafficTruckTrailer", "TrafficTruckGasTrailer",
                          "Apache", "ArmyTruck", "ArmyTruckCloth", "F22", "Helicopter", "Hind", "Limousine",
                          "MammothTank", "MissileTurret", "SwatVan", "Tank", "Turret", "Van"};
    for (const char* name : sets) {
        SCOPED_TRACE(name);
        const Dictionary* set = CameraManager::FindCameraSet(name);
        ASSERT_NE(set, nullptr);
        // Every set states the keys a previous set would otherwise leave behind.
        for (const char* key : {"state", "useUnscaledDeltaTime", "shake"})
            EXPECT_TRUE(set->contains(key)) << key;
        CameraData data;
        CameraSettingsFollow follow;
        GenericFunctionsScript::ParseDictionaryToClass(*set, data, CameraManager::SetContext(name));
        GenericFunctionsScript::ParseDictionaryToClass(*set, follow, CameraManager::SetContext(name));
        EXPECT_EQ(data.state, CameraStates::Follow);
        EXPECT_FALSE(set->contains("allowInput")) << "look input is switched by the mission, not by a set";
        const Dictionary* mouse = CameraManager::FindMouseSet(follow.mouseSettings);
        ASSERT_NE(mouse, nullptr) << follow.mouseSettings;
        CameraMouseSettings look;
        GenericFunctionsScript::ParseDictionaryToClass(*mouse, look,
                                                       CameraManager::MouseSetContext(follow.mouseSettings));
        EXPECT_LE(look.mouseLookYLimit.x, look.mouseLookYLimit.y);
        EXPECT_GT(follow.fov, 0.0f);
    }
}

TEST_F(CameraSharedData, TheHeroOnFootIsFollowedByHisObjectsName) {
    GameObject* hero = GameObject::Create("Korvex_Prefab");
    MakeCamera();
    Scripts::cameras()->UpdateSettings("Korvex");
    EXPECT_EQ(Script().follow.target.get(), hero);
    EXPECT_TRUE(Script().mouseSettings.mouseLookY);
}

}  // namespace
}  // namespace kx
