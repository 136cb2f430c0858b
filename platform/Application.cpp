/*
 * Holds the application-wide state behind static functions, so the game and the window loop can
 * talk without knowing each other. The window loop sends focus and pause notices, which go out to
 * the listeners of that kind. In the other direction the game leaves wishes, such as quitting or a
 * new screen size, which stay here to be polled.
 */
#include "platform/Application.h"

#include <utility>
#include <vector>

#include "platform/Log.h"

namespace kx {

namespace {

struct Listener {
    int id;
    bool focus;  // else pause
    std::function<void(bool)> fn;
};

struct State {
    std::vector<Listener> listeners;
    int lastId = 0;
    std::function<void(std::string_view)> opener;
    bool quit = false;
    bool fullScreen = false;
    int width = 1280, height = 720;
    unsigned requests = 0;
};

State& S() {
    static State s;
    return s;
}

// Works on a copy, so a listener may add or remove listeners while it is called. One added during
// a round first hears the next notice; one removed during it may still be called this once.
void Notify(bool focus, bool value) {
    std::vector<Listener> now;
    for (const Listener& l : S().listeners)
        if (l.focus == focus) now.push_back(l);
    for (const Listener& l : now) l.fn(value);
}

}  // namespace

void Application::NotifyFocus(bool focused) {
    Notify(true, focused);
}

void Application::NotifyPause(bool paused) {
    Notify(false, paused);
}

// Ids start at 1 and are shared by both kinds, so RemoveListener needs no kind.
int Application::AddFocusListener(std::function<void(bool)> listener) {
    S().listeners.push_back({++S().lastId, true, std::move(listener)});
    return S().lastId;
}

int Application::AddPauseListener(std::function<void(bool)> listener) {
    S().listeners.push_back({++S().lastId, false, std::move(listener)});
    return S().lastId;
}

void Application::RemoveListener(int id) {
    std::erase_if(S().listeners, [id](const Listener& l) { return l.id == id; });
}

size_t Application::ListenerCount() {
    return S().listeners.size();
}

void Application::OpenURL(std::string_view url) {
    if (S().opener) {
        S().opener(url);
        return;
    }
    Log::Info("[Application] no browser here; not opening " + std::string(url));
}

void Application::SetUrlOpener(std::function<void(std::string_view)> opener) {
    S().opener = std::move(opener);
}

void Application::RequestQuit() {
    S().quit = true;
}

bool Application::quitRequested() {
    return S().quit;
}

bool Application::fullScreen() {
    return S().fullScreen;
}
int Application::screenWidth() {
    return S().width;
}
int Application::screenHeight() {
    return S().height;
}
unsigned Application::screenRequests() {
    return S().requests;
}

void Application::SetFullScreen(bool on) {
    S().fullScreen = on;
    ++S().requests;
}

void Application::SetResolution(int width, int height, bool fullScreen) {
    State& s = S();
    s.width = width;
    s.height = height;
    s.fullScreen = fullScreen;
    ++s.requests;
}

// Leaves the request count alone, unlike the two setters: the window's own report must not look
// like a new wish to apply.
void Application::ReportScreen(int width, int height, bool fullScreen) {
    State& s = S();
    s.width = width;
    s.height = height;
    s.fullScreen = fullScreen;
}

// Drops the listeners and the opener too, and ids start again at 1, so an id from before must not
// be used afterwards.
void Application::Reset() {
    targetFrameRate = -1;
    isMobilePlatform = false;
    S() = State{};
}

}  // namespace kx
