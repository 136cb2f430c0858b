/*
 * Drives the pointer's visibility and lock as opposites from one flag; without GameData it acts as
 * at a desktop.
 */
#include "characters/CursorManager.h"

#include "core/GameData.h"
#include "core/Scripts.h"
#include "platform/Input.h"

namespace kx {

void CursorManager::SetCursor(bool aState) {
    const GameData* game = Scripts::gameData();
    if (game && game->mobile) return;
    Input::SetCursorVisible(aState);
    Input::SetCursorLocked(!aState);
}

}  // namespace kx
