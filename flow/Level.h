#pragma once
#include "characters/CharacterManager.h"
#include "characters/Gadget.h"
#include "characters/Power.h"
#include "combat/AreaDamageManager.h"
#include "combat/DestructibleManager.h"
#include "combat/ExplosionManager.h"
#include "combat/ImpactManager.h"
#include "combat/ProjectileManager.h"
#include "combat/TargetManager.h"
#include "combat/WeaponManager.h"
#include "core/PoolManager.h"
#include "core/Scripts.h"
#include "missions/MissionManager.h"
#include "missions/PickUpManager.h"
#include "missions/SpawnerManager.h"
#include "presentation/AmbientManager.h"
#include "presentation/CameraManager.h"
#include "vehicles/VehicleManager.h"

namespace kx {

// One load of the "Game" scene: the registries mission set-up initialises (in its fixed order), the
// current mission, and the scene's drivers as handles. Made by the level driver when the scene
// wakes and destroyed with it, so a retry or a quit (both reload "Game") starts from new registries;
// the run's state carries across. Tests make one directly. One at a time.
class Level {
public:
    Level();
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    PoolManager pools;
    CameraManager cameras;
    MissionManager missions;
    CharacterManager characters;
    VehicleManager vehicles;
    PowerManager powers;
    GadgetManager gadgets;
    ProjectileManager projectiles;
    PickUpManager pickUps;
    SpawnerManager spawners;
    ImpactManager impacts;
    ExplosionManager explosions;
    DestructibleManager destructibles;
    AreaDamageManager areaDamage;
    WeaponManager weapons;
    TargetManager targets;
    AmbientManager ambient;

private:
    LevelSlots slots_;
};

}  // namespace kx
