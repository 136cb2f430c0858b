/*
 * Puts the game on screen: Open creates the SDL window, the GL context and the renderers, and
 * registers a Render hook with World. Run then measures time and calls Frame, which drains the SDL
 * events, runs one World frame (the hook draws inside it) and applies screen changes the game
 * asked for. Run takes the screenshots, swaps the buffers and sleeps to hold the frame rate cap.
 * Open has to succeed before Run, Frame or the renderer accessors are used.
 */
#include "platform/Window.h"

#include "platform/Application.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugViews.h"
#include "platform/render/UiRenderer.h"

#if defined(__SANITIZE_ADDRESS__)
// Mesa's software renderer and the sound drivers keep allocations of their worker threads and of the
// display past the end of the process; the leak checker is told so here, beside the code that loads
// them. Our own code is never listed.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libasound.so\n";
}
#endif

namespace kx {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<DebugViews> debug;
    std::unique_ptr<UiRenderer> ui;
    WindowOptions options;
    // -1 until Open registers the hook; World hands out ids from 1.
    int hook = -1;
    bool quit = false;
    // The mode last given to SDL, so Frame calls SDL just when the game's cursor lock changes.
    bool relativeMouse = false;
    unsigned screenRequests = 0;  // the game's screen requests applied so far
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();

    ~Impl() {
        // The hook goes first because it draws through the members released below. Those in turn
        // go before the GL context, while GL calls can still be made.
        if (hook >= 0) World::RemoveHook(hook);
        debug.reset();
        ui.reset();
        renderer.reset();
#if defined(__SANITIZE_ADDRESS__)
        // Mesa keeps allocations of a display after SDL has unloaded it, which the leak checker can
        // neither name nor suppress: the sanitizer build keeps its windows' GL state to the end.
        if (window) SDL_HideWindow(window);
        if (window || context) return;
#endif
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SdlInput::CloseControllers();
        if (window || context) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }

    // Drawable pixels, which on a high-DPI display can be more than the window size
    // SDL_GetWindowSize gives.
    void Size(int& w, int& h) const {
        SDL_GL_GetDrawableSize(window, &w, &h);
    }

    // Closing just sets the flag, so the queue is still drained; Frame tests it afterwards. Each
    // event also reaches SdlInput, including those handled here.
    void Pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) quit = true;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                Application::NotifyFocus(true);
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                Application::NotifyFocus(false);
            SdlInput::Handle(e);
        }
    }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, as the unique_ptr's deleter requires.
Window::~Window() = default;

// On a failure after the window exists, what was created stays in Impl and is released by its
// destructor.
Window::Status Window::Open(const WindowOptions& options, std::string& error) {
    Impl& d = *impl_;
    d.options = options;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool asked = driver && *driver;
    if (!DisplayAvailable(error)) return Status::NoDisplay;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return Status::NoDisplay;
    }
    const char* chosen = SDL_GetCurrentVideoDriver();
    // SDL can fall back to a driver that shows nothing. That counts as no display unless
    // SDL_VIDEODRIVER was set, in which case the choice is respected.
    if (!asked && chosen && (!std::strcmp(chosen, "offscreen") || !std::strcmp(chosen, "dummy"))) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        error = std::string("no display (SDL fell back to its ") + chosen + " driver)";
        return Status::NoDisplay;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    int w = options.width, h = options.height;
    if (options.fullscreen) {
        // A real mode switch needs both dimensions; with either at 0 the window covers the desktop
        // at its current resolution.
        if (options.fullscreenWidth > 0 && options.fullscreenHeight > 0) {
            w = options.fullscreenWidth;
            h = options.fullscreenHeight;
            flags |= SDL_WINDOW_FULLSCREEN;
        } else {
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
    }
    d.window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!d.window) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        return Status::Failed;
    }
    {
        // The window system may grant another size than requested, so the actual one is reported.
        // The request count is taken after that, so the first Frame does not react to older
        // requests.
        int shownW = 0, shownH = 0;
        SDL_GetWindowSize(d.window, &shownW, &shownH);
        Application::ReportScreen(shownW, shownH, options.fullscreen);
        d.screenRequests = Application::screenRequests();
    }
    d.context = SDL_GL_CreateContext(d.window);
    if (!d.context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return Status::Failed;
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    try {
        // Created after the context, as they need a current one; a throwing constructor becomes
        // Status::Failed.
        d.renderer = std::make_unique<Renderer>();
        d.ui = std::make_unique<UiRenderer>();
    } catch (const std::exception& e) {
        error = e.what();
        return Status::Failed;
    }
    d.debug = std::make_unique<DebugViews>();
    // Capturing d by reference works because Impl lives on the heap at a fixed address and its
    // destructor removes the hook. The size is asked anew per frame, so a resize shows in the next
    // picture.
    d.hook = World::AddHook(HookPhase::Render, [&d] {
        int fw = 0, fh = 0;
        d.Size(fw, fh);
        d.debug->QueueLines(*d.renderer);
        d.renderer->Render(fw, fh);
        d.ui->Draw(*d.renderer, fw, fh);  // the interface over the scene, under the debug views
        d.debug->Draw(*d.renderer, fw, fh);
    });
    Log::Info(std::string("[Window] ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", video driver " +
              SDL_GetCurrentVideoDriver());
    return Status::Open;
}

// Looks at environment variables alone, and an empty value counts as unset. A true result
// therefore does not promise that SDL can start, which is why Open still checks.
bool Window::DisplayAvailable(std::string& error) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((driver && *driver) || (display && *display) || (wayland && *wayland)) return true;
    error = "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
    return false;
}

// Nothing resets quit, so a closed window stays closed.
bool Window::isOpen() const {
    return impl_->window && !impl_->quit;
}
int Window::width() const {
    int w = 0, h = 0;
    impl_->Size(w, h);
    return w;
}
int Window::height() const {
    int w = 0, h = 0;
    impl_->Size(w, h);
    return h;
}
Renderer& Window::renderer() {
    return *impl_->renderer;
}
// Reads the frame before it is swapped, as the back buffer's content is undefined after a swap.
// Frame leaves the swap to Run for that reason to hold.
Image Window::Screenshot() {
    return Renderer::ReadPixels(width(), height());
}
void Window::SetDebugDraw(std::function<void(Renderer&)> draw) {
    impl_->debug->extraDraw = std::move(draw);
}

void Window::ShowDebugViews(bool statistics, bool wireframe) {
    impl_->debug->stats = statistics;
    impl_->debug->wireframe = wireframe;
}

bool Window::Frame(float seconds) {
    Impl& d = *impl_;
    d.debug->BeginFrame();
    d.Pump();
    // A close event ends things before the world advances again.
    if (d.quit) return false;
    // A locked cursor (the free camera, later the game's look) reports relative motion.
    if (Input::CursorLocked() != d.relativeMouse) {
        d.relativeMouse = Input::CursorLocked();
        SDL_SetRelativeMouseMode(d.relativeMouse ? SDL_TRUE : SDL_FALSE);
    }
    World::RunFrame(seconds);
    d.debug->EndFrame();
    // The settings' full-screen and resolution choices.
    if (Application::screenRequests() != d.screenRequests) {
        // Taking over the count folds several requests made in one frame into a single change
        // using the latest values.
        d.screenRequests = Application::screenRequests();
        const bool full = Application::fullScreen();
        // Full screen is left first so that the new size applies to an ordinary window, and
        // entered again afterwards at that size.
        SDL_SetWindowFullscreen(d.window, 0);
        SDL_SetWindowSize(d.window, Application::screenWidth(), Application::screenHeight());
        if (full) SDL_SetWindowFullscreen(d.window, SDL_WINDOW_FULLSCREEN);
        int w = 0, h = 0;
        SDL_GetWindowSize(d.window, &w, &h);
        Application::ReportScreen(w, h, full);
    }
    // A quit requested during the frame returns false once it is complete; Run then stops without
    // capturing or swapping it.
    if (Application::quitRequested()) d.quit = true;
    return !d.quit;
}

void Window::Run(const WindowRun& run) {
    Impl& d = *impl_;
    using clock = std::chrono::steady_clock;
    // Restarted here so that the time spent between construction and Run does not count as part of
    // the first frame.
    d.last = clock::now();
    for (int frame = 0; run.frames <= 0 || frame < run.frames; ++frame) {
        const auto now = clock::now();
        // Wall time feeds the frame; Time caps the catch-up at maximumDeltaTime.
        const float wall = std::chrono::duration<float>(now - d.last).count();
        // Measured from start to start, so the swap and the sleep below are part of the next
        // frame's time.
        d.last = now;
        // A replayed timeline keeps its recorded frame times, so it moves what it moved then.
        if (!Frame(Input::ReplayFrameTime(run.fixedFrameTime ? World::FrameTime() : wall))) break;
        // The frames in shotsAt count from 1 while the loop counts from 0: an entry for 1 is
        // written when frame is 0.
        for (const auto& [at, file] : run.shotsAt)
            if (at == frame + 1) WritePng(file, Screenshot());
        const bool last = run.frames > 0 && frame + 1 == run.frames;
        if (last && !run.screenshot.empty()) WritePng(run.screenshot, Screenshot());
        SDL_GL_SwapWindow(d.window);
        // The game may change the cap at run time; the configuration's value holds until it does.
        const int cap =
            Application::targetFrameRate > 0 ? Application::targetFrameRate : d.options.targetFrameRate;
        // With a fixed frame time there is nothing to pace, so such runs go as fast as drawing and
        // vsync allow.
        if (cap > 0 && !run.fixedFrameTime) {
            // Counted from the frame's start: a cap of 50 gives 20 ms, so 12 ms of work leaves 8
            // ms of sleep. A frame that took longer finds the moment already past and does not
            // wait.
            const auto due =
                now + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / cap));
            std::this_thread::sleep_until(due);
        }
    }
}

}  // namespace kx
