#include "flow/InputManager.h"

#include "core/Data.h"
#include "core/Scripts.h"
#include "flow/LevelScript.h"
#include "interface/InterfaceScript.h"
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
    // Over the pause screen (settings, help, the quit question) Escape goes back to it, as the
    // panel's back button does, rather than resuming behind the open panel.
    if (InterfaceScript* ui = Scripts::interfaceScript();
        data->pause && ui && ui->state() != ScreenState::Paused && Input::GetKeyUp(KeyCode::Escape)) {
        ui->Back();
        return;
    }
    if (data->pause)
        level->UnPauseGame();
    else
        level->PauseGame();
}

}  // namespace kx
