#pragma once
// The hero's input source: reads the named inputs each frame into the command record, turns the
// hero by the horizontal look ("Mouse X": the mouse and the right stick) at a desktop, and by screen
// drags on phones.
#include "characters/CharacterInputController.h"

namespace kx {

class CharacterUserInput : public CharacterInputController {
public:
    static constexpr float kTouchPitchLimit = 40.0f;  // degrees
    static constexpr float kTouchTurnRate = 9.0f;     // share of the turn per second

    bool dpadLeft = false, dpadRight = false;
    bool continuesX = true;  // true: no touch look
    float rotationX = 0.0f, rotationY = 0.0f;
    float rotationXtemp = 0.0f, rotationYtemp = 0.0f;
    float noiseX = 0.1f, noiseY = 0.1f;
    float noisedeltaX = 0.0f, noisedeltaY = 0.0f;

    // Reads the devices before the hero's frame uses them.
    CharacterUserInput() { executionOrder = -1; }

    void InitializeSpecific() override;
    void Start() override;
    void Update() override;
    void Reset() override;

private:
    void ReadVehicleKeys();
    void DesktopTurn();
    void TouchLook();
};

}  // namespace kx
