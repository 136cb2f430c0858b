/*
 * Ties layer names to their numbers through namespace-scope constants, whose constructors run
 * during static initialisation. The order of that across source files is unspecified, so a static
 * initialiser elsewhere cannot count on these names being registered yet.
 */
#include "core/GameLayers.h"

#include "platform/Layers.h"

namespace kx {
namespace {

// Names looked up by string (Layers::NameToLayer("Korvex")) resolve to the numbers above.
const Layers::Registrar kKorvex(GameLayers::Korvex, "Korvex");
const Layers::Registrar kEnemies(GameLayers::Enemies, "Enemies");
const Layers::Registrar kBuildings(GameLayers::Buildings, "Buildings");
const Layers::Registrar kDestructibles(GameLayers::Destructibles, "Destructibles");
const Layers::Registrar kVehicles(GameLayers::Vehicles, "Vehicles");
const Layers::Registrar kProjectiles(GameLayers::Projectiles, "Projectiles");
const Layers::Registrar kPickUps(GameLayers::PickUps, "PickUps");
const Layers::Registrar kMap(GameLayers::Map, "Map");
const Layers::Registrar kUnits(GameLayers::Units, "Units");

}  // namespace
}  // namespace kx
