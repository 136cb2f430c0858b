#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/BuiltinData.h"
#include "core/GenericFunctionsScript.h"
#include "platform/ClassRegistry.h"
#include "presentation/CameraData.h"
#include "presentation/CameraLens.h"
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
    CameraManager::UpdateSettings("Korvex");
    EXPECT_EQ(Script().follow.target.get(), hero);
    EXPECT_TRUE(Script().mouseSettings.mouseLookY);
}

// The camera templates and the rig built without the scene loader describe the same camera.
TEST_F(CameraSharedData, BuiltInRigMatchesTheTemplates) {
    for (const char* name : {"DefaultCameraHQ", "DefaultCameraLQ"}) {
        SCOPED_TRACE(name);
        const auto file =
            BuiltinData::Folder() / "Prefabs" / "Cameras" / (std::string(name) + "_Prefab.json");
        std::ifstream in(file);
        ASSERT_TRUE(in) << file;
        const nlohmann::json json = nlohmann::json::parse(in);
        ASSERT_EQ(json.at("objects").size(), 1u);
        const nlohmann::json& root = json["objects"][0];
        EXPECT_EQ(root.at("name"), std::string(name) + "_Prefab");

        CameraManager::Reset();
        World::Reset();
        GameData::mobile = std::string(name) == "DefaultCameraLQ";
        GameObject* rig = MakeCamera();
        ASSERT_EQ(static_cast<size_t>(rig->componentCount()),
                  root.at("components").size() + 1)  // + CameraScript
            << "the rig has other components than the template";
        int index = 0;
        for (const nlohmann::json& component : root["components"]) {
            Component* built = rig->GetComponentAt(index++);
            ASSERT_EQ(built->className(), component.at("type").get<std::string>());
            const ClassInfo* info = ClassRegistry::Find(built->className());
            ASSERT_NE(info->fields, nullptr);
            for (const auto& [key, value] : component.items()) {
                if (key == "type") continue;
                SCOPED_TRACE(key);
                const FieldValue got = GetField(*info->fields, built, key);
                if (value.is_boolean())
                    EXPECT_EQ(std::get<bool>(got), value.get<bool>());
                else if (value.is_string())
                    EXPECT_EQ(std::get<std::string>(got), value.get<std::string>());
                else if (value.is_number())
                    EXPECT_FLOAT_EQ(std::get<float>(got), value.get<float>());
                else if (value.is_array() && value.size() == 4)
                    EXPECT_EQ(std::get<glm::vec4>(got),
                              glm::vec4(value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
                                        value[3].get<float>()));
                else
                    ADD_FAILURE() << "unexpected value";
            }
        }
    }
}

}  // namespace
}  // namespace kx
