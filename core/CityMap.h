#pragma once
// The radar's picture of the city: a flat copy of the city's ground, water, roads, blocks and
// building footprints on the "Map" layer, under the "Map" root with its camera and icon holder.
#include <vector>

#include "core/CityJson.h"

namespace kx::city {

// The "Map" root for the city roots already built (read by their names and positions).
Json MapRoot(const std::vector<Json>& cityRoots);

}  // namespace kx::city
