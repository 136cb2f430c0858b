#pragma once
// What the interface asks of the level driver (flow/LevelScript), which the game folders cannot
// include: start the mission, pause and resume, retry and quit (both reload "Game").
#include <string_view>

namespace kx {

// The name of the start-up object that survives scene loads; a "Game" scene without it was opened
// on its own and sends the app back to start-up.
inline constexpr std::string_view kStartUpObjectName = "StartUp";

class LevelControl {
public:
    virtual void StartLevel() = 0;
    virtual void PauseGame() = 0;
    virtual void UnPauseGame() = 0;
    virtual void RetryGame() = 0;
    virtual void QuitGame() = 0;

protected:
    ~LevelControl() = default;
};

}  // namespace kx
