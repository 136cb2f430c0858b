#pragma once
// The registry of the long-lived objects every part of the game reaches. Two owners fill it: the
// run (one per process, made before start-up) and the level (one per load of "Game"). Each
// registers its slots when made and takes them back when destroyed, so an accessor reads nullptr
// whenever its owner is gone, and the scene-owned entries are handles that read as none once their
// object is destroyed.
//
//   Scripts::data()->sfx;  Scripts::gameData()->cash += 10;
//   if (MissionManager* missions = Scripts::missions()) missions->ProcessTarget("Tank", 100);
#include <optional>
#include <string>

#include "platform/Object.h"

namespace kx {

class Run;
class Data;
class GameData;
class MissionProgress;
class AudioManager;
class Options;
class InputManager;
class CheatManager;
class CursorManager;
class CharacterManager;
class PowerManager;
class GadgetManager;
class VehicleAccess;
class VehicleManager;
class MedalsBaseManager;
class WeaponMangerCustom;
class MissionManager;
class CameraManager;
class PoolManager;
class AmbientManager;
class LevelScript;
class LevelControl;
class InterfaceScript;
class Korvex;
class Map;
class Language_Changer_Manager;
class QLocalization;
class AtlasManager;
class PlayerControls;
struct ServiceDoubles;
class WeaponManager;
class ProjectileManager;
class ImpactManager;
class ExplosionManager;
class DestructibleManager;
class AreaDamageManager;
class TargetManager;
class SpawnerManager;
class PickUpManager;

// What the run keeps about its own start-up.
struct RunState {
    bool startUpRan = false;  // a "StartUp" scene has taken charge in this run
    // Why start-up stopped ("" while it has not): a data error naming the file and the key.
    std::string failure;
    bool ignoreCountry = false;  // the preloader's country check is skipped
    // The preloader's test values (999 999 coins, no country check): --test-mode, never a build flag.
    bool testMode = false;
    // The answer the consent question gets when nobody is there to press its buttons (the app's
    // --consent yes|no). None: the question waits for its buttons.
    std::optional<bool> scriptedConsent;
    // The hero is played by the autopilot (--autoplay) instead of the devices.
    bool autoplay = false;

    // Keeps the first reason: later failures follow from it.
    void Fail(std::string reason) {
        if (failure.empty()) failure = std::move(reason);
    }
};

// The run's slots. The services made during start-up are empty until then.
struct RunSlots {
    Run* run = nullptr;  // the owner (flow/Run.h)
    Data* data = nullptr;
    GameData* gameData = nullptr;
    MissionProgress* missionProgress = nullptr;
    WeaponMangerCustom* weaponProgress = nullptr;  // the weapon records
    Options* options = nullptr;
    RunState* state = nullptr;
    AudioManager* audio = nullptr;
    InputManager* input = nullptr;
    CursorManager* cursor = nullptr;
    CheatManager* cheats = nullptr;
    MedalsBaseManager* medals = nullptr;
    Language_Changer_Manager* languages = nullptr;  // the language table
    QLocalization* localization = nullptr;          // the key-value table
    ServiceDoubles* serviceDoubles = nullptr;       // the ad, prompt and analytics stand-ins
    AtlasManager* atlases = nullptr;                // the interface's sprite sheets
    PlayerControls* controls = nullptr;             // the player's own key, mouse and pad choices
};

// The level's slots: the registries mission set-up initialises, and the scene's own drivers.
struct LevelSlots {
    MissionManager* missions = nullptr;
    CameraManager* cameras = nullptr;
    PoolManager* pools = nullptr;
    CharacterManager* characters = nullptr;
    PowerManager* powers = nullptr;
    GadgetManager* gadgets = nullptr;
    VehicleAccess* vehicles = nullptr;         // the vehicle registry, as the hero reaches it
    VehicleManager* vehicleManager = nullptr;  // the same registry, whole
    WeaponManager* weapons = nullptr;
    ProjectileManager* projectiles = nullptr;
    ImpactManager* impacts = nullptr;
    ExplosionManager* explosions = nullptr;
    DestructibleManager* destructibles = nullptr;
    AreaDamageManager* areaDamage = nullptr;
    TargetManager* targets = nullptr;
    SpawnerManager* spawners = nullptr;
    PickUpManager* pickUps = nullptr;
    AmbientManager* ambient = nullptr;     // the lighting mood
    Ref<LevelScript> levelScript;          // the level driver
    LevelControl* levelControl = nullptr;  // the same driver, as the game folders see it
    Ref<InterfaceScript> interfaceScript;  // the interface controller
    Ref<Korvex> korvex;                    // the hero, once initialised
    Ref<Map> map;
};

class Scripts {
public:
    // ---- The run ----
    static Run* run() { return run_ ? run_->run : nullptr; }
    static Data* data() { return run_ ? run_->data : nullptr; }
    static GameData* gameData() { return run_ ? run_->gameData : nullptr; }
    static MissionProgress* missionProgress() { return run_ ? run_->missionProgress : nullptr; }
    static WeaponMangerCustom* weaponProgress() { return run_ ? run_->weaponProgress : nullptr; }
    static Options* options() { return run_ ? run_->options : nullptr; }
    static RunState* runState() { return run_ ? run_->state : nullptr; }
    static AudioManager* audio() { return run_ ? run_->audio : nullptr; }
    static InputManager* input() { return run_ ? run_->input : nullptr; }
    static CursorManager* cursor() { return run_ ? run_->cursor : nullptr; }
    static CheatManager* cheats() { return run_ ? run_->cheats : nullptr; }
    static MedalsBaseManager* medals() { return run_ ? run_->medals : nullptr; }
    static Language_Changer_Manager* languages() { return run_ ? run_->languages : nullptr; }
    static QLocalization* localization() { return run_ ? run_->localization : nullptr; }
    static ServiceDoubles* serviceDoubles() { return run_ ? run_->serviceDoubles : nullptr; }
    static AtlasManager* atlases() { return run_ ? run_->atlases : nullptr; }
    static PlayerControls* controls() { return run_ ? run_->controls : nullptr; }

    // ---- The level ----
    static MissionManager* missions() { return level_ ? level_->missions : nullptr; }
    static CameraManager* cameras() { return level_ ? level_->cameras : nullptr; }
    static PoolManager* pools() { return level_ ? level_->pools : nullptr; }
    static CharacterManager* characters() { return level_ ? level_->characters : nullptr; }
    static PowerManager* powers() { return level_ ? level_->powers : nullptr; }
    static GadgetManager* gadgets() { return level_ ? level_->gadgets : nullptr; }
    static VehicleAccess* vehicles() { return level_ ? level_->vehicles : nullptr; }
    static VehicleManager* vehicleManager() { return level_ ? level_->vehicleManager : nullptr; }
    static WeaponManager* weapons() { return level_ ? level_->weapons : nullptr; }
    static ProjectileManager* projectiles() { return level_ ? level_->projectiles : nullptr; }
    static ImpactManager* impacts() { return level_ ? level_->impacts : nullptr; }
    static ExplosionManager* explosions() { return level_ ? level_->explosions : nullptr; }
    static DestructibleManager* destructibles() { return level_ ? level_->destructibles : nullptr; }
    static AreaDamageManager* areaDamage() { return level_ ? level_->areaDamage : nullptr; }
    static TargetManager* targets() { return level_ ? level_->targets : nullptr; }
    static SpawnerManager* spawners() { return level_ ? level_->spawners : nullptr; }
    static PickUpManager* pickUps() { return level_ ? level_->pickUps : nullptr; }
    static AmbientManager* ambient() { return level_ ? level_->ambient : nullptr; }
    static LevelScript* levelScript() { return level_ ? level_->levelScript.get() : nullptr; }
    static LevelControl* levelControl() {
        return level_ && level_->levelScript ? level_->levelControl : nullptr;
    }
    static InterfaceScript* interfaceScript() { return level_ ? level_->interfaceScript.get() : nullptr; }
    static Korvex* korvex() { return level_ ? level_->korvex.get() : nullptr; }
    static Map* map() { return level_ ? level_->map.get() : nullptr; }
    // The level's slots, for the scene objects that register themselves; nullptr without a level.
    static LevelSlots* level() { return level_; }

    // ---- For the run and the level only ----
    // One run and one level at a time: attaching a second throws std::logic_error.
    static void AttachRun(RunSlots* slots);
    static void DetachRun(const RunSlots* slots);
    static void AttachLevel(LevelSlots* slots);
    static void DetachLevel(const LevelSlots* slots);
    static RunSlots* runSlots() { return run_; }

private:
    // The game's only mutable class-level state: which run and which level are current.
    static RunSlots* run_;
    static LevelSlots* level_;
};

}  // namespace kx
