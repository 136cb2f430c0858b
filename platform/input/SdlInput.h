#pragma once
// Turns SDL events into Input's device calls. The window passes every event of its loop here; no
// window is needed, so tests feed hand-made events without initialising SDL.
//
// The window's side: SDL_Init with SDL_INIT_GAMECONTROLLER (SDL then announces the pads already
// plugged in as added devices), SDL_StartTextInput for typed text, Input::SetScreenSize at start
// (resizes arrive as events), apply Input::CursorVisible / CursorLocked (relative mouse mode) each
// frame, run each frame with Input::ReplayFrameTime(measured) so replays keep the recorded frame
// times, and call CloseControllers before SDL_Quit.
#include <functional>
#include <optional>

#include "platform/input/KeyCode.h"

union SDL_Event;

namespace kx {

class SdlInput {
public:
    // True when the event was input (or a window size change) and was used.
    static bool Handle(const SDL_Event& event);
    static std::optional<KeyCode> TranslateKey(int sdlKeycode);
    static std::optional<KeyCode> TranslateControllerButton(int sdlButton);
    static std::optional<GamepadAxis> TranslateControllerAxis(int sdlAxis);

    // Opening a hot-plugged controller by device index gives its instance id (-1: failed); the
    // default uses SDL's game controller layer, tests put their own.
    using Opener = std::function<int(int deviceIndex)>;
    using Closer = std::function<void(int instanceId)>;
    static void SetControllerFunctions(Opener open, Closer close);
    static void CloseControllers();  // before SDL_Quit
    static void Reset();             // closes, and back to SDL's functions
};

}  // namespace kx
