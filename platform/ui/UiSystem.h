#pragma once
// The interface's input: the pointers over the canvases (hover, press, click, drag, the wheel; the
// mouse, and each finger down its own, so a stick and a button are held at once), and focus: which
// element is selected, moved by the input layer's named axes (keys, d-pad, stick) with repeat while
// held, pressed by the Submit button. Runs once a frame in the input phase, after the input layer
// latched the frame (Install after Input::Install).
//
// Headless, the widgets keep their state as in a window; tests find a button by name or path and
// press it as the player would (PressButton honours interactable).
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace kx {

class Button;
class Canvas;
class GameObject;
class Graphic;

struct UiNavigationNames {
    std::vector<std::string> horizontal{"Horizontal", "D-Pad Horizontal"};
    std::vector<std::string> vertical{"Vertical", "D-Pad Vertical"};
    std::string submit = "Submit";
    float threshold = 0.5f;    // axis value that counts as a push
    float repeatDelay = 0.5f;  // seconds (unscaled) held before a push repeats
    float repeatRate = 0.1f;   // seconds between repeats
    float dragThreshold = 10;  // screen pixels a press moves before it becomes a drag
};

class UiSystem {
public:
    static void Install();  // the input-phase hook (again after World::Reset)
    static void Process();  // one frame of it (the hook calls this)

    static GameObject* selected();
    static void SetSelected(GameObject* go);
    // Selected when a navigation push comes with nothing selected; without one such a push does
    // nothing (a screen names its first element when it opens).
    static void SetFirstSelected(GameObject* go);
    static GameObject* hovered();  // the selectable under the mouse, else under the first finger

    // The topmost graphic under a screen point (pixels from the bottom left), over every canvas.
    static Graphic* Raycast(Vec2 screenPixels);

    // A button by object name or path ("PausePanel/PauseResumeButton"); nullptr when none.
    static Button* FindButton(std::string_view nameOrPath);
    // Presses it as a click would; false (logged when missing) when there is none or it is not
    // interactable.
    static bool PressButton(std::string_view nameOrPath);

    static UiNavigationNames& navigation();
    static void SetNavigationEnabled(bool on);  // off: keys and pads leave focus alone
    static bool NavigationEnabled();
    static void Reset();  // nothing selected, hovered or pressed; default names
};

}  // namespace kx
