#pragma once
#include <memory>

namespace kx {

class InputManager;
class AudioManager;
class CheatManager;
class MedalsBaseManager;

// The registry of the long-lived objects every part of the game reaches. Class-level only.
// The services live for the whole run; the scene-owned entries are handles that read as none once
// their object is destroyed.
class Scripts {
public:
    static inline std::shared_ptr<InputManager> inputManager;        // set by Initialize
    static inline std::shared_ptr<AudioManager> audioManager;        // set by Initialize
    static inline std::shared_ptr<CheatManager> cheatManager;        // set by Initialize
    static inline std::shared_ptr<MedalsBaseManager> medalsManager;  // set by GameData::Start

    // Creates the audio, input and cheat services, in that order.
    static void Initialize();
    static void Reset();
};

}  // namespace kx
