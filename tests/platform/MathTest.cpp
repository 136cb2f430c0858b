/*
 * Checks the vector, rotation and scalar helpers against results worked out by hand. The first
 * tests fix the conventions the others rest on: which way the axes turn, angles in degrees and the
 * order of Euler rotations. Vectors are compared per component and rotations by the angle between
 * them, as both carry rounding errors. The rest covers ranges, degenerate input such as zero
 * vectors and a zero time step, and smoothing over many steps. The tests share no state, so they
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Math.h"

namespace kx {
namespace {

using namespace Math;

// The tolerance is absolute and applies to each component, so widen it for large values or for
// angles in degrees.
void ExpectVec(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol) << "x";
    EXPECT_NEAR(got.y, want.y, tol) << "y";
    EXPECT_NEAR(got.z, want.z, tol) << "z";
}

// The same rotation (q and -q are the same turn).
void ExpectSameRotation(const Quat& a, const Quat& b) {
    // The limit is in degrees. It relies on Angle giving 0 for a quaternion and its negative,
    // which the Angles test checks.
    EXPECT_LT(Angle(a, b), 0.01f);
}

TEST(MathTest, HandednessAndAxes) {
    // Exact comparison works here because the axes hold only zeros and ones, so the products do
    // not round.
    EXPECT_EQ(Cross(Up, Forward), Right);
    EXPECT_EQ(Cross(Forward, Right), Up);
    ExpectVec(Euler(0, 90, 0) * Forward, Right);
    ExpectVec(Euler(90, 0, 0) * Forward, Down);  // positive pitch looks down
    ExpectVec(Euler(0, 0, 90) * Right, Up);      // positive roll lifts the right side... to up
    ExpectVec(AngleAxis(90, Up) * Forward, Right);
    ExpectVec(AngleAxis(-90, Up) * Forward, Left);
}

TEST(MathTest, EulerComposesZThenXThenY) {
    const Vec3 e(30, 40, 50);
    // The rightmost factor acts on a vector first: roll about Forward, then pitch about Right,
    // then yaw about Up.
    const Quat composed = AngleAxis(e.y, Up) * AngleAxis(e.x, Right) * AngleAxis(e.z, Forward);
    ExpectSameRotation(Euler(e), composed);
    // yaw then pitch: a 90 yaw followed by 90 pitch (in the turned frame) points forward down
    ExpectVec(Euler(90, 90, 0) * Forward, Down);
    // Pitch 90 takes Up to Forward, and yaw 90 then takes Forward to Right.
    ExpectVec(Euler(90, 90, 0) * Up, Right);
}

struct EulerCase {
    Vec3 in;
    Vec3 readBack;  // expected EulerAngles(Euler(in)), in [0, 360)
};

// GoogleTest finds this by argument-dependent lookup and prints the input angles of a failing case
// instead of raw bytes.
void PrintTo(const EulerCase& c, std::ostream* os) {
    *os << "(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")";
}

class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerRoundTrip, ReadsBackInRange) {
    const EulerCase& c = GetParam();
    const Quat q = Euler(c.in);
    const Vec3 back = EulerAngles(q);
    // The range is half open: a full turn must read back as 0, not 360.
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(back[i], 0.0f);
        EXPECT_LT(back[i], 360.0f);
    }
    // Two checks with different aims: the angles must describe the same turn, and they must also
    // be the particular triple in the table, as several triples can give one turn.
    ExpectSameRotation(Euler(back), q);
    ExpectVec(back, c.readBack, 0.02f);
}

// Angles wrap into [0, 360), so -10 becomes 350. A pitch of 120 reads back as 180 - 120 = 60 with
// yaw and roll both turned by 180. At pitch 90 the roll is taken off the yaw, 0 - 30 = 330, while
// at -90 it is added, 0 + 30 = 30.
INSTANTIATE_TEST_SUITE_P(
    Table, EulerRoundTrip,
    ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{0, 90, 0}, {0, 90, 0}},
                      EulerCase{{0, 180, 0}, {0, 180, 0}}, EulerCase{{0, 270, 0}, {0, 270, 0}},
                      EulerCase{{0, -90, 0}, {0, 270, 0}}, EulerCase{{0, 360, 0}, {0, 0, 0}},
                      EulerCase{{0, 450, 0}, {0, 90, 0}}, EulerCase{{10, 20, 30}, {10, 20, 30}},
                      EulerCase{{-10, -20, -30}, {350, 340, 330}}, EulerCase{{270, 0, 0}, {270, 0, 0}},
                      EulerCase{{0, 0, 180}, {0, 0, 180}}, EulerCase{{0, 0, 270}, {0, 0, 270}},
                      EulerCase{{45, 135, 225}, {45, 135, 225}},
                      // pitch past 90 reads back as the equivalent turn with pitch in [-90, 90]
                      EulerCase{{180, 0, 0}, {0, 180, 180}}, EulerCase{{120, 0, 0}, {60, 180, 180}},
                      // gimbal: straight up/down, the roll folds into the yaw
                      EulerCase{{90, 0, 0}, {90, 0, 0}}, EulerCase{{90, 30, 0}, {90, 30, 0}},
                      EulerCase{{90, 0, 30}, {90, 330, 0}}, EulerCase{{-90, 0, 30}, {270, 30, 0}}));

TEST(MathTest, LookRotation) {
    ExpectSameRotation(LookRotation(Forward, Up), Identity);
    ExpectSameRotation(LookRotation(Right, Up), Euler(0, 90, 0));
    ExpectSameRotation(LookRotation(Back, Up), Euler(0, 180, 0));
    ExpectVec(LookRotation(Vec3(1, 0, 1), Up) * Forward, glm::normalize(Vec3(1, 0, 1)));
    {
        // A failed check inside a helper reports the helper's own line; the trace tells which case
        // it came from.
        SCOPED_TRACE("up is honoured");
        ExpectVec(LookRotation(Vec3(0, 0, 5), Right) * Up, Right);
    }
    {
        SCOPED_TRACE("zero forward");
        ExpectSameRotation(LookRotation(Zero, Up), Identity);
    }
    // up parallel to forward still gives a rotation that looks along forward
    ExpectVec(LookRotation(Up, Up) * Forward, Up);
    ExpectVec(LookRotation(Vec3(0, -3, 0), Up) * Forward, Down);
}

TEST(MathTest, Angles) {
    EXPECT_FLOAT_EQ(Angle(Forward, Right), 90.0f);
    EXPECT_FLOAT_EQ(Angle(Forward, Back), 180.0f);
    EXPECT_FLOAT_EQ(Angle(Forward, Forward * 3.0f), 0.0f);
    // A zero vector has no direction; the agreed answer is 0, not NaN.
    EXPECT_FLOAT_EQ(Angle(Zero, Forward), 0.0f);
    EXPECT_NEAR(Angle(Vec3(1, 0, 0), Vec3(1, 1, 0)), 45.0f, 1e-4f);
    // nearly parallel vectors must not NaN through acos(>1)
    EXPECT_FALSE(std::isnan(Angle(Vec3(0.1f, 0.2f, 0.3f), Vec3(0.1f, 0.2f, 0.3f) * 7.0f)));
    EXPECT_NEAR(Angle(Identity, Euler(0, 90, 0)), 90.0f, 1e-3f);
    // Measured the short way across 0: 20 degrees, not 340.
    EXPECT_NEAR(Angle(Euler(0, 10, 0), Euler(0, 350, 0)), 20.0f, 1e-3f);
    EXPECT_NEAR(Angle(Identity, Euler(0, 180, 0)), 180.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Angle(Euler(0, 90, 0), -Euler(0, 90, 0)), 0.0f);
    // The sign follows a positive turn about the third argument, the same sense as a positive yaw.
    EXPECT_NEAR(SignedAngle(Forward, Right, Up), 90.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(Forward, Left, Up), -90.0f, 1e-4f);
}

TEST(MathTest, ScalarTable) {
    struct Case {
        const char* what;
        float got, want;
    };
    // Some results worked out: PingPong(5, 4) turns back at 4 and gives 4 - 1 = 3. DeltaAngle(350,
    // 10) is -340 + 360 = 20. LerpAngle and MoveTowardsAngle do not wrap their result, so 350
    // moved by 15 gives 365, but on arrival the target is returned as given, 5 rather than 365.
    const Case cases[] = {
        {"Sign(0)", Sign(0.0f), 1},
        {"Sign(-0.5)", Sign(-0.5f), -1},
        {"Clamp01(1.5)", Clamp01(1.5f), 1},
        {"Clamp01(-1)", Clamp01(-1.0f), 0},
        {"Lerp clamps", Lerp(0, 10, 1.5f), 10},
        {"LerpUnclamped", LerpUnclamped(0, 10, 1.5f), 15},
        {"InverseLerp", InverseLerp(10, 20, 15), 0.5f},
        {"InverseLerp a==b", InverseLerp(3, 3, 7), 0},
        {"Repeat", Repeat(370, 360), 10},
        {"Repeat negative", Repeat(-10, 360), 350},
        {"PingPong up", PingPong(3, 4), 3},
        {"PingPong down", PingPong(5, 4), 3},
        {"DeltaAngle across 0", DeltaAngle(350, 10), 20},
        {"DeltaAngle back", DeltaAngle(10, 350), -20},
        {"DeltaAngle 180", DeltaAngle(0, 180), 180},
        {"LerpAngle across 360", LerpAngle(350, 10, 0.5f), 360},
        {"LerpAngle the short way down", LerpAngle(10, 350, 0.5f), 0},
        {"LerpAngle t clamped", LerpAngle(0, 90, 2), 90},
        {"MoveTowards step", MoveTowards(0, 10, 3), 3},
        {"MoveTowards arrives", MoveTowards(9, 10, 3), 10},
        {"MoveTowards down", MoveTowards(0, -10, 4), -4},
        {"MoveTowardsAngle across 0", MoveTowardsAngle(350, 20, 15), 365},
        {"MoveTowardsAngle arrives", MoveTowardsAngle(350, 5, 30), 5},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-4f) << c.what;
}

TEST(MathTest, Vectors) {
    ExpectVec(SafeNormalize(Vec3(0, 3, 4)), Vec3(0, 0.6f, 0.8f));
    EXPECT_EQ(SafeNormalize(Zero), Zero);
    // A length this small counts as zero, so the result is exactly Zero and not a direction made
    // of rounding noise.
    EXPECT_EQ(SafeNormalize(Vec3(1e-7f, 0, 0)), Zero);
    ExpectVec(ProjectOnPlane(Vec3(1, 2, 3), Up), Vec3(1, 0, 3));
    // A zero normal defines no plane, so the vector comes back unchanged.
    ExpectVec(ProjectOnPlane(Vec3(1, 2, 3), Zero), Vec3(1, 2, 3));
    // The direction need not have unit length: the dot product 10 over the squared length 25 is
    // 0.4, and 0.4 * 5 = 2.
    ExpectVec(Project(Vec3(1, 2, 3), Vec3(0, 5, 0)), Vec3(0, 2, 0));
    ExpectVec(MoveTowards(Zero, Vec3(10, 0, 0), 4), Vec3(4, 0, 0));
    ExpectVec(MoveTowards(Vec3(9, 0, 0), Vec3(10, 0, 0), 4), Vec3(10, 0, 0));
    ExpectVec(Lerp(Zero, Vec3(2, 4, 6), 0.5f), Vec3(1, 2, 3));
    // Direction and length are blended separately: halfway through the 90 degrees, with a length
    // between 1 and 2, so 1.5.
    ExpectVec(Slerp(Forward, Right * 2.0f, 0.5f), glm::normalize(Vec3(1, 0, 1)) * 1.5f);
}

TEST(MathTest, RotationInterpolation) {
    const Quat a = Identity, b = Euler(0, 90, 0);
    ExpectSameRotation(Slerp(a, b, 0.5f), Euler(0, 45, 0));
    {
        SCOPED_TRACE("t clamped");
        ExpectSameRotation(Slerp(a, b, 2.0f), b);
    }
    ExpectSameRotation(Lerp(a, b, 0.0f), a);
    {
        SCOPED_TRACE("shortest way");
        ExpectSameRotation(Slerp(Euler(0, 350, 0), Euler(0, 10, 0), 0.5f), Identity);
    }
    {
        SCOPED_TRACE("shortest way, sign flipped");
        // The negated quaternion is the same turn, but blending its raw components would go the
        // long way round.
        ExpectSameRotation(Lerp(Euler(0, 350, 0), -Euler(0, 10, 0), 0.5f), Identity);
    }
    ExpectSameRotation(RotateTowards(a, b, 30), Euler(0, 30, 0));
    ExpectSameRotation(FromToRotation(Forward, Right), Euler(0, 90, 0));
    // Opposite directions leave the turning axis open, so only the resulting direction is checked,
    // not the rotation.
    ExpectVec(FromToRotation(Forward, Back) * Forward, Back);
}

TEST(MathTest, SmoothDampConvergesWithoutOvershoot) {
    float v = 0, x = 0;
    float prev = 0;
    for (int i = 0; i < 300; ++i) {
        // v carries the speed from one call to the next, so a motion must keep passing the same
        // variable. The 300 steps of 1/60 make 5 seconds, long against the smooth time of 0.3.
        x = SmoothDamp(x, 10, v, 0.3f, 1000, 1.0f / 60.0f);
        EXPECT_LE(x, 10.0f);
        EXPECT_GE(x, prev) << "monotonic towards the target";
        prev = x;
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);

    // max speed limits the approach
    v = 0, x = 0;
    // One second at a top speed of 5 covers about 5 units, so staying below 6 shows that the limit
    // holds although the target is 100 away.
    for (int i = 0; i < 60; ++i) x = SmoothDamp(x, 100, v, 0.1f, 5, 1.0f / 60.0f);
    EXPECT_LT(x, 6.0f);

    Vec3 vv(0), p(0);
    for (int i = 0; i < 300; ++i) p = SmoothDamp(p, Vec3(3, 0, -4), vv, 0.3f, 1000, 1.0f / 60.0f);
    ExpectVec(p, Vec3(3, 0, -4), 1e-3f);
}

TEST(MathTest, SmoothDampAtZeroDeltaTimeIsStill) {
    float v = 2;
    // With no time passing, the value must stay put even though the velocity is 2, and nothing may
    // turn into NaN.
    float x = SmoothDamp(5, 5, v, 0.3f, 10, 0.0f);
    EXPECT_FALSE(std::isnan(x));
    EXPECT_FALSE(std::isnan(v));
    EXPECT_EQ(x, 5.0f);
    v = 0;
    // Here the smooth time is zero as well, and the value must still not jump to the target.
    x = SmoothDamp(1, 5, v, 0.0f, 10, 0.0f);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(v, 0.0f);
    // at the target with a positive step: velocity settles to zero, never 0/0
    v = 0;
    x = SmoothDamp(5, 5, v, 0.3f, 10, 0.016f);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(v, 0.0f);
    Vec3 vv(1, 0, 0);
    Vec3 p = SmoothDamp(Vec3(1), Vec3(1), vv, 0.3f, 10, 0.0f);
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(vv.x));
}

TEST(MathTest, TrsMatrix) {
    const Mat4 m = TRS(Vec3(1, 2, 3), Euler(0, 90, 0), Vec3(2));
    // Scale comes first, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), yaw 90
    // turns it to (2, 0, 0), and adding (1, 2, 3) gives (3, 2, 3).
    ExpectVec(MultiplyPoint(m, Forward), Vec3(3, 2, 3));
    // A vector is scaled and turned but not moved, so the translation drops out.
    ExpectVec(MultiplyVector(m, Forward), Vec3(2, 0, 0));
}

}  // namespace
}  // namespace kx
