/*
 * Checks the shared Random generator by drawing many values and testing their bounds, spread and
 * repeatability, then pins the raw output of a bare Rng. The fixture seeds the shared state before
 * each test and resets it afterwards, so the statistical limits meet the same draws on each run
 * and no test depends on what another has drawn. The test that compares sequences reseeds or
 * resets for itself between draws.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/Random.h"

namespace kx {
namespace {

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { Random::Seed(1234); }
    void TearDown() override { Random::Reset(); }
};

TEST_F(RandomTest, IntegerRangesHitBothEndsAndNeverLeave) {
    struct Case {
        int lo, hi;  // as passed
        bool inclusive;
        int min, max;  // values that must all come out, nothing outside
    };
    const Case cases[] = {
        {1, 4, true, 1, 4},                                                  // "1 to 4" includes 4
        {1, 5, false, 1, 4},                                                 // [1, n+1) excludes n+1
        {-10, 10, false, -10, 9}, {0, 40, true, 0, 40}, {4, 1, true, 1, 4},  // either order
        {50, 100, false, 50, 99},
    };
    // The widest case has 50 values, so 20000 draws give about 400 of each; a value that never
    // turns up points to a wrong range, not to bad luck.
    for (const Case& c : cases) {
        std::map<int, int> seen;
        for (int i = 0; i < 20000; ++i) {
            int v = c.inclusive ? Random::RangeInclusive(c.lo, c.hi) : Random::Range(c.lo, c.hi);
            ASSERT_GE(v, c.min) << c.lo << ".." << c.hi;
            ASSERT_LE(v, c.max) << c.lo << ".." << c.hi;
            ++seen[v];
        }
        // With both bounds already asserted, the number of distinct values is enough to show that
        // none is left out: -10 to 9 must give 9 + 10 + 1 = 20.
        EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min + 1)
            << c.lo << ".." << c.hi << " misses values";
    }
}

TEST_F(RandomTest, EmptyExclusiveRangeGivesMin) {
    EXPECT_EQ(Random::Range(5, 5), 5);
    // The exclusive form returns its first argument and does not swap the two, while the inclusive
    // form accepts 4, 1 as 1 to 4.
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::RangeInclusive(7, 7), 7);
}

TEST_F(RandomTest, UniformEnough) {
    int counts[4] = {};
    const int n = 40000;
    for (int i = 0; i < n; ++i) ++counts[Random::Range(0, 4)];
    // Each bucket expects 10000 hits; the allowance of 1000 is over eleven standard deviations
    // (about 87 each).
    for (int c : counts) EXPECT_NEAR(c, n / 4, n / 40);
}

TEST_F(RandomTest, FloatsStayInClosedRange) {
    float lo = 1, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        float r = Random::Range(-2.0f, 3.0f);
        ASSERT_GE(r, -2.0f);
        ASSERT_LE(r, 3.0f);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
}

TEST_F(RandomTest, GeometricShapes) {
    for (int i = 0; i < 2000; ++i) {
        EXPECT_LE(glm::length(Random::InsideUnitSphere()), 1.0f + 1e-6f);
        EXPECT_LE(glm::length(Random::InsideUnitCircle()), 1.0f + 1e-6f);
        EXPECT_NEAR(glm::length(Random::OnUnitSphere()), 1.0f, 1e-5f);
        Quat q = Random::RotationUniform();
        EXPECT_NEAR(glm::length(glm::vec4(q.x, q.y, q.z, q.w)), 1.0f, 1e-5f);
    }
    // the mean of a uniform direction is near zero
    Vec3 sum(0);
    for (int i = 0; i < 20000; ++i) sum += Random::OnUnitSphere();
    // The mean of 20000 independent unit vectors has a length near 1 / sqrt(20000) = 0.007, so
    // 0.03 leaves room for noise but still shows a lean to one side.
    EXPECT_LT(glm::length(sum / 20000.0f), 0.03f);
    Vec3 fsum(0);
    for (int i = 0; i < 20000; ++i) fsum += Random::RotationUniform() * Vec3(0, 0, 1);
    EXPECT_LT(glm::length(fsum / 20000.0f), 0.03f);
}

TEST_F(RandomTest, SameSeedSameSequence) {
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(static_cast<float>(Random::Range(0, 1000)));
            out.push_back(Random::Value());
            out.push_back(Random::OnUnitSphere().y);
        }
        return out;
    };
    Random::Seed(99);
    auto a = draw();
    Random::Seed(99);
    auto b = draw();
    Random::Seed(100);
    auto c = draw();
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Reset goes back to a fixed start, so the draws after two resets match.
    Random::Reset();
    auto d = draw();
    Random::Reset();
    EXPECT_EQ(d, draw());
}

TEST_F(RandomTest, KnownFirstValues) {
    // Pins the generator (xoshiro128** seeded by splitmix64, checked against a separate
    // implementation): a change here changes every seeded run and recorded replay.
    Rng r(0);
    EXPECT_EQ(r.Next(), 0xdec9045du);
    EXPECT_EQ(r.Next(), 0x9a089d75u);
    EXPECT_EQ(r.Next(), 0xab77d362u);
}

}  // namespace
}  // namespace kx
