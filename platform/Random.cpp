/*
 * Produces repeatable random numbers from a four-word state. Seed expands one 64-bit value into
 * that state, Next advances it by one step, and the ranges, points and rotations are built from
 * Next. Random forwards to one shared stream, so the order of calls decides which values each
 * caller gets.
 */
#include "platform/Random.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kx {

// An extra draw anywhere on this stream shifts the results of the draws after it.
Rng Random::rng_{Random::DefaultSeed};

static uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// k must lie between 1 and 31: at 0 the right shift would be by 32, which is undefined for a
// 32-bit value.
static uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

void Rng::Seed(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix64(x), b = SplitMix64(x);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;  // the all-zero state never leaves zero
}

// The result comes from the state before it is advanced. The exclusive-ors build on words changed
// just above them, so their order is part of the sequence.
uint32_t Rng::Next() {
    const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int Rng::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, because the distance between two ints can exceed what an int holds.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // rejection keeps every value equally likely
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    // For span 10, 2^32 leaves remainder 6, so limit is 4294967290 and the six draws from there up
    // are thrown away.
    uint64_t r;
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

int Rng::RangeInclusive(int a, int b) {
    if (b < a) std::swap(a, b);
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a) + 1;
    // Only the full range gives a span of 2^32, and then each 32-bit draw already stands for one
    // int.
    if (span > 0xffffffffull) return static_cast<int>(static_cast<int32_t>(Next()));  // the whole int range
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(a + static_cast<int64_t>(r % span));
}

float Rng::Value() {
    // 24 bits over 2^24 - 1 steps, so both 0 and 1 can come out
    return static_cast<float>(Next() >> 8) * (1.0f / 16777215.0f);
}

float Rng::Range(float a, float b) {
    return a + (b - a) * Value();
}

// Draws from the enclosing cube until a point falls inside the sphere, so the number of draws used
// varies from call to call.
Vec3 Rng::InsideUnitSphere() {
    for (;;) {
        Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec2 Rng::InsideUnitCircle() {
    for (;;) {
        Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Rng::OnUnitSphere() {
    // uniform height and angle give a uniform point on the sphere (Archimedes)
    float z = Range(-1.0f, 1.0f);
    float phi = Value() * 2.0f * Math::Pi;
    // The clamp keeps rounding from handing sqrt a negative number.
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vec3(r * std::cos(phi), r * std::sin(phi), z);
}

Quat Rng::RotationUniform() {
    // Shoemake's uniform rotation from three uniform numbers
    float u1 = Value(), u2 = Value() * 2.0f * Math::Pi, u3 = Value() * 2.0f * Math::Pi;
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return glm::normalize(Quat(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

void Random::Seed(uint64_t seed) {
    rng_.Seed(seed);
}
void Random::Reset() {
    rng_.Seed(DefaultSeed);
}

}  // namespace kx
