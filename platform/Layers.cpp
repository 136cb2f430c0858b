/*
 * Keeps the table of layer names and the matrix of which layers collide. Both are built on first
 * use, so a Registrar can run at any point of static initialisation. Names are searched in the
 * current table, and Reset restores it from the defaults.
 */
#include "platform/Layers.h"

#include <stdexcept>

namespace kx {
namespace {

struct Names {
    std::array<std::string, Layers::kCount> defaults{};
    std::array<std::string, Layers::kCount> current{};
};

Names& names() {
    static Names n = [] {
        Names x;
        x.defaults[Layers::kDefault] = "Default";
        x.defaults[Layers::kTransparentFX] = "TransparentFX";
        x.defaults[Layers::kIgnoreRaycast] = "Ignore Raycast";
        x.current = x.defaults;
        return x;
    }();
    return n;
}

}  // namespace

std::array<uint32_t, Layers::kCount>& Layers::collisionRows() {
    // Bit b of row a says that a and b collide; every row starts as kAllLayers.
    static std::array<uint32_t, kCount> rows = [] {
        std::array<uint32_t, kCount> r{};
        r.fill(kAllLayers);
        return r;
    }();
    return rows;
}

Layers::Registrar::Registrar(int layer, std::string_view name) {
    if (layer < 0 || layer >= kCount)
        throw std::invalid_argument("layer number out of range: " + std::string(name));
    auto& n = names();
    // Repeating the same name is accepted; a different name for a taken number throws.
    if (!n.defaults[layer].empty() && n.defaults[layer] != name)
        throw std::invalid_argument("layer " + std::to_string(layer) + " already named \"" +
                                    n.defaults[layer] + "\", cannot name it \"" + std::string(name) + "\"");
    n.defaults[layer] = std::string(name);
    n.current[layer] = std::string(name);
}

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would match the first of them.
    if (name.empty()) return -1;
    const auto& cur = names().current;
    for (int i = 0; i < kCount; ++i)
        if (cur[i] == name) return i;
    return -1;
}

std::string_view Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return names().current[layer];
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> list) {
    uint32_t mask = 0;
    for (auto name : list) {
        const int l = NameToLayer(name);
        if (l < 0) throw std::invalid_argument("unknown layer \"" + std::string(name) + "\"");
        // Layers 0 and 2 give 5; an empty list gives 0.
        mask |= 1u << l;
    }
    return mask;
}

void Layers::IgnoreLayerCollision(int a, int b, bool ignore) {
    auto& rows = collisionRows();
    // Keeps the shifts in range by wrapping: 33 becomes 1. Both rows are then changed to keep the
    // matrix symmetric.
    a &= 31;
    b &= 31;
    if (ignore) {
        rows[a] &= ~(1u << b);
        rows[b] &= ~(1u << a);
    } else {
        rows[a] |= 1u << b;
        rows[b] |= 1u << a;
    }
}

bool Layers::GetIgnoreLayerCollision(int a, int b) {
    return !Collide(a, b);
}

void Layers::Reset() {
    // Registered names survive because Registrar writes them to the defaults too.
    names().current = names().defaults;
    collisionRows().fill(kAllLayers);
}

}  // namespace kx
