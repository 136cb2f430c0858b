/*
 * Runs onClick unless the button is not interactable, and reports which.
 */
#include "platform/ui/Button.h"

namespace kx {

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

KX_REGISTER_CLASS(Button);

}  // namespace kx
