#pragma once
#include <string>

#include "platform/input/KeyCode.h"

namespace kx {

// The developers' test keys. Cheats are on from the start when the global setting "Cheats" is
// true, or once the cheat word (the global setting "CheatText") is typed in the menu and followed
// by Enter; an empty word turns cheat entry off. Keys act on release. One per run
// (Scripts::cheats()), advanced by the level driver each frame after the audio.
class CheatManager {
public:
    std::string pCheatText;  // characters typed since the last line end

    void Update();

private:
    void Type();
    void MenuKeys();
    void PlayKeys();
};

}  // namespace kx
