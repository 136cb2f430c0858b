#pragma once
// The running application as the game sees it: frame-rate cap, running in the background, the
// phone flag, focus and system pause notices, and opening links.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kx {

class Application {
public:
    // Frames per second the window loop aims for; -1 is the platform default. Headless runs ignore it.
    static inline int targetFrameRate = -1;
    // The platform runs on a phone (never on the desktop; the touch mode sets it).
    static inline bool isMobilePlatform = false;

    // The window gained (true) or lost (false) focus; the system paused (true) or resumed the app.
    // Called by the window loop; the listeners hear it in the order added.
    static void NotifyFocus(bool focused);
    static void NotifyPause(bool paused);
    static int AddFocusListener(std::function<void(bool)> listener);
    static int AddPauseListener(std::function<void(bool)> listener);
    static void RemoveListener(int id);
    static size_t ListenerCount();  // focus and pause listeners together

    // Opens url in the browser through the installed opener; without one (headless) it is logged.
    static void OpenURL(std::string_view url);
    static void SetUrlOpener(std::function<void(std::string_view)> opener);

    // Asks the window loop to end after this frame (the main menu's quit).
    static void RequestQuit();
    static bool quitRequested();

    // The screen the game is shown on: full screen or not, and its size in pixels. Asking for a
    // change counts a request the window applies on its next frame (and reports back); headless the
    // asked state is simply kept. Starts windowed at 1280 x 720.
    static bool fullScreen();
    static int screenWidth();
    static int screenHeight();
    static void SetFullScreen(bool on);
    static void SetResolution(int width, int height, bool fullScreen);
    static unsigned screenRequests();
    // The window's own state, after it opened or applied a request.
    static void ReportScreen(int width, int height, bool fullScreen);

    static void Reset();
};

}  // namespace kx
