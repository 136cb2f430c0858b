// Which point lights a view is lit by: the nearest few within reach, never more than the bound.
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/render/Light.h"
#include "platform/render/PointLights.h"

namespace kx {
namespace {

class PointLightsTest : public ::testing::Test {
protected:
    void SetUp() override { World::Reset(); }
    void TearDown() override { World::Reset(); }
    static Light* Lamp(float x, float range = 10, float intensity = 1) {
        GameObject* g = GameObject::Create("Lamp");
        g->transform()->SetPosition({x, 5, 0});
        Light* l = g->AddComponent<Light>();
        l->type = LightType::Point;
        l->range = range;
        l->intensity = intensity;
        return l;
    }
};

TEST_F(PointLightsTest, TheNearestWithinReachUpToTheBound) {
    for (int i = 29; i >= 0; --i) Lamp(float(i) * 20.0f);  // 30 lamps, enabled farthest first
    GameObject::Create("Sun")->AddComponent<Light>();      // directional: never among them
    const PointLightSet set = NearestPointLights({0, 5, 0}, 1000);
    ASSERT_EQ(set.count, PointLightSet::kMax);
    std::vector<float> xs;
    for (int i = 0; i < set.count; ++i) xs.push_back(set.positionRange[size_t(i)].x);
    std::sort(xs.begin(), xs.end());
    for (int i = 0; i < set.count; ++i) EXPECT_FLOAT_EQ(xs[size_t(i)], float(i) * 20.0f);
    EXPECT_FLOAT_EQ(set.positionRange[0].w, 10.0f);
}

TEST_F(PointLightsTest, FarDarkAndDisabledLightsAreLeftOut) {
    struct Case {
        float x, range, intensity;
        bool enabled, chosen;
    };
    const Case cases[] = {
        {30, 10, 1, true, true},    // its reach ends 20 m away
        {60, 10, 1, true, false},   // 50 m: beyond the 40 m that matter
        {45, 10, 1, true, true},    // reach ends exactly 35 m away
        {10, 10, 0, true, false},   // dark
        {10, 0, 1, true, false},    // reaches nowhere
        {10, 10, 1, false, false},  // off
    };
    for (const Case& c : cases) Lamp(c.x, c.range, c.intensity)->SetEnabled(c.enabled);
    const PointLightSet set = NearestPointLights({0, 5, 0}, 40);
    std::vector<float> chosen;
    for (int i = 0; i < set.count; ++i) chosen.push_back(set.positionRange[size_t(i)].x);
    std::vector<float> expected;
    for (const Case& c : cases)
        if (c.chosen) expected.push_back(c.x);
    std::sort(chosen.begin(), chosen.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(chosen, expected);
}

}  // namespace
}  // namespace kx
