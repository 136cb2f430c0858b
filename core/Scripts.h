#pragma once
#include <memory>

#include "platform/Object.h"

namespace kx {

class InputManager;
class AudioManager;
class CheatManager;
class MedalsBaseManager;
class LevelScript;
class InterfaceScript;
class Korvex;
class Map;

// The registry of the long-lived objects every part of the game reaches. Class-level only.
// The services live for the whole run; the scene-owned entries are handles that read as none once
// their object is destroyed.
class Scripts {
public:
    static inline std::shared_ptr<InputManager> inputManager;        // set by Initialize
    static inline std::shared_ptr<AudioManager> audioManager;        // set by Initialize
    static inline std::shared_ptr<CheatManager> cheatManager;        // set by Initialize
    static inline std::shared_ptr<MedalsBaseManager> medalsManager;  // set by GameData::Start
    static inline Ref<LevelScript> levelScript;          // the level driver, while its scene lives
    static inline Ref<InterfaceScript> interfaceScript;  // the interface controller
    static inline Ref<Korvex> korvex;                    // the hero, once initialised
    static inline Ref<Map> map;                          // the map

    // Creates the audio, input and cheat services, in that order.
    static void Initialize();
    static void Reset();
};

}  // namespace kx
