#pragma once
// Every random number of the game comes from here, so a run with a seed repeats exactly. The
// generator is our own (xoshiro128** seeded through splitmix64): standard-library distributions give
// different sequences on different library versions.
#include <cstdint>

#include "platform/Math.h"

namespace kx {

// One random stream. Random below holds the game's shared one; systems that must not disturb it
// (effects, tools) can own their own.
class Rng {
public:
    explicit Rng(uint64_t seed = 0) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t Next();  // 32 uniform bits

    int Range(int minInclusive, int maxExclusive);  // min when max <= min
    int RangeInclusive(int a, int b);               // either order
    float Range(float a, float b);                  // both ends included
    float Value();                                  // [0, 1], both ends included
    Vec3 InsideUnitSphere();
    Vec2 InsideUnitCircle();
    Vec3 OnUnitSphere();
    Quat RotationUniform();

private:
    uint32_t s_[4];
};

class Random {
public:
    static constexpr uint64_t DefaultSeed = 0x6b6f7276;  // used until Seed is called

    static void Seed(uint64_t seed);
    static void Reset();  // back to DefaultSeed

    static int Range(int minInclusive, int maxExclusive) { return rng_.Range(minInclusive, maxExclusive); }
    static int RangeInclusive(int a, int b) { return rng_.RangeInclusive(a, b); }
    static float Range(float a, float b) { return rng_.Range(a, b); }
    static float Value() { return rng_.Value(); }
    static Vec3 InsideUnitSphere() { return rng_.InsideUnitSphere(); }
    static Vec2 InsideUnitCircle() { return rng_.InsideUnitCircle(); }
    static Vec3 OnUnitSphere() { return rng_.OnUnitSphere(); }
    static Quat RotationUniform() { return rng_.RotationUniform(); }
    static Rng& Stream() { return rng_; }

private:
    static Rng rng_;
};

}  // namespace kx
