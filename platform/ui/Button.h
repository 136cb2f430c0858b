#pragma once
// A button: clicked by a pointer released over it after going down on it, by Submit while focused,
// or by Press from code and tests. A button that is not interactable ignores all three.
#include "platform/ui/Selectable.h"

namespace kx {

class Button : public Selectable {
public:
    UiEvent<> onClick;

    // Clicks as the player would; false (nothing happens) when not interactable.
    bool Press();

    void OnPointerClick() override { Press(); }
    void OnSubmit() override { Press(); }
};
KX_FIELDS_EXTEND(Button, Selectable);

}  // namespace kx
