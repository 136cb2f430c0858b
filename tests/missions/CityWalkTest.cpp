// A hero-sized capsule with the character motor walks the landmarks of the real "Game" scene: up the
// hill's slopes and stairs, along the quay and a pier, up the highway's ramp, and is stopped at the
// water's edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "characters/CharacterMotor.h"
#include "core/BuiltinData.h"
#include "platform/CharacterController.h"
#include "platform/Physics.h"
#include "platform/SceneData.h"
#include "platform/Transform.h"
#include "tests/missions/MissionFixture.h"

namespace kx {
namespace {

struct Walk {
    const char* what;
    Vec3 start;
    Vec3 direction;
    float seconds;
    float minTop;       // the highest the feet must get
    float minY, maxY;   // where the feet stay all the way (after the first landing)
    Vec3 endAxis;       // the end point's progress is measured along this axis ...
    float minProgress;  // ... and must be at least this many metres
    float maxProgress;  // ... and at most this many (a wall stops it)
};

class CityWalkTest : public test::MissionFixture, public ::testing::WithParamInterface<Walk> {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        Physics::Reset();
        GameObject::Create("StartUp");  // as in a run, so the level driver stays
        SceneData::Instantiate(
            *SceneData::Load(BuiltinData::Folder() / "Scenes/Game.json", "Scenes/Game.json"));
    }
    void TearDown() override {
        MissionFixture::TearDown();
        SceneData::Reset();
        Physics::Reset();
    }
};

TEST_P(CityWalkTest, TheHeroWalksIt) {
    const Walk& w = GetParam();
    GameObject* hero = GameObject::Create("Walker");
    hero->transform()->SetPosition(w.start);
    auto* cc = hero->AddComponent<CharacterController>();
    cc->center = {0, 0.9f, 0};
    cc->height = 1.8f;
    cc->radius = 0.4f;
    cc->Apply();
    CharacterMotor* motor = hero->AddComponent<CharacterMotor>();
    World::RunFrames(30);  // lands
    ASSERT_TRUE(motor->grounded) << "stands at the start";
    motor->inputMoveDirection = glm::normalize(w.direction);
    float top = -1e9f, low = 1e9f, high = -1e9f;
    for (int f = 0; f < int(w.seconds * 60); ++f) {
        World::RunFrame();
        const float y = hero->transform()->position().y;
        top = std::max(top, y);
        low = std::min(low, y);
        high = std::max(high, y);
    }
    const float progress = glm::dot(hero->transform()->position() - w.start, w.endAxis);
    EXPECT_GE(top, w.minTop);
    EXPECT_GE(low, w.minY) << "fell";
    EXPECT_LE(high, w.maxY);
    EXPECT_GE(progress, w.minProgress);
    EXPECT_LE(progress, w.maxProgress);
}

// Heights block (0, 6) is centred at (-175, 125): its terraces rise 3 m each to 6.2 m, sloped to
// the south, with stairs on the east. The highway climbs 6.2 m over the street x = 150 from
// z = -32 to 0. The quay's edge is z = -230; piers run 50 m out from it at x = -175, -125, -75, -25.
INSTANTIATE_TEST_SUITE_P(
    City, CityWalkTest,
    ::testing::Values(
        Walk{"up the hill's slopes", {-175, 0.3f, 106}, {0, 0, 1}, 12, 6.0f, 0.0f, 6.5f, {0, 0, 1}, 14, 22},
        Walk{"up the hill's stairs", {-153, 0.3f, 125}, {-1, 0, 0}, 12, 6.0f, 0.0f, 6.5f, {-1, 0, 0}, 12, 24},
        Walk{"up the north slope and the upper stairs",
             {-175, 0.3f, 144},
             {0, 0, -1},
             12,
             6.0f,
             0.0f,
             6.5f,
             {0, 0, -1},
             12,
             16},
        Walk{"along the quay", {-200, 0.3f, -215}, {1, 0, 0}, 8, 0.1f, 0.1f, 0.5f, {1, 0, 0}, 60, 100},
        Walk{"out along a pier", {-75, 0.3f, -225}, {0, 0, -1}, 8, 0.1f, 0.1f, 0.5f, {0, 0, -1}, 50, 56},
        Walk{"off the quay into the water",
             {-50, 0.3f, -222},
             {0, 0, -1},
             4,
             0.1f,
             0.1f,
             0.5f,
             {0, 0, -1},
             6,
             8.5f},
        Walk{"up the highway ramp", {150, 0.3f, -45}, {0, 0, 1}, 10, 6.0f, 0.0f, 6.8f, {0, 0, 1}, 50, 120}),
    [](const ::testing::TestParamInfo<Walk>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

}  // namespace
}  // namespace kx
