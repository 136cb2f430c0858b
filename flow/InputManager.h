#pragma once
// The run's pause key: P, Escape or the pad's pause button toggles the pause while pausing is
// allowed. Stepped by the level driver while it accepts user input.
namespace kx {

class InputManager {
public:
    void Update();
};

}  // namespace kx
