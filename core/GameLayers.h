#pragma once
#include <cstdint>

namespace kx {

// The game's scene layers. The numbered ones are fixed because the ray masks below are numeric;
// the ones the game names without a number get theirs here, once.
struct GameLayers {
    static constexpr int Default = 0;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int Korvex = 10;
    static constexpr int Enemies = 11;
    static constexpr int Buildings = 13;
    static constexpr int Destructibles = 14;
    static constexpr int Vehicles = 15;
    static constexpr int Projectiles = 16;
    static constexpr int PickUps = 17;
    static constexpr int Map = 18;
    static constexpr int Units = 19;

    static constexpr uint32_t Bit(int layer) { return 1u << layer; }

    // Masks the game writes as numbers.
    static constexpr uint32_t kAimMask = 60417;           // 0, 10, 11, 13, 14, 15
    static constexpr uint32_t kGroundMask = 24577;        // 0, 13, 14
    static constexpr uint32_t kTerrainMask = 8193;        // 0, 13
    static constexpr uint32_t kVehicleReachMask = 49152;  // 14, 15
    static constexpr uint32_t kBossSightMask = 58369;     // 0, 10, 13, 14, 15
};

static_assert(GameLayers::kAimMask == (GameLayers::Bit(0) | GameLayers::Bit(10) | GameLayers::Bit(11) |
                                       GameLayers::Bit(13) | GameLayers::Bit(14) | GameLayers::Bit(15)));
static_assert(GameLayers::kGroundMask == (GameLayers::Bit(0) | GameLayers::Bit(13) | GameLayers::Bit(14)));
static_assert(GameLayers::kTerrainMask == (GameLayers::Bit(0) | GameLayers::Bit(13)));
static_assert(GameLayers::kVehicleReachMask == (GameLayers::Bit(14) | GameLayers::Bit(15)));
static_assert(GameLayers::kBossSightMask == (GameLayers::Bit(0) | GameLayers::Bit(10) | GameLayers::Bit(13) |
                                             GameLayers::Bit(14) | GameLayers::Bit(15)));

}  // namespace kx
