#include "core/Scripts.h"

namespace kx {

void Scripts::Initialize() {
    // Creates, in this order, the AudioManager, the InputManager and the CheatManager once each of
    // those services exists.
}

void Scripts::Reset() {
    inputManager.reset();
    audioManager.reset();
    cheatManager.reset();
    medalsManager.reset();
    levelScript = nullptr;
    interfaceScript = nullptr;
    korvex = nullptr;
    map = nullptr;
}

}  // namespace kx
