#pragma once
#include <memory>
#include <string>
#include <string_view>
#include "core/LevelControl.h"

#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class Level;

// The per-frame driver of the "Game" scene (its root object "LevelScript"): advances the long-lived
// services in a fixed order, pauses and resumes the game, and changes scenes. It owns the level:
// made when the scene wakes, gone with the scene. A failed camera set-up goes to RunState::failure.
class LevelScript : public Behaviour, public LevelControl {
public:
    static constexpr std::string_view kObjectName = "LevelScript";

    bool acceptUserInput = false;
    float pTimeScale = 1.0f;  // the time scale saved while paused

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // The player starts the mission: set-up of GameData.mission, then input is accepted.
    void StartLevel() override;
    // Callers pause only while Data.pause is false and unpause only while it is true: one time
    // scale is saved.
    void PauseGame() override;
    void UnPauseGame() override;
    void LevelComplete();
    void NextLevel();
    void RetryGame() override;
    void QuitGame() override;
    // Stops every sound and loads the scene, replacing the current one.
    void LoadApplicationLevel(std::string_view scene);

    LevelScript();
    ~LevelScript() override;

private:
    std::unique_ptr<Level> level_;
};
KX_FIELDS(LevelScript, acceptUserInput);

}  // namespace kx
