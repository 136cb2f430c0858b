#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kx {

// Scene layers 0-31 and the layer-collision table. Layer numbers are fixed because ray masks are
// written as numbers; the engine owns the built-in names, the game adds its own names through
// LayerNames (see core/GameLayers.cpp) so this file stays free of game concepts.
class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kTransparentFX = 1;
    // Rays never hit this layer, whatever mask they ask for.
    static constexpr int kIgnoreRaycast = 2;
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycast);

    // -1 for an unknown name; "" for an unnamed layer.
    static int NameToLayer(std::string_view name);
    static std::string_view LayerToName(int layer);
    // Mask of the named layers; an unknown name is an error naming the layer (std::invalid_argument).
    static uint32_t GetMask(std::initializer_list<std::string_view> names);

    // Pairs of layers whose colliders pass through each other when ignored.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static bool Collide(int a, int b) { return (collisionRows()[a & 31] >> (b & 31)) & 1u; }

    // Names back to the registered defaults; every pair collides again.
    static void Reset();

    // A name given to a layer at static initialisation (one per name and layer).
    struct Registrar {
        Registrar(int layer, std::string_view name);
    };

private:
    static std::array<uint32_t, kCount>& collisionRows();
};

}  // namespace kx
