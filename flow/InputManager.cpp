#include "flow/InputManager.h"

#include "core/Data.h"
#include "core/Scripts.h"
#include "flow/LevelScript.h"
#include "platform/Input.h"

namespace kx {

void InputManager::Update() {
    Data* data = Scripts::data();
    if (!data || !data->pausingAllowed) return;
    if (!Input::GetKeyUp(KeyCode::P) && !Input::GetKeyUp(KeyCode::Escape) &&
        !Input::GetButtonUp("Joystick Pause"))
        return;
    LevelScript* level = Scripts::levelScript();
    if (!level) return;
    if (data->pause)
        level->UnPauseGame();
    else
        level->PauseGame();
}

}  // namespace kx
