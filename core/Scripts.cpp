#include "core/Scripts.h"

#include "presentation/AudioManager.h"

namespace kx {

void Scripts::Initialize() {
    // In this order: the AudioManager, then the InputManager and the CheatManager (once those
    // services exist). Each is made once per run.
    if (!audioManager) audioManager = std::make_shared<AudioManager>();
}

void Scripts::Reset() {
    inputManager.reset();
    audioManager.reset();
    AudioManager::Reset();
    cheatManager.reset();
    medalsManager.reset();
    levelScript = nullptr;
    interfaceScript = nullptr;
    korvex = nullptr;
    map = nullptr;
}

}  // namespace kx
