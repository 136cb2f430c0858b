#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "tests/characters/MotorFixture.h"

namespace kx {
namespace {

using test::CharacterMotorTest;

enum class Go { Up, Down, Slide };

struct SlopeCase {
    Go go;
    float degrees;
};

// A 400 m slab rising towards +z at the case's angle, its top face through the origin; the hero
// stands on it with the motor's defaults (platform tracking on, as the game runs it) and walks up,
// walks down, or is left to slide. The measure is the speed along the slope over one second, taken
// after 1.5 s to reach a steady pace.
class Slopes : public CharacterMotorTest, public ::testing::WithParamInterface<SlopeCase> {
protected:
    float AlongSlopeSpeed(SlopeCase c, CharacterMotor*& m) {
        const float a = glm::radians(c.degrees);
        const Quat q = glm::angleAxis(-a, Vec3(1, 0, 0));
        Box("Slope", q * Vec3(0, -0.5f, 0), {20, 1, 400}, q);
        const Vec3 upSlope = q * Vec3(0, 0, 1);
        const Vec3 normal = q * Vec3(0, 1, 0);
        const float start = c.go == Go::Up ? -100.0f : 120.0f;
        // The feet sphere 2 cm off the face.
        const Vec3 sphere = upSlope * start + normal * 0.52f;
        m = Hero(sphere - Vec3(0, 0.5f, 0));
        RunSeconds(0.3f);
        if (c.go != Go::Slide) m->inputMoveDirection = {0, 0, c.go == Go::Up ? 1.0f : -1.0f};
        RunSeconds(1.5f);
        const Vec3 p0 = hero->transform()->position();
        RunSeconds(1.0f);
        const Vec3 p1 = hero->transform()->position();
        return std::abs(glm::dot(p1 - p0, upSlope));
    }
};

TEST_P(Slopes, SpeedAlongTheSlopeFollowsTheMotorsRules) {
    const SlopeCase c = GetParam();
    CharacterMotor* m = nullptr;
    const float speed = AlongSlopeSpeed(c, m);
    // The defaults: 10 m/s top speed scaled by 1 - angle / 90 uphill and 1 downhill; 15 m/s sliding
    // on ground steeper than the 45 degree limit.
    const float expected = c.go == Go::Slide ? 15.0f
                           : c.go == Go::Up  ? 10.0f * (1.0f - c.degrees / 90.0f)
                                             : 10.0f;
    std::printf("[ slope ] %s %2.0f deg: %.2f m/s (rule %.2f)\n",
                c.go == Go::Up     ? "up   "
                : c.go == Go::Down ? "down "
                                   : "slide",
                c.degrees, speed, expected);
    EXPECT_NEAR(speed, expected, 0.03f * expected);
    EXPECT_TRUE(m->grounded);
    EXPECT_EQ(m->IsSliding(), c.go == Go::Slide);
}

INSTANTIATE_TEST_SUITE_P(CharacterMotor, Slopes,
                         ::testing::Values(SlopeCase{Go::Up, 10}, SlopeCase{Go::Up, 20},
                                           SlopeCase{Go::Up, 30}, SlopeCase{Go::Up, 40},
                                           SlopeCase{Go::Down, 10}, SlopeCase{Go::Down, 20},
                                           SlopeCase{Go::Down, 30}, SlopeCase{Go::Down, 40},
                                           SlopeCase{Go::Slide, 50}, SlopeCase{Go::Slide, 60},
                                           SlopeCase{Go::Slide, 70}));

}  // namespace
}  // namespace kx
