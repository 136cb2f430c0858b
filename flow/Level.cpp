/*
 * Publishes the addresses of a level's registries through Scripts for as long as the Level object
 * exists.
 */
#include "flow/Level.h"

namespace kx {

Level::Level() {
    slots_.missions = &missions;
    slots_.cameras = &cameras;
    slots_.pools = &pools;
    slots_.characters = &characters;
    slots_.vehicles = &vehicles;
    slots_.vehicleManager = &vehicles;
    slots_.powers = &powers;
    slots_.gadgets = &gadgets;
    slots_.projectiles = &projectiles;
    slots_.pickUps = &pickUps;
    slots_.spawners = &spawners;
    slots_.impacts = &impacts;
    slots_.explosions = &explosions;
    slots_.destructibles = &destructibles;
    slots_.areaDamage = &areaDamage;
    slots_.weapons = &weapons;
    slots_.targets = &targets;
    slots_.ambient = &ambient;
    Scripts::AttachLevel(&slots_);
}

// The body runs before the members are destroyed, so the slots are detached while the registries
// they point to still exist.
Level::~Level() {
    Scripts::DetachLevel(&slots_);
}

}  // namespace kx
